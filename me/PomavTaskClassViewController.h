#pragma once

#include "platform/core/Json.h"
#include "platform/ui/TableView.h"
#include "ui/UIViewControllerExtend.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class ImageView;
class Label;
} // namespace platform

// The home page's class chooser: the teacher ticks one or more of the taught classes, then "完成" opens the
// publish screen for a homework of the chosen kind ("作业" with buttonTag "21", "22" or "23") or for a class
// notice ("通知"), handing on the choice and the name-to-code dictionary. The publish screen stays on top
// of it; back leaves it.
// Thread rules: main thread only.
class PomavTaskClassViewController : public UIViewControllerExtend,
                                     public platform::TableViewDataSource,
                                     public platform::TableViewDelegate {
public:
    static constexpr const char* kTitle = "选择班级";
    static constexpr const char* kDoneTitle = "完成";
    static constexpr const char* kNothingChosen = "未选择班级";
    static constexpr const char* kHomeworkMode = "作业";
    static constexpr const char* kNoticeMode = "通知";
    static constexpr const char* kCellId = "cellId";
    static constexpr const char* kPublishScreen = "PomavTaskReleaseViewController";
    static constexpr double kRowHeight = 50;
    static constexpr double kListHeight = 480;
    // The list starts under the type header in homework mode.
    static constexpr double kHeaderHeight = 55;

    PomavTaskClassViewController();
    std::string className() const override { return "PomavTaskClassViewController"; }

    // --- set by the opener before the view loads ---
    void setTaskOrMessage(std::string mode) { taskOrMessage_ = std::move(mode); }
    const std::string& taskOrMessage() const { return taskOrMessage_; }
    // The homework kind; not set for a notice.
    void setButtonTag(std::string tag) { buttonTag_ = std::move(tag); }
    const std::string& buttonTag() const { return buttonTag_; }
    void setGraClass(std::vector<std::string> names) { graClass_ = std::move(names); }
    const std::vector<std::string>& GraClass() const { return graClass_; }
    // Class name to class code, handed on as it is.
    void setDic(platform::Json dic) { dic_ = std::move(dic); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // --- the screen's actions ---
    void reBack();
    void didSelect();

    // The chosen classes: row number (as decimal text) to class name.
    const std::map<std::string, std::string>& linshiDic() const { return linshiDic_; }
    const std::shared_ptr<platform::TableView>& taskTableView() const { return taskTableView_; }
    const std::shared_ptr<platform::ImageView>& typeIcon() const { return typeIcon_; }
    const std::shared_ptr<platform::Label>& typeLabel() const { return typeLabel_; }

    int numberOfRowsInSection(platform::TableView&, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                   const platform::IndexPath& path) override;
    std::optional<double> heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override {
        return kRowHeight;
    }
    void didSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& path) override;

private:
    std::string taskOrMessage_;
    std::string buttonTag_;
    std::vector<std::string> graClass_;
    platform::Json dic_ = platform::Json::object();
    std::map<std::string, std::string> linshiDic_;
    std::shared_ptr<platform::TableView> taskTableView_;
    std::shared_ptr<platform::ImageView> typeIcon_;
    std::shared_ptr<platform::Label> typeLabel_;
};
