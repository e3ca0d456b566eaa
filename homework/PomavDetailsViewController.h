#pragma once

#include "homework/DetailViewController.h"
#include "platform/core/Json.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/TableView.h"
#include "services/KWRequest.h"
#include "ui/KWInputBar.h"
#include "ui/UIViewControllerExtend.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class ProgressHUD;
class Button;
class ImageView;
class Label;
class ScrollView;
} // namespace platform
class AttachmentView;

// The homework detail of the teacher's home page: the homework ("GetTaskDetailNew": its text, attachments and
// classes) over a table of its participants and their answers ("GetTaskDetail": one section per participant,
// one row per answer). The homework can be deleted (its delete button) and reviewed (the review bar); an
// answer can be liked, commented on by the homework's publisher and deleted, after which the participants are
// loaded again. Attachments and answers open in the attachment preview.
//
// The homework record is kept apart from the other replies: only the two loads' "taskinfo" fill it. The
// homework's delete button and the review act only once its id is known. Each answer action names its answer
// by the id the row showed at the tap. After the homework is deleted the screen leaves 2 seconds later, if it
// is still on its navigation stack. A request that fails, or a reply that is no JSON, only takes the waiting
// HUD away; a refused action or homework deletion says nothing either.
// Thread rules: main thread only.
class PomavDetailsViewController : public UIViewControllerExtend,
                                   public platform::TableViewDataSource,
                                   public platform::TableViewDelegate,
                                   public KWInputBarDelegate {
public:
    static constexpr const char* kParticipantsEndpoint = "GetTaskDetail";
    static constexpr const char* kDetailEndpoint = DetailViewController::kDetailEndpoint;
    static constexpr const char* kSupportEndpoint = DetailViewController::kSupportEndpoint;
    static constexpr const char* kCommentEndpoint = DetailViewController::kCommentEndpoint;
    static constexpr const char* kDeleteAnswerEndpoint = DetailViewController::kDeleteAnswerEndpoint;
    static constexpr const char* kDeleteTaskEndpoint = DetailViewController::kDeleteTaskEndpoint;
    static constexpr int kParticipantsTag = 102;
    // The most participants one reply may list, a section each: those of a homework's classes, never more
    // than the students of a large school.
    static constexpr platform::json::ListBound kParticipantsList{"users", 5000};
    static constexpr int kDetailTag = 103;
    static constexpr int kSupportTag = 108;
    static constexpr int kCommentTag = 110;
    static constexpr int kDeleteAnswerTag = 188;
    static constexpr int kDeleteTaskTag = 999;
    static constexpr int kDeleteAnswerAlertTag = 11111;
    static constexpr int kDeleteTaskAlertTag = 22222;
    // Success is a "state" of the text "1".
    static constexpr auto kStateRule = KWRequest::StateRule::AsText;

    static constexpr const char* kLoading = "正在加载";
    static constexpr const char* kDeleting = "正在删除";
    static constexpr const char* kDeleted = "删除成功";
    static constexpr const char* kAskTitle = DetailViewController::kDeleteTitle;
    static constexpr const char* kAskTask = "确定删除";
    static constexpr const char* kAskAnswer = DetailViewController::kDeleteQuestion;
    static constexpr const char* kCancelTitle = DetailViewController::kCancelTitle;
    static constexpr const char* kConfirmTitle = DetailViewController::kConfirmTitle;
    static constexpr const char* kClassesPlaceholder = "发布至：一年级一班、二年级5班、五年级6班";
    static constexpr double kPopDelay = 2.0;
    static constexpr double kDeletedHUDSeconds = 1.0;
    static constexpr double kPanelHeight = 173;

    PomavDetailsViewController() = default;
    std::string className() const override { return "PomavDetailsViewController"; }

    // --- set by the opener ---
    void setButtonTag(std::string tag) { buttonTag_ = std::move(tag); }
    const std::string& buttonTag() const { return buttonTag_; }
    // The homework id.
    void setTaskTypeId(std::string id) { taskTypeId_ = std::move(id); }
    const std::string& taskTypeId() const { return taskTypeId_; }
    // Handed on to the review.
    void setGraClass(std::vector<std::string> names) { GraClass_ = std::move(names); }
    void setDic(platform::Json dic) { dic_ = std::move(dic); }

    void viewDidLoad() override;

    // --- loading ---
    void requestParticipants();
    void requestTask();

    // --- taps ---
    void reBack();
    void deleteTask();
    void openReview();
    void openAttachment(const platform::Json& attachment);
    void openAnswer(const platform::Json& answer, const std::string& participantId);
    void like(const std::string& answerId, bool liked);
    void startComment(const std::string& answerId, const std::string& comment);
    void askDeleteAnswer(const std::string& answerId);

    // --- what the screen holds ---
    // The homework record: the loads' "taskinfo", merged.
    const platform::Json& task() const { return task_; }
    // The homework id, "" until a load told it.
    std::string ts() const;
    const platform::Json& jsonArray() const { return jsonArray_; }
    const std::string& taskIdStingComment() const { return taskIdStingComment_; }

    const std::shared_ptr<platform::View>& panel() const { return panel_; }
    const std::shared_ptr<platform::Label>& publisherLabel() const { return publisherLabel_; }
    const std::shared_ptr<platform::ImageView>& typeIcon() const { return typeIcon_; }
    const std::shared_ptr<platform::Label>& contentLabel() const { return contentLabel_; }
    const std::shared_ptr<platform::ScrollView>& strip() const { return strip_; }
    const std::vector<std::shared_ptr<AttachmentView>>& attachments() const { return attachments_; }
    const std::shared_ptr<platform::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<platform::Button>& deleteButton() const { return deleteButton_; }
    const std::shared_ptr<platform::Label>& classLabel() const { return classLabel_; }
    const std::shared_ptr<platform::Label>& participantsLabel() const { return participantsLabel_; }
    const std::shared_ptr<platform::TableView>& table() const { return table_; }
    const std::shared_ptr<platform::Button>& reviewButton() const { return reviewButton_; }
    std::shared_ptr<platform::View> allView() const { return allView_.lock(); }
    std::shared_ptr<KWInputBar> inputBarT() const { return inputBarT_.lock(); }
    bool isWaitingForReplies() const { return requests().running() > 0; }
    // Whether the pop after a deletion is waiting.
    bool isLeaving() const { return leave_.isValid(); }

    // --- the table ---
    int numberOfSectionsInTableView(platform::TableView&) override;
    int numberOfRowsInSection(platform::TableView&, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& table,
                                                                   const platform::IndexPath& path) override;
    std::optional<double> heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) override;
    std::optional<double> heightForHeaderInSection(platform::TableView&, int) override { return 1; }
    std::shared_ptr<platform::View> viewForHeaderInSection(platform::TableView&, int section) override;
    bool shouldHighlightRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return false; }

    void alertViewClickedButtonAtIndex(platform::AlertView& alert, int index) override;
    void inputBarSendBtnPress(KWInputBar& inputBar, platform::Button& sendBtn, const std::string& text) override;

