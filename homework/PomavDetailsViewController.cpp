/*
 * Builds and runs a homework detail screen: a panel with the publisher, a type icon, the text, an
 * attachment strip, the time, a delete button and the classes sits above a table with one section
 * per participant and one row per answer, and a review button sits below. viewDidLoad builds every
 * view first, shows one waiting HUD, then posts the participants and detail loads. Each reply
 * merges its "taskinfo" into task_, so the two can arrive in either order. The detail reply sizes
 * the text and shifts the lower views, while the participants reply replaces jsonArray_ and
 * reloads the table. Answer actions post and then load the participants again; a confirmed
 * homework deletion disables the actions and schedules leave.
 */
#include "homework/PomavDetailsViewController.h"

#include "homework/AttachmentView.h"
#include "homework/KWHomeWorkCellParts.h"
#include "homework/PomavAnswerCell.h"
#include "homework/PomavDetailsExamineViewController.h"
#include "platform/core/Context.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextMetrics.h"
#include "services/KWSession.h"
#include "services/KWUserInfomation.h"
#include "ui/KWCommentOverlay.h"
#include "ui/KWScreenRegistry.h"

#include <fmt/format.h>

#include <algorithm>

using namespace platform;

namespace {

// The text label starts at y 25, 50 high; taskArrived sets its height to 50 plus the measured text
// height, so a measured 36 gives 86.
constexpr double kTextTop = 25;
constexpr double kTextBaseHeight = 50;
constexpr double kTextMeasureLimit = 2000;
// Without attachments the views under the text move up by the strip's 45 points and 18 more.
constexpr double kStripRoom = 63;
// Base y of the table for an empty text with attachments; layoutPanel adds its shift to it.
constexpr double kTableTop = 204;
constexpr double kCommentBarAboveBottom = 120;
// Taken off the screen height, so on a 568-high screen the layout works in a 504-high bounds.
constexpr double kDetailsNavigationRoom = 64;
const Color kYellow = Color::yellow();
const Color kGreen = Color::green();
const Color kBrown = Color::fromRGB255(153, 102, 51);

// Any tag other than "21" or "23", the empty one included, gets the voice icon. buildPanel reads
// buttonTag_ once, so setButtonTag must come before the view loads.
const char* typeIconOf(const std::string& tag) {
    if (tag == "21")
        return "imageicon.png";
    if (tag == "23")
        return "videoicon.png";
    return "voiceicon.png";
}

// The search resumes after the inserted text, so a replacement that contains `from` is not matched
// again; "a,b" with "," to "、" gives "a、b".
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

// Empty until a reply's "taskinfo" carried "taskid". updateActions, openReview, deleteTask and the
// task branch of the alert handler all check it.
std::string PomavDetailsViewController::ts() const {
    return json::text(task_, "taskid");
}

void PomavDetailsViewController::viewDidLoad() {
    // The views are built before either request starts, so a reply always finds its labels and
    // table. Both loads share waiting_, and whichever reply comes first takes the HUD away.
    UIViewControllerExtend::viewDidLoad();
    setLeftBarButton("", "", &PomavDetailsViewController::reBack, "");
    waiting_ = showHUD(kLoading);
    buildViews();
    requestParticipants();
    requestTask();
}

void PomavDetailsViewController::reBack() {
    if (auto nav = navigationController())
        nav->popViewControllerAnimated(true);
}

// --- views ---

void PomavDetailsViewController::buildViews() {
    auto root = view();
    // The view as it shows under the navigation bar, the tab bar hidden.
    const Rect screen = DeviceProfile::current().screenBounds();
    const Rect bounds{0, 0, screen.width(), screen.height() - kDetailsNavigationRoom};
    auto weak = weakSelf<PomavDetailsViewController>();

    // A touch outside the controls ends editing.
    auto background = std::make_shared<Control>(bounds);
    background->addAction(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto self = weak.lock())
            self->view()->endEditing(true);
    });
    root->addSubview(background);

    buildPanel();

    // The two lines and the participants label belong to the root view, not the panel, yet
    // layoutPanel moves them along with the panel's views.
    greenLine_ = std::make_shared<View>(Rect{93, 187, 220, 1});
    greenLine_->setBackgroundColor(kGreen);
    root->addSubview(greenLine_);
    participantsLabel_ = KWHomeWorkCellParts::label({10, 173, 80, 24}, 14, Color::black());
    participantsLabel_->setBackgroundColor(kGreen);
    participantsLabel_->setTextAlignment(TextAlignment::Left);
    root->addSubview(participantsLabel_);
    yellowLine_ = std::make_shared<View>(Rect{90, 168, 320, 1});
    yellowLine_->setBackgroundColor(kYellow);
    root->addSubview(yellowLine_);

    // On a 504-high bounds the table is 244 high at y 204. layoutPanel later moves its origin but
    // keeps this height.
    table_ = std::make_shared<TableView>(Rect{0, kTableTop, bounds.width(), bounds.height() - 260});
    table_->setSeparatorStyle(CellSeparatorStyle::None);
    table_->setBackgroundColor(Color::fromRGB255(235, 235, 235));
    table_->setDataSource(weak);
    // shared_from_this needs the controller to be owned by a std::shared_ptr by the time the view
    // loads.
    table_->setDelegate(std::static_pointer_cast<PomavDetailsViewController>(shared_from_this()));
    root->addSubview(table_);

    bottomBar_ = std::make_shared<View>(Rect{0, bounds.height() - 110, 320, 60});
    bottomBar_->setBackgroundColor(Color::fromRGB255(57, 57, 57));
    root->addSubview(bottomBar_);
    // Centred by offset: on a 320-wide screen x is 78, so the 165-wide button spans 78 to 243, 5
    // points inside the bottom bar's top.
    reviewButton_ =
        std::make_shared<Button>(ButtonType::Custom, Rect{bounds.width() / 2 - 82, bounds.height() - 105, 165, 35});
    reviewButton_->setBackgroundImage(Image::named("examine1.png"));
    reviewButton_->setBackgroundImage(Image::named("examine2.png"), ControlState::Highlighted);
    reviewButton_->addAction(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto self = weak.lock())
            self->openReview();
    });
    root->addSubview(reviewButton_);
    // ts() is still empty here, so both the delete and review buttons start disabled.
    updateActions();
}

