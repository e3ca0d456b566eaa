#pragma once

#include "media/FenkAssetsPickerCore.h"

class KWUploadRequestView;

// The album picker of a student's answer and of the teacher's resource library. Done, for a student
// (stored "userType" 1), saves the picked photos as JPEG (longer side at most 1100 pixels) or exports the
// one video to MP4, uploads them in blocks and hands them in with "SetUserTaskFileKey"; for a teacher it
// opens the textbook edition chooser with the pick. Done starts at most one hand-in per opening, and only
// once something is picked. Preview opens ImageSeeViewController.
// Thread rules: main thread only; the photos are scaled and written on a thread of their own (KWPictureWork).
class FenkAssetsPickerControllerOne : public FenkAssetsPickerCore {
public:
    std::string className() const override { return "FenkAssetsPickerControllerOne"; }
    bool sendFlag() const { return sendFlag_; }

protected:
    void finishPickingAssets(int tag, const Assets& picked) override;

private:
    // Writes the photos as JPEG off the main thread, then names those that could not be read and uploads the
    // others.
    void savePhotos(const Assets& picked);
    void upload(std::vector<std::string> paths, const std::string& fileType, const std::string& typeCode);
    void finishHomeWork(const std::string& files);
    void openScreen(const std::string& className, const Assets& picked, const std::string& videoUrl);

    bool sendFlag_ = false;
    std::shared_ptr<KWUploadRequestView> requestView_;
};