private:
    using ReplyHandler = std::function<void(PomavDetailsViewController&, const std::optional<platform::Json>&)>;

    void buildViews();
    void buildPanel();
    void post(const char* endpoint, const platform::FormRequest::Fields& fields, int tag, ReplyHandler onReply,
              const std::optional<platform::json::ListBound>& list = std::nullopt);
    void takeTask(const platform::Json& reply);
    void openPreview(const std::string& type, const platform::Json& record, const std::string& userUid);
    void taskArrived(const std::optional<platform::Json>& reply);
    void participantsArrived(const std::optional<platform::Json>& reply);
    // After a like, comment or answer deletion: the waiting HUD goes; a reply, whatever its "state", loads
    // the participants again. Nothing is said: the reloaded table shows what the server kept.
    void actionAnswered(const std::optional<platform::Json>& reply);
    void taskDeleted(const std::optional<platform::Json>& reply);
    void leave();
    void updateActions();
    void layoutPanel(double textHeight, bool withAttachments);
    const platform::Json& participant(int section) const;
    const platform::Json& answerAt(const platform::IndexPath& path) const;
    void closeComment();

    std::string buttonTag_;
    std::string taskTypeId_;
    std::vector<std::string> GraClass_;
    platform::Json dic_ = platform::Json::object();

    platform::Json task_ = platform::Json::object();
    platform::Json jsonArray_ = platform::Json::array();
    std::string taskIdStingComment_;
    // The answer each delete alert asks about, taken at the tap.
    std::map<const platform::AlertView*, std::string> deleteAlerts_;
    platform::ScopedTimer leave_;
    bool deleting_ = false;

    std::shared_ptr<platform::View> panel_;
    std::shared_ptr<platform::Label> publisherLabel_;
    std::shared_ptr<platform::ImageView> typeIcon_;
    std::shared_ptr<platform::Label> contentLabel_;
    std::shared_ptr<platform::ScrollView> strip_;
    std::vector<std::shared_ptr<AttachmentView>> attachments_;
    std::shared_ptr<platform::Label> timeLabel_;
    std::shared_ptr<platform::Button> deleteButton_;
    std::shared_ptr<platform::Label> classLabel_;
    std::shared_ptr<platform::View> greenLine_;
    std::shared_ptr<platform::Label> participantsLabel_;
    std::shared_ptr<platform::View> yellowLine_;
    std::shared_ptr<platform::TableView> table_;
    std::shared_ptr<platform::View> bottomBar_;
    std::shared_ptr<platform::Button> reviewButton_;
    std::weak_ptr<platform::View> allView_;
    std::weak_ptr<KWInputBar> inputBarT_;
    // The waiting HUD this screen shows; a reply takes away only that one.
    std::weak_ptr<platform::ProgressHUD> waiting_;
};