void PomavDetailsViewController::buildPanel() {
    auto weak = weakSelf<PomavDetailsViewController>();
    panel_ = std::make_shared<View>(Rect{0, 0, DeviceProfile::current().screenBounds().width(), kPanelHeight});
    panel_->setBackgroundColor(Color::lightGray());
    view()->addSubview(panel_);

    auto publisherTitle = KWHomeWorkCellParts::label({8, 5, 50, 20}, 14, kYellow);
    publisherTitle->setText("发布者:");
    panel_->addSubview(publisherTitle);
    publisherLabel_ = KWHomeWorkCellParts::label({65, 5, 80, 20}, 14, kYellow);
    panel_->addSubview(publisherLabel_);
    typeIcon_ = std::make_shared<ImageView>(Rect{8, 35, 45, 45});
    // The icon is chosen once, from the tag set before the view loaded; later tag changes do not
    // swap it.
    typeIcon_->setImage(Image::named(typeIconOf(buttonTag_)));
    panel_->addSubview(typeIcon_);
    contentLabel_ = KWHomeWorkCellParts::label({60, kTextTop, 255, kTextBaseHeight}, 15, kYellow);
    contentLabel_->setNumberOfLines(0);
    contentLabel_->setLineBreakMode(LineBreakMode::CharWrap);
    panel_->addSubview(contentLabel_);
    strip_ = std::make_shared<ScrollView>(Rect{65, 63, 250, 45});
    strip_->setBackgroundColor(kBrown);
    strip_->setShowsHorizontalScrollIndicator(true);
    panel_->addSubview(strip_);
    timeLabel_ = KWHomeWorkCellParts::label({60, 113, 160, 20}, 14, kGreen);
    panel_->addSubview(timeLabel_);
    deleteButton_ = std::make_shared<Button>(ButtonType::Custom, Rect{170, 113, 40, 20});
    deleteButton_->setTitle("删除");
    deleteButton_->setTitleColor(kGreen);
    deleteButton_->titleLabel()->setFont(Font::system(13));
    deleteButton_->addAction(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto self = weak.lock())
            self->deleteTask();
    });
    panel_->addSubview(deleteButton_);
    classLabel_ = KWHomeWorkCellParts::label({12, 138, 305, 27}, 12, Color::black());
    classLabel_->setBackgroundColor(kGreen);
    // The placeholder stays until the detail reply replaces it with the real class names.
    classLabel_->setText(kClassesPlaceholder);
    panel_->addSubview(classLabel_);
}

