#pragma once

#include "platform/core/Json.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/TableView.h"
#include "services/KWRequest.h"
#include "services/KWStudentMessages.h"
#include "ui/KWInputBar.h"
#include "ui/UIViewControllerExtend.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class ProgressHUD;
class Button;
class FormRequest;
} // namespace platform

// The teacher's review of one homework: for all its classes, or for one chosen under the title, the students
// who have not answered and those who have ("GetTaskStudent"), each list in rows of four names under a header
// that counts it; and the reminder, one message ("SetMsg", of the homework's kind) to every student who has
// not answered, with a text the teacher may change. A reminder sent pops back to the homework detail; one that
// failed keeps its text for the next opening of the reminder.
//
// The lists always show the reply to the last load asked for: a new choice of class cancels the load before.
// Thread rules: main thread only.
class PomavDetailsExamineViewController : public UIViewControllerExtend,
                                          public platform::TableViewDataSource,
                                          public platform::TableViewDelegate,
                                          public platform::ActionSheetDelegate,
                                          public KWInputBarDelegate {
public:
    static constexpr int kStudentsTag = 102;
    // The most students the lists take from one reply (as many names, and recipients of a reminder).
    static constexpr platform::json::ListBound kStudentsList = KWStudentMessages::kStudentsList;
    static constexpr int kSendTag = 110;
    // Success of a reminder is a "state" of the text "1".
    static constexpr auto kStateRule = KWRequest::StateRule::AsText;

    static constexpr const char* kTitle = "检查作业";
    static constexpr const char* kAllClasses = "全部班级";
    static constexpr const char* kLoading = "正在加载";
    static constexpr const char* kSending = "正在发送";
    static constexpr const char* kSent = "发送成功";
    static constexpr const char* kSendFailed = "发布失败";
    static constexpr const char* kNoTextTitle = "提示";
    static constexpr const char* kNoText = "没有写内容";
    static constexpr const char* kNoTextButton = "确定";
    static constexpr const char* kReminderFormat = "老师布置的“{}”作业已经好几天啦，要记得及时完成。";
    static constexpr const char* kReminderPicture = "warn1";

    static constexpr int kPerRow = 4;
    static constexpr double kNameRowHeight = 35;
    static constexpr double kHeaderHeight = 50;
    // Homework texts shorter than this are quoted whole; longer ones by their first kQuotedCharacters.
    static constexpr std::size_t kQuoteLimit = 13;
    static constexpr std::size_t kQuotedCharacters = 11;

    // How a list of names fills rows of four: `rows` rows (one for an empty list), the last holding `last`.
    struct NameRows {
        int rows = 1;
        int last = 0;
    };
    static NameRows rowsOf(std::size_t names);
    // The homework text as the reminder quotes it, cut by characters.
    static std::string quote(const std::string& content);
    // The recipients as "SetMsg" takes them: each id followed by ",".
    static std::string recipients(const std::vector<std::string>& userIds);
    // The name of the teacher's class with this code (the stored login's "myclass"; the last entry of that
    // code), "" when none has it.
    static std::string getClassName(const std::string& code);
    // What an opener hands the review for the homework record `task` (its "taskid" and "gradeclass") of kind
    // `tagID` whose text shows as `content`.
    static platform::Json openerProperties(const std::string& tagID, const platform::Json& task,
                                           const std::string& content, const std::vector<std::string>& GraClass,
                                           const platform::Json& dic);

    PomavDetailsExamineViewController() = default;
    std::string className() const override { return "PomavDetailsExamineViewController"; }

    // --- set by the opener ---
    void setTagID(std::string tagID) { tagID_ = std::move(tagID); }
    const std::string& tagID() const { return tagID_; }
    void setTaskStId(std::string taskStId) { taskStId_ = std::move(taskStId); }
    const std::string& taskStId() const { return taskStId_; }
    void setClassID(std::string classID) { classID_ = std::move(classID); }
    const std::string& classID() const { return classID_; }
    void setClassGrad(std::vector<std::string> classGrad) { classGrad_ = std::move(classGrad); }
    const std::vector<std::string>& classGrad() const { return classGrad_; }
    void setTaskContent(std::string taskContent) { taskContent_ = std::move(taskContent); }
    const std::string& taskContent() const { return taskContent_; }
    // Accepted, not used.
    void setGraClass(std::vector<std::string> names) { GraClass_ = std::move(names); }
    void setDic(platform::Json dic) { dic_ = std::move(dic); }

    void viewDidLoad() override;

    // --- the screen's actions ---
    // Loads the lists of the class codes (one, or several joined with ",").
    void didSelect(const std::string& classCodes);
    // The title: the class filter.
    void theQuery();
    // The reminder button: the input bar with the reminder text.
    void releaseInfo();
    void reBack();

    // --- what the screen holds ---
    const std::vector<std::string>& noTaskArray() const { return noTaskArray_; }
    const std::vector<std::string>& noTaskIdArray() const { return noTaskIdArray_; }
    const std::vector<std::string>& finishTaskArray() const { return finishTaskArray_; }
    const std::vector<std::string>& finishTaskIdArray() const { return finishTaskIdArray_; }
    std::size_t total() const { return total_; }
    NameRows noRows() const { return rowsOf(noTaskArray_.size()); }
    NameRows finishRows() const { return rowsOf(finishTaskArray_.size()); }
    const std::string& jieQuString() const { return jieQuString_; }
    const std::string& idStringFinish() const { return idStringFinish_; }
    // The text a failed reminder left, offered again at the next opening.
    const std::string& draft() const { return draft_; }
    const std::shared_ptr<platform::TableView>& taskTableView() const { return taskTableView_; }
    const std::shared_ptr<platform::Button>& titleButton() const { return titleButton_; }
    const std::shared_ptr<platform::Button>& reminderButton() const { return reminderButton_; }
    std::shared_ptr<platform::View> allView() const { return allView_.lock(); }
    std::shared_ptr<KWInputBar> inputBar() const { return inputBar_.lock(); }
    std::shared_ptr<platform::ActionSheet> filterSheet() const { return filterSheet_.lock(); }
    bool isWaitingForReplies() const { return requests().running() > 0; }

    // --- the table: section 0 the unfinished, section 1 the finished ---
    int numberOfSectionsInTableView(platform::TableView&) override { return 2; }
    int numberOfRowsInSection(platform::TableView&, int) override { return 1; }
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& table,
                                                                   const platform::IndexPath& path) override;
    std::optional<std::string> titleForHeaderInSection(platform::TableView&, int section) override;
    std::optional<double> heightForHeaderInSection(platform::TableView&, int) override { return kHeaderHeight; }
    std::optional<double> heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) override;
    bool shouldHighlightRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return false; }

    void actionSheetClickedButtonAtIndex(platform::ActionSheet& sheet, int index) override;
    void inputBarSendBtnPress(KWInputBar& inputBar, platform::Button& sendBtn, const std::string& text) override;

