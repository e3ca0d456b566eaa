#pragma once

#include "platform/core/Json.h"
#include "platform/ui/TableView.h"
#include "ui/UIViewControllerExtend.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace platform {
class Button;
}

// "选择班级": the teacher ticks the classes a homework or class notice goes to. The classes come from the
// stored login ("UserDic" "myclass"), grouped by grade (largest grade id first); classes are told apart by
// name. "确定" hands the choice (class name to code, the code of the first class of that name in GraClass)
// to the publish screen through the hand-over record's classDic and "voruvevu", then goes back; the back
// button hands nothing over.
// Thread rules: main thread only.
class SelectClassViewController : public UIViewControllerExtend,
                                  public platform::TableViewDataSource,
                                  public platform::TableViewDelegate {
public:
    static constexpr const char* kTitle = "选择班级";
    static constexpr const char* kDoneTitle = "确定";
    static constexpr const char* kNothingChosen = "未选择班级";
    static constexpr const char* kChooseAllPicture = "homework_button_chooseAll_normal";
    static constexpr const char* kAllChosenPicture = "homework_button_cancel_selected";
    static constexpr const char* kCellId = "cellId";
    static constexpr double kNothingChosenSeconds = 2;

    SelectClassViewController();
    std::string className() const override { return "SelectClassViewController"; }

    // Set by the publish screen before the push: the class names and their codes, in the teacher's order.
    void setGraClass(std::vector<std::string> names) { graClass_ = std::move(names); }
    void setClassId(std::vector<std::string> codes) { classId_ = std::move(codes); }
    void setTaskOrMessage(std::string mode) { taskOrMessage_ = std::move(mode); }
    void setButtonTag(std::string tag) { buttonTag_ = std::move(tag); }
    const std::vector<std::string>& GraClass() const { return graClass_; }
    const std::vector<std::string>& classId() const { return classId_; }

    const std::vector<std::string>& allGrade() const { return allGrade_; }
    const std::set<std::string>& chooseSet() const { return chooseSet_; }
    std::shared_ptr<platform::Button> chooseButton() const { return chooseButton_.lock(); }
    std::shared_ptr<platform::TableView> tableView() const { return table_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void chooseAll();
    void didSelect();
    void reBack();

    int numberOfSectionsInTableView(platform::TableView&) override;
    int numberOfRowsInSection(platform::TableView&, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&,
                                                                   const platform::IndexPath& path) override;
    std::optional<double> heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    std::optional<double> heightForHeaderInSection(platform::TableView&, int) override;
    std::shared_ptr<platform::View> viewForHeaderInSection(platform::TableView&, int section) override;
    void didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) override;

private:
    bool noticeMode() const;
    void getDataSource();
    const platform::Json& dictionaryWithIndexPath(const platform::IndexPath& path) const;
    void chooseButtonStatus();
    std::size_t classCount() const;

    std::vector<std::string> graClass_;
    std::vector<std::string> classId_;
    std::string taskOrMessage_;
    std::string buttonTag_;
    platform::Json allClass_ = platform::Json::array();
    std::vector<std::string> allGrade_;
    std::map<std::string, std::vector<platform::Json>> dataDictionary_;
    std::set<std::string> chooseSet_;
    std::weak_ptr<platform::Button> chooseButton_;
    std::shared_ptr<platform::TableView> table_;
};