// The views under the text, from where they stand for an empty text with attachments.
void PomavDetailsViewController::layoutPanel(double textHeight, bool withAttachments) {
    // Each view is set from its base coordinate plus shift, so repeated calls do not add up. With
    // attachments, a measured 40 moves the table to y 244 and makes the panel 213 high. Without
    // them the shift is 40 − 63 = −23, so the strip lands at y 40, the table at 181 and the panel
    // at 150.
    const double shift = withAttachments ? textHeight : textHeight - kStripRoom;
    // Only the origin changes; each view keeps its size.
    auto place = [shift](View& view, double x, double y) {
        Rect frame = view.frame();
        frame.origin = {x, y + shift};
        view.setFrame(frame);
    };
    place(*strip_, 65, 63);
    place(*timeLabel_, 60, 113);
    place(*deleteButton_, 170, 113);
    place(*classLabel_, 12, 138);
    place(*greenLine_, 93, 187);
    place(*participantsLabel_, 10, 173);
    place(*yellowLine_, 90, 168);
    place(*table_, 0, kTableTop);
    Rect frame = panel_->frame();
    frame.size.height = kPanelHeight + shift;
    panel_->setFrame(frame);
}

// The homework's delete button and the review act only once the homework id is known.
void PomavDetailsViewController::updateActions() {
    // After a successful deletion deleting_ keeps both buttons disabled even though the id is
    // still known.
    const bool known = !ts().empty() && !deleting_;
    deleteButton_->setEnabled(known);
    reviewButton_->setEnabled(known);
}

// --- loading ---

void PomavDetailsViewController::post(const char* endpoint, const FormRequest::Fields& fields, int tag,
                                      ReplyHandler onReply, const std::optional<json::ListBound>& list) {
    // Each call starts its own request with the list timeout; `list` only bounds the named array
    // of that reply.
    startRequest<PomavDetailsViewController>(
        KWRequest::post(KWRequest::mainApi(endpoint), fields, tag, KWRequest::kListTimeOut), std::move(onReply), list);
}

void PomavDetailsViewController::requestParticipants() {
    // taskTypeId_ must be set before the view loads. The "users" array is bounded by
    // kParticipantsList.
    post(
        kParticipantsEndpoint, {{"UserID", KWSession::account()}, {"TaskID", taskTypeId_}, {"Sign", "1"}},
        kParticipantsTag,
        [](PomavDetailsViewController& self, const std::optional<Json>& reply) { self.participantsArrived(reply); },
        kParticipantsList);
}

void PomavDetailsViewController::requestTask() {
    post(kDetailEndpoint, {{"userID", KWSession::account()}, {"TaskID", taskTypeId_}, {"Sign", "1"}}, kDetailTag,
         [](PomavDetailsViewController& self, const std::optional<Json>& reply) { self.taskArrived(reply); });
}