private:
    void studentsArrived(const std::optional<platform::Json>& reply);
    void sendAnswered(const std::optional<platform::Json>& reply, const std::string& text);
    void resign();

    std::string tagID_;
    std::string taskStId_;
    std::string classID_;
    std::vector<std::string> classGrad_;
    std::string taskContent_;
    std::vector<std::string> GraClass_;
    platform::Json dic_ = platform::Json::object();

    std::vector<std::string> noTaskArray_;
    std::vector<std::string> noTaskIdArray_;
    std::vector<std::string> finishTaskArray_;
    std::vector<std::string> finishTaskIdArray_;
    std::size_t total_ = 0;
    std::string jieQuString_;
    std::string idStringFinish_;
    std::string draft_;
    // The load whose reply the lists wait for; an earlier one is cancelled.
    std::weak_ptr<platform::FormRequest> load_;

    std::shared_ptr<platform::TableView> taskTableView_;
    std::shared_ptr<platform::Button> titleButton_;
    std::shared_ptr<platform::Button> reminderButton_;
    std::weak_ptr<platform::View> allView_;
    std::weak_ptr<KWInputBar> inputBar_;
    std::weak_ptr<platform::ActionSheet> filterSheet_;
    // The waiting HUD this screen shows; a reply takes away only that one.
    std::weak_ptr<platform::ProgressHUD> waiting_;
};
