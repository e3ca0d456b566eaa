#pragma once

#include "media/KWRecordingPlayerViewController.h"

// The player of the publish flow, pushed by the recorder SoundViewController and the recording list
// SoundlistViewController. Its use button hands the MP3 to the publish screen: the path goes into the
// hand-over record's audioUrl1, "voruvevuQRV" is posted and the stack pops to its second screen (the
// publish screen). A student (who never reaches the publish flow) only sees a wait HUD.
//
// Thread rules: main thread only.
class SoundPlayViewController : public KWRecordingPlayerViewController {
public:
    static constexpr const char* kStudentWait = "音频文件正在上传中请稍后";

    SoundPlayViewController();
    std::string className() const override { return "SoundPlayViewController"; }

    // The hand-over.
    void btnChuan();

protected:
    void useButtonTapped() override { btnChuan(); }
    bool awakeWhileShown() const override { return true; }
};