// A load's homework record joins what the other load told.
void PomavDetailsViewController::takeTask(const Json& reply) {
    // Keys in "taskinfo" overwrite the same keys in task_, and keys missing from it are kept. When
    // both loads carry a key, the later reply's value stays.
    const Json& info = json::object(reply, "taskinfo");
    for (auto it = info.begin(); it != info.end(); ++it)
        task_[it.key()] = it.value();
    updateActions();
}

void PomavDetailsViewController::taskArrived(const std::optional<Json>& reply) {
    // The HUD goes before the reply is checked, so a failed load still takes it away and leaves
    // the panel as it was.
    removeHUD(waiting_.lock());
    if (!reply)
        return;
    takeTask(*reply);
    const Json& info = json::object(*reply, "taskinfo");
    contentLabel_->setText(json::text(info, "content"));
    // Measured at the label's 255-point width with the same character wrapping the label uses.
    const double measured =
        TextMetrics::measure(contentLabel_->text(), contentLabel_->font(), contentLabel_->frame().width(),
                             LineBreakMode::CharWrap, 0, kTextMeasureLimit)
            .height;
    Rect text = contentLabel_->frame();
    // The label grows by the measured height on top of its 50-point base. The views below shift by
    // the measured height alone, because the base is already part of their layout.
    text.size.height = kTextBaseHeight + measured;
    contentLabel_->setFrame(text);

    const Json& list = json::array(*reply, "attachments");
    // The current views are handed in and the ones now shown come back. Whether any came back
    // decides below if the strip's room is kept.
    attachments_ = AttachmentView::fillStrip(*strip_, list, strip_->frame().height(), attachments_,
                                             [weak = weakSelf<PomavDetailsViewController>()](const AttachmentView& a) {
                                                 if (auto self = weak.lock())
                                                     self->openAttachment(a.attachment());
                                             });
    layoutPanel(measured, !attachments_.empty());
    // Comma-separated class names are shown joined by "、" after the prefix.
    classLabel_->setText("发布至：" + replaceAll(json::text(info, "gradeclassname"), ",", "、"));
}

void PomavDetailsViewController::participantsArrived(const std::optional<Json>& reply) {
    removeHUD(waiting_.lock());
    if (!reply)
        return;
    // Publisher and time are read from task_, not from this reply, so they show whatever either
    // load's "taskinfo" has supplied so far.
    takeTask(*reply);
    jsonArray_ = json::array(*reply, "users");
    publisherLabel_->setText(fmt::format("{}老师", json::text(task_, "realname")));
    timeLabel_->setText(json::text(task_, "timename"));
    // The count is the length of "users", and every entry makes a section, even one that is not an
    // object.
    participantsLabel_->setText(fmt::format("   {}人参与", jsonArray_.size()));
    // Also when no one is left, so that no row shows an answer that is gone.
    table_->reloadData();
}

// --- the table ---

const Json& PomavDetailsViewController::participant(int section) const {
    // An out-of-range or non-object section gives this shared empty object, so every lookup on it
    // finds no key.
    static const Json kNone = Json::object();
    if (section < 0 || std::size_t(section) >= jsonArray_.size() || !jsonArray_[std::size_t(section)].is_object())
        return kNone;
    return jsonArray_[std::size_t(section)];
}

const Json& PomavDetailsViewController::answerAt(const IndexPath& path) const {
    static const Json kNone = Json::object();
    // Row lookups go through participant, so a missing participant also yields the empty record.
    const Json& answers = json::array(participant(path.section), "answers");
    if (path.row < 0 || std::size_t(path.row) >= answers.size() || !answers[std::size_t(path.row)].is_object())
        return kNone;
    return answers[std::size_t(path.row)];
}

int PomavDetailsViewController::numberOfSectionsInTableView(TableView&) {
    return int(jsonArray_.size());
}

int PomavDetailsViewController::numberOfRowsInSection(TableView&, int section) {
    return int(json::array(participant(section), "answers").size());
}

