#pragma once

#include "media/KWRecordingPlayerViewController.h"
#include "platform/http/FormRequest.h"
#include "services/KWRequest.h"
#include "ui/KWResourceEditSheet.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class Button;
} // namespace platform
class KWFileEntity;
class KWUploadRequestView;

// The player of a recording of the resource library and of a student's audio answer. For a recording not
// yet filed (no file id) its use button hands the MP3 in (a student: chunked upload, then
// "SetUserTaskFileKey" under the stored answer key "taskId", then back to the second screen of the stack)
// or goes on to the edition chooser to file it (a teacher). For a filed resource it shows the edit button,
// whose sheet renames the resource ("SetMyFileName"), files it under another unit (the edition chooser
// again), or deletes it ("DelMyFileName", then its local rows and MP3, and the screen goes).
//
// A hand-in starts afresh at each attempt (its list of uploaded files is emptied first), and a tap while
// one is under way is ignored.
//
// Thread rules: main thread only; the blocking upload runs on a global queue and comes back through the
// main run loop of the app the screen belongs to, doing nothing once the screen is gone.
class KWSoundPlayViewController : public KWRecordingPlayerViewController {
public:
    static constexpr const char* kDeletingText = KWResourceEditSheet::kDeletingText;
    static constexpr const char* kEditTitle = "修改";
    static constexpr const char* kChooserClass = "KWchooseCourseViewController";
    static constexpr const char* kAnswerFileType = "22";
    // The hand-in, the rename and the delete compare the text form of "state" with "1".
    static constexpr auto kStateRule = KWRequest::StateRule::AsText;
    static constexpr const char* kHandInEvent = "wczy";
    static constexpr double kHandOffDelay = 0.25;

    KWSoundPlayViewController();
    ~KWSoundPlayViewController() override;
    std::string className() const override { return "KWSoundPlayViewController"; }

    const std::string& _fileID() const { return fileID_; }
    void set_fileID(std::string id) { fileID_ = std::move(id); }
    const std::string& fileUrl() const { return fileUrl_; }
    void setFileUrl(std::string url) { fileUrl_ = std::move(url); }
    void set_strTime(std::string time) { strTime_ = std::move(time); }
    void set_strType(std::string type) { strType_ = std::move(type); }
    void set_strFid(std::string fid) { strFid_ = std::move(fid); }

    // The use button: hand in (student) or file (teacher).
    void btnStop();
    // The edit button: the sheet of rename, change of unit and delete.
    void editTapped();
    // The name last sent by a rename.
    const std::string& modifyName() const;
    bool isHandingIn() const { return handingIn_; }
    // The "files" entries of the last hand-in.
    const std::vector<std::string>& uploadFileNames() const { return uploadFileNames_; }

protected:
    void useButtonTapped() override { btnStop(); }
    bool awakeWhileShown() const override { return false; }
    bool showsDisc() const override { return true; }
    void addOwnViews() override;
    void prepareToAppear() override;

private:
    void handIn();
    void uploadEnded(const std::vector<std::shared_ptr<KWFileEntity>>& files);
    void sendHandIn(const std::string& files);
    void handInFinished(platform::FormRequest& request);
    void handInFailed();
    void removeUploader();
    void file();
    KWResourceEditSheet& editSheet();

    std::string fileID_;
    std::string fileUrl_;
    std::string strTime_;
    std::string strType_;
    std::string strFid_;
    std::shared_ptr<platform::Button> btm_;
    std::weak_ptr<KWUploadRequestView> requestView_;
    std::shared_ptr<KWResourceEditSheet> editSheet_;
    std::vector<std::string> uploadFileNames_;
    bool handingIn_ = false;
};
