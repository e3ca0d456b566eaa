#pragma once

#include "platform/core/Json.h"
#include "platform/http/FormRequestDelegate.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "services/KWRequest.h"
#include "services/KWStudentMessages.h"
#include "ui/KWUpdateTableData.h"
#include "ui/UIViewControllerExtend.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Button;
class Label;
} // namespace platform
class KWUserInfomation;

// A teacher's personal notice: a short text sent ("SetMsg", message kind "15") to students chosen from
// the taught classes. The students of all classes, or of the class chosen in the title's drop-down
// ("GetTaskStudent"), show as a grid of name buttons, four to a row; a tap chooses or lets go of one,
// "全选" chooses all of the list shown and "取消" lets go of everyone. The choice outlives a change of
// class, so one notice may go to students of several classes. After a notice went out the delegate (the
// class tab) reloads and the screen returns to the root of its navigation stack.
//
// The opener gives the class names and the class codes: the drop-down shows "全班同学" and then the
// names; its row r loads the students of gClassStr()[r], whose first entry is all the codes joined.
// Thread rules: main thread only.
class KWnoticOfOneViewController : public UIViewControllerExtend,
                                   public KWTableUpdater,
                                   public platform::TableViewDataSource,
                                   public platform::TableViewDelegate,
                                   public platform::TextFieldDelegate,
                                   public platform::FormRequestDelegate {
public:
    static constexpr const char* kStudentsEndpoint = KWStudentMessages::kStudentsEndpoint;
    static constexpr const char* kSendEndpoint = KWStudentMessages::kSendEndpoint;
    static constexpr int kSendTag = 100;
    static constexpr int kStudentsTag = 102;
    // The most students the grid takes from one reply (as many name buttons, and recipients of a notice).
    static constexpr platform::json::ListBound kStudentsList = KWStudentMessages::kStudentsList;
    static constexpr auto kStateRule = KWRequest::StateRule::AsText;
    static constexpr const char* kPersonalNoticeKind = "15";
    static constexpr const char* kSentEvent = "fbgrtz";

    static constexpr const char* kAllStudents = "全班同学";
    static constexpr const char* kAllClasses = "全部班级";
    static constexpr const char* kSelectAll = "全选";
    static constexpr const char* kUnselectAll = "取消";
    static constexpr const char* kLoading = "正在获取学生列表...";
    static constexpr const char* kLoadFailed = "获取对象失败";
    static constexpr const char* kSending = "正在发布中...";
    static constexpr const char* kSent = "发布成功";
    static constexpr const char* kSendFailed = "发布失败";
    static constexpr const char* kNoText = "公告不能为空";
    static constexpr const char* kNoOne = "对象不能为空";
    static constexpr const char* kPlaceholder = "请输入待发布内容";

    static constexpr int kPerRow = 4;
    static constexpr double kGridRowHeight = 45;
    static constexpr double kKeyboardLift = 252;

    KWnoticOfOneViewController();
    std::string className() const override { return "KWnoticOfOneViewController"; }

    // --- set by the opener ---
    // The class names of the drop-down: a copy, with "全班同学" put before them.
    void setGraClass(const std::vector<std::string>& names);
    const std::vector<std::string>& GraClass() const { return graClass_; }
    void setGClassStr(std::vector<std::string> codes) { gClassStr_ = std::move(codes); }
    const std::vector<std::string>& gClassStr() const { return gClassStr_; }
    // Kept, not read.
    void setDic(platform::Json dic) { dic_ = std::move(dic); }
    void setDelegate(std::weak_ptr<KWUpdateTableData> delegate) override { delegate_ = std::move(delegate); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // --- the screen's actions ---
    // The students of one class code, or of several joined with ",".
    void requestDatas(const std::string& classCodes);
    // A grid button: chooses or lets go of its student.
    void addName(const std::string& userId);
    void selectAllPerson();
    // The title: opens or closes the class drop-down.
    void chooseView();
    void releaseNoticToOne();

    // --- what the screen holds ---
    const std::vector<std::string>& stuNaneMutArray() const { return names_; }
    const std::vector<std::string>& stuIdMutArray() const { return ids_; }
    const std::vector<std::string>& selectArr() const { return selectArr_; }
    bool flag() const { return flag_; }
    int stuNumber() const { return stuNumber_; }
    int lastStuNumber() const { return lastStuNumber_; }
    // The grid button of a student of the list shown, found by id.
    std::shared_ptr<platform::Button> buttonFor(const std::string& userId) const;
    std::shared_ptr<platform::Label> titleLab() const { return titleLab_; }
    std::shared_ptr<platform::Label> classLab() const { return classLab_; }
    std::shared_ptr<platform::TableView> sTableView() const { return sTableView_; }
    std::shared_ptr<platform::TableView> titleTableView() const { return titleTableView_.lock(); }
    std::shared_ptr<platform::TextField> pTextField() const { return pTextField_; }
    std::shared_ptr<platform::View> bottomView() const { return bottomView_; }
    bool isWaitingForReplies() const { return requests().running() > 0; }

    // --- the tables: the student grid and the class drop-down ---
    int numberOfRowsInSection(platform::TableView& table, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& table,
                                                                   const platform::IndexPath& path) override;
    std::optional<double> heightForRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;
    void didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;
    void scrollViewWillBeginDragging(platform::ScrollView&) override;

    // --- the text field ---
    void textFieldDidBeginEditing(platform::TextField&) override;
    void textFieldDidEndEditing(platform::TextField&) override;
    bool textFieldShouldReturn(platform::TextField&) override;

    // --- requests ---
    void requestFinished(platform::FormRequest& request) override;
    void requestFailed(platform::FormRequest& request) override;

private:
    void setupTitle();
    void setupBottomBar();
    void closeDropDown();
    void touchOnBackground();
    void updateCount();
    void studentsArrived(const std::optional<platform::Json>& reply);
    void sendAnswered(const std::optional<platform::Json>& reply);
    void colour(const std::string& userId, bool chosen);
    std::shared_ptr<platform::Button> selectAllButton();

    std::vector<std::string> graClass_;
    std::vector<std::string> gClassStr_;
    platform::Json dic_;
    std::weak_ptr<KWUpdateTableData> delegate_;
    std::shared_ptr<KWUserInfomation> userInfomation_;

    std::vector<std::string> names_;
    std::vector<std::string> ids_;
    platform::Json gDictionary_;
    std::vector<std::string> selectArr_;
    bool flag_ = false;
    bool tag_ = false; // the class drop-down is open
    int stuNumber_ = 0;
    int lastStuNumber_ = 0;
    // The grid's buttons by student id, as last laid out.
    std::map<std::string, std::weak_ptr<platform::Button>> buttons_;

    std::shared_ptr<platform::Label> titleLab_;
    std::shared_ptr<platform::Label> classLab_;
    std::shared_ptr<platform::TableView> sTableView_;
    std::weak_ptr<platform::TableView> titleTableView_;
    std::shared_ptr<platform::View> bottomView_;
    std::shared_ptr<platform::TextField> pTextField_;
};