std::shared_ptr<View> PomavDetailsViewController::viewForHeaderInSection(TableView&, int section) {
    const Json& who = participant(section);
    auto header = std::make_shared<View>(Rect{0, 0, 320, 100});
    header->setBackgroundColor(Color::clear());
    auto avatar = std::make_shared<ImageView>(Rect{8, 0, 50, 50});
    setImageWithURL(avatar, json::text(who, "head"));
    header->addSubview(avatar);
    auto name = KWHomeWorkCellParts::label({10, 55, 50, 20}, 14, Color::black());
    name->setTextAlignment(TextAlignment::Center);
    name->setNumberOfLines(0);
    name->setAdjustsFontSizeToFitWidth(true);
    name->setText(json::text(who, "username"));
    header->addSubview(name);
    return header;
}

std::optional<double> PomavDetailsViewController::heightForRowAtIndexPath(TableView&, const IndexPath& path) {
    return PomavAnswerCell::heightFor(answerAt(path));
}

std::shared_ptr<TableViewCell> PomavDetailsViewController::cellForRowAtIndexPath(TableView& table,
                                                                                 const IndexPath& path) {
    auto cell =
        std::dynamic_pointer_cast<PomavAnswerCell>(table.dequeueReusableCell(PomavAnswerCell::kReuseIdentifier));
    if (!cell)
        cell = std::make_shared<PomavAnswerCell>();
    // The row's record as shown now: its buttons act on this answer whatever is loaded later.
    const Json answer = answerAt(path);
    const std::string participantId = json::text(participant(path.section), "userid");
    const std::string answerId = json::text(answer, "id");
    const std::string comment = json::text(answer, "comment");
    const std::string me = KWSession::account();
    const std::string publisher = json::text(task_, "userid");
    std::string line;
    if (!comment.empty()) {
        const auto user = KWUserInfomation::shareInstance();
        // The line names the signed-in user from the shared user info's "myinfo" "name", followed
        // by the comment. An empty comment gives an empty line.
        line = fmt::format("{}老师:{}", json::text(json::object(user->_dic(), "myinfo"), "name"), comment);
    }
    // The publisher flag needs a non-empty account equal to the record's "userid", so no row gets
    // it before a load has told the publisher.
    cell->take(answer, buttonTag_, line, !me.empty() && me == publisher, table.frame().width());

    auto weak = weakSelf<PomavDetailsViewController>();
    cell->sizeButton()->addAction(ControlEvent::TouchUpInside, [weak, answer, participantId](Control&) {
        if (auto self = weak.lock())
            self->openAnswer(answer, participantId);
    });
    // like sends OPT "2" when the row showed "support" 1, and "1" otherwise.
    const bool liked = json::intValue(answer, "support") == 1;
    cell->likeButton()->addAction(ControlEvent::TouchDown, [weak, answerId, liked](Control&) {
        if (auto self = weak.lock())
            self->like(answerId, liked);
    });
    cell->commentButton()->addAction(ControlEvent::TouchUpInside, [weak, answerId, comment](Control&) {
        if (auto self = weak.lock())
            self->startComment(answerId, comment);
    });
    cell->deleteButton()->addAction(ControlEvent::TouchUpInside, [weak, answerId](Control&) {
        if (auto self = weak.lock())
            self->askDeleteAnswer(answerId);
    });
    return cell;
}

// --- opening attachments, answers and the review ---

void PomavDetailsViewController::openAttachment(const Json& attachment) {
    // An attachment opens with its own "filetype" and the publisher's "userid"; answers instead
    // use buttonTag_ and the participant's id.
    openPreview(json::text(attachment, "filetype"), attachment, json::text(task_, "userid"));
}

void PomavDetailsViewController::openAnswer(const Json& answer, const std::string& participantId) {
    openPreview(buttonTag_, answer, participantId);
}

