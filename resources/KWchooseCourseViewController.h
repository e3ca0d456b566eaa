#pragma once

#include "platform/core/Json.h"
#include "platform/http/FormRequestDelegate.h"
#include "platform/ui/TableView.h"
#include "resources/KWListReply.h"
#include "services/KWRequest.h"
#include "ui/UIViewControllerExtend.h"

#include <memory>
#include <string>
#include <vector>

// "选择课程": the first step of filing a teacher's resource under a textbook unit. It lists the teacher's
// textbook editions ("GetMyEditions", one section per edition) and pushes the unit chooser for the edition
// tapped, handing on what its opener gave it: the media to file (`_array`, `_videoUrl`, `_audioUrl`) or
// the server id of a filed resource to move (`fileID`). It sends nothing else itself.
//
// The editions are asked for once, when the view loads. The last reply is kept whatever its "state"; the
// table is reloaded only from an accepted one, and every row reads the kept reply within its bounds.
//
// Thread rules: main thread only.
class KWchooseCourseViewController : public UIViewControllerExtend,
                                     public platform::TableViewDataSource,
                                     public platform::TableViewDelegate,
                                     public platform::FormRequestDelegate {
public:
    static constexpr const char* kTitle = "选择课程";
    static constexpr const char* kRefusedText = "获取教材目录失败";
    static constexpr const char* kLoadingText = "加载中...";
    static constexpr double kRowHeight = 60;
    // The reply is read as a text "state" compared with "1".
    static constexpr auto kStateRule = KWRequest::StateRule::AsText;

    KWchooseCourseViewController();
    std::string className() const override { return "KWchooseCourseViewController"; }

    const std::string& fileID() const { return fileID_; }
    void setFileID(std::string id) { fileID_ = std::move(id); }
    // The pictures to file: album asset URLs or picture files; for a video, its still.
    const std::vector<std::string>& _array() const { return array_; }
    void set_array(std::vector<std::string> items) { array_ = std::move(items); }
    const std::string& _videoUrl() const { return videoUrl_; }
    void set_videoUrl(std::string path) { videoUrl_ = std::move(path); }
    const std::string& _audioUrl() const { return audioUrl_; }
    void set_audioUrl(std::string path) { audioUrl_ = std::move(path); }

    // The whole last "GetMyEditions" reply, as received (null before one came).
    const platform::Json& pDictionary() const { return pDictionary_.reply(); }
    const std::shared_ptr<platform::TableView>& pTableView() const { return pTableView_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void reBack();

    void requestFinished(platform::FormRequest& request) override;
    void requestFailed(platform::FormRequest& request) override;

    int numberOfSectionsInTableView(platform::TableView&) override;
    int numberOfRowsInSection(platform::TableView&, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&,
                                                                   const platform::IndexPath& path) override;
    std::optional<double> heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    std::optional<double> heightForHeaderInSection(platform::TableView&, int) override;
    std::optional<double> heightForFooterInSection(platform::TableView&, int) override;
    void didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) override;

private:
    std::string fileID_;
    std::vector<std::string> array_;
    std::string videoUrl_;
    std::string audioUrl_;
    KWListReply pDictionary_{"editions"};
    std::shared_ptr<platform::TableView> pTableView_;
};
