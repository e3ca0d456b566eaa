#pragma once

#include "platform/core/Json.h"
#include "platform/core/NotificationCenter.h"
#include "platform/http/FormRequest.h"
#include "platform/http/FormRequestDelegate.h"
#include "platform/ui/ScrollView.h"
#include "services/KWRequest.h"
#include "ui/KWInputBar.h"
#include "ui/UIViewControllerExtend.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Button;
class ImageView;
class Label;
} // namespace platform
class AnswerView;
class AttachmentView;
class DetailAnswerSources;
class DetailClassDropDown;
class KWAnswerPlayer;

// The homework detail, for teachers and students: the homework ("GetTaskDetailNew": its kind, text,
// attachments, time and publisher) and its answers ("GetUserTaskList"), one card per answer file, grouped
// by student (the user's own first) and filtered by class through the title button's drop-down. A teacher
// gets the homework's delete button and the review bar; a student the answer bar, or the add-more row under
// the own answers, which write the answer key "taskId" and open the camera, the album picker or the
// recorders (media screens, made by class name). Pictures of the homework open in the photo viewer, audio
// answers play in their card, the rest open in the attachment preview. On the cards: like, unlike, the
// publisher's comment, and deleting an answer. "ConverterAdded" (an answer handed in) reloads the answers.
//
// Every answer action names its answer by the record's "taskfileid" taken at the tap, and its reply edits
// the card showing that answer then (none when the answers were reloaded without it).
// Thread rules: main thread only.
class DetailViewController : public UIViewControllerExtend,
                             public platform::FormRequestDelegate,
                             public platform::ScrollViewDelegate,
                             public KWInputBarDelegate {
public:
    static constexpr const char* kDetailEndpoint = "GetTaskDetailNew";
    static constexpr const char* kAnswersEndpoint = "GetUserTaskList";
    static constexpr const char* kDeleteTaskEndpoint = "DelTask";
    static constexpr const char* kSupportEndpoint = "SetSupport";
    static constexpr const char* kCommentEndpoint = "SetTaskFileComment";
    static constexpr const char* kDeleteAnswerEndpoint = "DelMyTaskAnswers";
    static constexpr int kDetailTag = 103;
    // The most answer files one reply may list, each made a card of its own at once: a homework goes to a
    // teacher's classes of some fifty, each student handing in a few files; a class whose every student
    // handed in the picker's most (100 photos) is 5,000.
    static constexpr platform::json::ListBound kAnswersList{"usertasks", 5000};
    static constexpr int kDeleteTaskTag = 104;
    static constexpr int kLikeTag = 108;
    static constexpr int kUnlikeTag = 109;
    static constexpr int kCommentTag = 110;
    static constexpr int kDeleteAnswerTag = 222;
    // Success is a "state" of the text "1".
    static constexpr auto kStateRule = KWRequest::StateRule::AsText;

    static constexpr const char* kAllClasses = "全部班级";
    static constexpr const char* kLoadFailed = "加载失败";
    static constexpr const char* kTaskDeleted = "该作业已被删除 ";
    static constexpr const char* kDeleteTitle = "提示";
    static constexpr const char* kDeleteQuestion = "是否确定删除";
    static constexpr const char* kCancelTitle = "取消";
    static constexpr const char* kConfirmTitle = "确定";
    static constexpr const char* kAddMoreText = "  再加一条";
    static constexpr const char* kBackToTopText = "返回顶部";
    static constexpr const char* kDeletedTaskNotification = "pomav";
    static constexpr int kDeletedTaskState = -5;
    static constexpr double kActionBarHeight = 50;

    DetailViewController();
    ~DetailViewController() override;
    std::string className() const override { return "DetailViewController"; }

    // --- what the opener sets ---
    const std::string& taskid() const { return taskid_; }
    void setTaskid(std::string taskid) { taskid_ = std::move(taskid); }
    const std::string& buttonTag() const { return buttonTag_; }
    void setButtonTag(std::string tag) { buttonTag_ = std::move(tag); }
    const std::vector<std::string>& GraClass() const { return GraClass_; }
    void setGraClass(std::vector<std::string> names) { GraClass_ = std::move(names); }
    const platform::Json& dic() const { return dic_; }
    void setDic(platform::Json dic) { dic_ = std::move(dic); }

    void viewDidLoad() override;

    // --- the homework and its answers ---
    void requestTask();
    void requestAnswers();
    const platform::Json& taskinfo() const { return taskinfo_; }
    // The homework record ("taskinfo" of the reply).
    const platform::Json& task() const;
    const std::string& studentClass() const { return studentClass_; }
    bool hasSend() const { return send_; }
    int total() const { return total_; }
    const std::string& muStr() const { return muStr_; }
    const std::vector<std::string>& listArr() const { return listArr_; }
    // The cards in list order (hidden ones too).
    const std::vector<std::shared_ptr<AnswerView>>& cards() const { return cards_; }
    // The card showing the answer with this "taskfileid", if any.
    std::shared_ptr<AnswerView> cardOfAnswer(const std::string& answerId) const;
    // Shows only the answers of the class `name` ("全部班级" or "" for all).
    void chooseClass(const std::string& name);
    // Places the cards under the filter, the add-more row and the bars.
    void layoutAnswers();

    // --- taps ---
    void back();
    void deleteTask();
    void openReview();
    // The student's answer: writes the answer key and offers the sources of the homework's kind.
    void startAnswer();
    void openAttachment(const AttachmentView& attachment);
    void openAnswer(AnswerView& card);
    void like(AnswerView& card, bool like);
    void startComment(AnswerView& card);
    void askDeleteAnswer(AnswerView& card);
    void scrollToTop();

    // --- views ---
    const std::shared_ptr<platform::ScrollView>& page() const { return page_; }
    const std::shared_ptr<platform::Label>& contentLabel() const { return contentLabel_; }
    const std::shared_ptr<platform::Label>& timeLine() const { return timeLine_; }
    const std::shared_ptr<platform::Label>& participantLabel() const { return participantLabel_; }
    const std::shared_ptr<platform::ImageView>& typeIcon() const { return typeIcon_; }
    const std::shared_ptr<platform::ScrollView>& strip() const { return strip_; }
    const std::shared_ptr<platform::Button>& deleteButton() const { return deleteButton_; }
    const std::shared_ptr<platform::View>& actionBar() const { return actionBar_; }
    const std::shared_ptr<platform::Button>& reviewButton() const { return reviewButton_; }
    const std::shared_ptr<platform::Button>& answerButton() const { return answerButton_; }
    const std::shared_ptr<platform::View>& addTaskView() const { return addTaskView_; }
    const std::shared_ptr<platform::View>& backToTop() const { return backToTop_; }
    const std::shared_ptr<platform::Button>& titleButton() const { return titleButton_; }
    const std::shared_ptr<DetailClassDropDown>& dropDown() const { return dropDown_; }
    const std::shared_ptr<KWAnswerPlayer>& audioTool() const { return audioTool_; }
    std::shared_ptr<platform::View> photoViewer() const { return photoViewer_.lock(); }
    std::shared_ptr<platform::View> allView() const { return allView_.lock(); }
    std::shared_ptr<KWInputBar> inputBarT() const { return inputBarT_.lock(); }
    // Whether a request of this screen still waits for its answer.
    bool isWaitingForReplies() const { return requests().running() > 0; }

    // --- delegates ---
    void requestFinished(platform::FormRequest& request) override;
    void requestFailed(platform::FormRequest& request) override;
    void scrollViewDidScroll(platform::ScrollView& scrollView) override;
    void alertViewClickedButtonAtIndex(platform::AlertView& alert, int index) override;
    void inputBarSendBtnPress(KWInputBar& inputBar, platform::Button& sendBtn, const std::string& text) override;

private:
    using ReplyHandler = std::function<void(DetailViewController&, const std::optional<platform::Json>& reply)>;

    double visibleHeight() const;
    void buildViews();
    void buildHeader();
    void buildActionBar();
    void buildBackToTop();
    void observeNotifications();
    void taskArrived(const std::optional<platform::Json>& reply);
    void fillAttachments();
    void layoutHeader();
    void answersArrived(const std::optional<platform::Json>& reply);
    void endRefreshing();
    std::shared_ptr<AnswerView> makeCard(const platform::Json& record);
    std::shared_ptr<platform::View> makeAddTaskView();
    void recount();
    bool isTeacher() const;
    // Opens a screen by class name and pushes it.
    void push(const std::string& className, const platform::Json& properties);
    // Pushes a screen, its bottom bar hidden and its view white.
    void show(const std::shared_ptr<platform::ViewController>& screen, bool animated);
    void openPreview(const std::string& url, const std::string& type);
    void closeComment();
    // The one place the answer actions' form POSTs start, in the screen's request scope: `onReply` gets the
    // reply object (nullopt when the answer was not one, or the request failed).
    void post(const char* endpoint, const platform::FormRequest::Fields& fields, int tag, ReplyHandler onReply);
    void sendDeleteAnswer(const std::string& answerId);

    std::string taskid_;
    std::string buttonTag_;
    std::vector<std::string> GraClass_;
    platform::Json dic_ = platform::Json::object();
    std::string studentClass_;
    bool send_ = false;
    int total_ = 0;

    platform::Json taskinfo_ = platform::Json::object();
    bool taskLoaded_ = false;
    std::vector<std::shared_ptr<AnswerView>> cards_;
    // Class name -> user id -> that user's cards, in list order.
    std::map<std::string, std::map<std::string, std::vector<std::shared_ptr<AnswerView>>>> muDic_;
    std::string muStr_;
    std::vector<std::string> listArr_;
    std::string answerId_;
    std::weak_ptr<platform::ImageView> playView_;
    std::shared_ptr<KWAnswerPlayer> audioTool_;

    // The comment being typed: the answer it goes to.
    std::string commentpersonId_;
    std::string commentString_;
    // The answer each delete alert asks about, taken at the tap.
    std::map<const platform::AlertView*, std::string> deleteAlerts_;
    // The address of the answer last handed to the player, to find its card after a reload.
    std::string playingUrl_;
    std::weak_ptr<platform::View> allView_;
    std::weak_ptr<KWInputBar> inputBarT_;

    std::shared_ptr<platform::View> mainView_;
    std::shared_ptr<platform::View> topView_;
    std::shared_ptr<platform::ScrollView> page_;
    std::shared_ptr<platform::View> header_;
    std::shared_ptr<platform::ImageView> typeIcon_;
    std::shared_ptr<platform::Label> contentLabel_;
    std::shared_ptr<platform::ScrollView> strip_;
    std::vector<std::shared_ptr<AttachmentView>> attachments_;
    std::shared_ptr<platform::Label> timeLine_;
    std::shared_ptr<platform::Button> deleteButton_;
    std::shared_ptr<platform::View> separator_;
    std::shared_ptr<platform::Label> participantLabel_;
    std::shared_ptr<platform::View> answerList_;
    std::shared_ptr<platform::View> actionBar_;
    std::shared_ptr<platform::Button> reviewButton_;
    std::shared_ptr<platform::Button> answerButton_;
    std::shared_ptr<platform::View> addTaskView_;
    std::shared_ptr<platform::View> backToTop_;
    std::shared_ptr<platform::Button> titleButton_;
    std::shared_ptr<DetailClassDropDown> dropDown_;
    std::weak_ptr<platform::View> photoViewer_;
    std::shared_ptr<DetailAnswerSources> sources_;

    std::vector<platform::Subscription> observations_;
};