void PomavDetailsViewController::openPreview(const std::string& type, const Json& record, const std::string& userUid) {
    Json properties = {{"taskType", type}, {"taskId", json::text(record, "id")}, {"userUid", userUid}};
    // The file itself, where the record tells it.
    if (const std::string url = json::text(record, "bigurl"); !url.empty())
        properties["mp3Path"] = url;
    // If the registry makes no screen for the name, or there is no navigation controller, the tap
    // does nothing.
    auto screen = KWScreenRegistry::shareInstance()->make("PomavDetailPreviewViewController", properties);
    auto nav = navigationController();
    if (!screen || !nav)
        return;
    screen->setHidesBottomBarWhenPushed(true);
    screen->view()->setBackgroundColor(Color::white());
    nav->pushViewController(screen, true);
}

void PomavDetailsViewController::openReview() {
    if (ts().empty())
        return;
    auto screen = KWScreenRegistry::shareInstance()->make(
        "PomavDetailsExamineViewController",
        PomavDetailsExamineViewController::openerProperties(buttonTag_, task_, contentLabel_->text(), GraClass_, dic_));
    auto nav = navigationController();
    if (!screen || !nav)
        return;
    screen->view()->setBackgroundColor(Color::white());
    nav->pushViewController(screen, true);
}

// --- answer actions ---

void PomavDetailsViewController::actionAnswered(const std::optional<Json>& reply) {
    removeHUD(waiting_.lock());
    if (reply)
        requestParticipants();
}

void PomavDetailsViewController::like(const std::string& answerId, bool liked) {
    // A row without an "id" sends nothing.
    if (answerId.empty())
        return;
    post(kSupportEndpoint,
         {{"UserID", KWSession::account()},
          {"Type", "2"},
          {"RelationID", answerId},
          {"OPT", liked ? "2" : "1"},
          {"Sign", "1"}},
         kSupportTag,
         [](PomavDetailsViewController& self, const std::optional<Json>& reply) { self.actionAnswered(reply); });
}

void PomavDetailsViewController::startComment(const std::string& answerId, const std::string& comment) {
    // Stored before the overlay opens; inputBarSendBtnPress posts the comment for this id.
    taskIdStingComment_ = answerId;
    // Any overlay already open is closed first, so at most one shows.
    closeComment();
    auto weak = weakSelf<PomavDetailsViewController>();
    auto parts = KWCommentOverlay::show(
        *view(), weak, "",
        [weak] {
            if (auto self = weak.lock())
                self->closeComment();
        },
        kCommentBarAboveBottom);
    // Starts the field with the answer's existing comment.
    parts.bar->textField()->setText(comment);
    allView_ = parts.overlay;
    inputBarT_ = parts.bar;
}

void PomavDetailsViewController::closeComment() {
    KWCommentOverlay::close(allView_, inputBarT_);
}

void PomavDetailsViewController::inputBarSendBtnPress(KWInputBar&, Button&, const std::string& text) {
    // The overlay closes whether or not anything is sent; an answer without an id sends nothing.
    const std::string answerId = taskIdStingComment_;
    closeComment();
    if (answerId.empty())
        return;
    post(kCommentEndpoint, {{"UserID", KWSession::account()}, {"ID", answerId}, {"Content", text}, {"Sign", "1"}},
         kCommentTag,
         [](PomavDetailsViewController& self, const std::optional<Json>& reply) { self.actionAnswered(reply); });
}

void PomavDetailsViewController::askDeleteAnswer(const std::string& answerId) {
    if (answerId.empty())
        return;
    auto alert =
        std::make_shared<AlertView>(kAskTitle, kAskAnswer, weakSelf<PomavDetailsViewController>(),
                                    std::optional<std::string>(kCancelTitle), std::vector<std::string>{kConfirmTitle});
    alert->setTag(kDeleteAnswerAlertTag);
    // Keyed by the alert's address, so each open alert keeps the answer its row showed at the tap.
    deleteAlerts_[alert.get()] = answerId;
    alert->show();
}

