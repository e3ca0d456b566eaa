#pragma once

#include "services/KWRequest.h"
#include "ui/UIViewControllerExtend.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Button;
class FormRequest;
class Label;
} // namespace platform

// A second player of a recording, titled "播放", with a whole-file answer upload: its use button sends the
// recording as the answer of the stored answer key, first asking "CheckUpload" whether the server has it,
// then storing it with "SetUserTask", and goes back to the second screen of the stack once it is stored.
// For a teacher the use button only shows the navigation bar again. No screen opens this one, nothing
// fetches its recording, and its edit and use buttons stay hidden.
//
// Thread rules: main thread only.
class SoundClassViewController : public UIViewControllerExtend {
public:
    static constexpr const char* kTitle = "播放";
    static constexpr const char* kEditTitle = "目录修改";
    static constexpr const char* kUploadingText = "音频文件正在上传中请稍后";
    static constexpr const char* kAlreadyUploaded = "该音频已经上传过";
    static constexpr const char* kHandInEvent = "wczy";
    static constexpr auto kStateRule = KWRequest::StateRule::AsText;

    SoundClassViewController();
    std::string className() const override { return "SoundClassViewController"; }

    const std::string& _strPathUrl() const { return strPathUrl_; }
    void set_strPathUrl(std::string path) { strPathUrl_ = std::move(path); }
    void set_strType(std::string type) { strType_ = std::move(type); }
    void set_strTime(std::string time) { strTime_ = std::move(time); }
    void set_strFid(std::string fid) { strFid_ = std::move(fid); }
    void set_fileID(std::string id) { fileID_ = std::move(id); }
    void setFileTime(std::string time) { fileTime_ = std::move(time); }
    void setFileUrl(std::string url) { fileUrl_ = std::move(url); }

    // The classes of the stored login, filled by the use button: code to name, and the names in order.
    const std::map<std::string, std::string>& dic() const { return dic_; }
    const std::vector<std::string>& classNames() const { return classNames_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The play button: its picture turns to the pause picture, and back once paused.
    void play_mp3();
    // The use button (and the edit button): the whole-file upload of a student.
    void btnStop();
    void reBack();

private:
    void checkArrived(const std::optional<platform::Json>& reply);
    void storeArrived(const std::optional<platform::Json>& reply);

    std::string strPathUrl_;
    std::string strType_;
    std::string strTime_;
    std::string strFid_;
    std::string fileID_;
    std::string fileTime_;
    std::string fileUrl_;
    std::map<std::string, std::string> dic_;
    std::vector<std::string> classNames_;
    std::shared_ptr<platform::Button> btn_;
    std::shared_ptr<platform::Button> btm_;
    std::shared_ptr<platform::Button> btnStop_;
    std::shared_ptr<platform::Label> timeLabel_;
};