void PomavDetailsViewController::deleteTask() {
    // Also refused while no id is known or after a deletion succeeded.
    if (ts().empty() || deleting_)
        return;
    auto alert =
        std::make_shared<AlertView>(kAskTitle, kAskTask, weakSelf<PomavDetailsViewController>(),
                                    std::optional<std::string>(kCancelTitle), std::vector<std::string>{kConfirmTitle});
    alert->setTag(kDeleteTaskAlertTag);
    alert->show();
}

void PomavDetailsViewController::alertViewClickedButtonAtIndex(AlertView& alert, int index) {
    std::optional<std::string> answerId;
    // The entry is removed on any button, Cancel included, so a closed alert leaves nothing
    // behind.
    if (auto found = deleteAlerts_.find(&alert); found != deleteAlerts_.end()) {
        answerId = found->second;
        deleteAlerts_.erase(found);
    }
    if (alert.buttonTitleAtIndex(index) != kConfirmTitle)
        return;
    // The answer branch needs the entry taken above. The task branch checks the id and deleting_
    // again, since a reply could have changed them while the alert was open.
    if (alert.tag() == kDeleteAnswerAlertTag && answerId) {
        waiting_ = showHUD(kDeleting);
        post(kDeleteAnswerEndpoint, {{"UserID", KWSession::account()}, {"TaskFileID", *answerId}, {"Sign", "1"}},
             kDeleteAnswerTag, [](PomavDetailsViewController& self, const std::optional<Json>& reply) {
                 // On success the waiting HUD gives way to a success HUD before the reload. Any
                 // other reply, or none, goes to actionAnswered, which reloads only when a reply
                 // came.
                 if (reply && KWRequest::isSuccess(*reply, kStateRule)) {
                     self.removeHUD(self.waiting_.lock());
                     self.showSuccessHUD(kDeleted);
                     self.requestParticipants();
                     return;
                 }
                 self.actionAnswered(reply);
             });
    } else if (alert.tag() == kDeleteTaskAlertTag && !ts().empty() && !deleting_) {
        waiting_ = showHUD(kDeleting);
        post(kDeleteTaskEndpoint, {{"UserID", KWSession::account()}, {"ID", ts()}, {"Sign", "1"}}, kDeleteTaskTag,
             [](PomavDetailsViewController& self, const std::optional<Json>& reply) { self.taskDeleted(reply); });
    }
}

void PomavDetailsViewController::taskDeleted(const std::optional<Json>& reply) {
    removeHUD(waiting_.lock());
    if (!reply || !KWRequest::isSuccess(*reply, kStateRule))
        return;
    // Set before updateActions, so both buttons are disabled and deleteTask and the alert handler
    // refuse another deletion.
    deleting_ = true;
    updateActions();
    // The HUD shows for a second, the screen goes a second later.
    if (auto hud = showSuccessHUD(kDeleted))
        hud->hide(true, kDeletedHUDSeconds);
    // Held in leave_, so isLeaving reports the wait. The weak capture means a screen freed in the
    // meantime is not touched.
    leave_ = ScopedTimer(
        Context::current().runLoop().postDelayed(kPopDelay, [weak = weakSelf<PomavDetailsViewController>()] {
            if (auto self = weak.lock())
                self->leave();
        }));
}

// Leaves only from its own stack, taking what was pushed over it too.
void PomavDetailsViewController::leave() {
    // With a stack of [A, self, C], the code pops back to A, removing C as well. When self is on
    // top, it is popped. When self is first but not on top, nothing happens.
    auto nav = navigationController();
    if (!nav)
        return;
    const auto& stack = nav->viewControllers();
    auto at = std::find_if(stack.begin(), stack.end(), [this](const auto& screen) { return screen.get() == this; });
    if (at == stack.end())
        return;
    if (at + 1 == stack.end())
        nav->popViewControllerAnimated(true);
    else if (at != stack.begin())
        nav->popToViewController(*(at - 1), true);
}
