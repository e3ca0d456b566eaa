/*
 * Shows one homework: requestTask loads it, and taskArrived fills the header, the class drop-down
 * and the role-specific buttons, then asks for the answers. answersArrived rebuilds one AnswerView
 * card per answer and indexes the cards by class and user in muDic_. recount and layoutAnswers
 * then derive the participant count, the runs of one user's cards, the add-answer row and the
 * action bar from cards_, muStr_ (the chosen class), total_ and send_. Actions on a card (like,
 * comment, delete) post requests whose replies find the card again by answer id, update it and lay
 * the list out again.
 */
#include "homework/DetailViewController.h"

#include "homework/AnswerView.h"
#include "homework/AttachmentView.h"
#include "homework/DetailAnswerSources.h"
#include "homework/DetailClassDropDown.h"
#include "homework/KWHomeWorkCellParts.h"
#include "homework/KWTaskText.h"
#include "homework/PomavDetailsExamineViewController.h"
#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/core/TextParts.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PullRefreshView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Window.h"
#include "services/KWNotificationNames.h"
#include "services/KWSession.h"
#include "services/KWSettingsKeys.h"
#include "ui/HUDHelper.h"
#include "ui/KWAnswerPlayer.h"
#include "ui/KWAnswerTimeLabel.h"
#include "ui/KWCommentOverlay.h"
#include "ui/KWPhotoViewer.h"
#include "ui/KWScreenRegistry.h"

#include <fmt/format.h>

#include <algorithm>
#include <unordered_set>

using namespace platform;

namespace {

constexpr double kWidth = 320;
constexpr double kShortHeight = 416;
constexpr double kTallHeight = 504;
constexpr double kContentGap = 10;
constexpr double kStripGap = 10;
constexpr double kRunGap = 20;
constexpr double kAddRowHeight = 50;
constexpr double kListGap = 7;
// This is passed to the photo viewer as its save lift.
constexpr double kPhotoSaveLift = 64;
// This is subtracted from the root view's height to give the drop-down's table room.
constexpr double kNavigationRoom = 64;

Settings& settings() {
    return Context::current().settings();
}

// Maps a 0–255 level onto the 0–1 white scale; for example, 245 becomes about 0.96.
Color grey(int level, double alpha = 1) {
    return Color::white(level / 255.0, alpha);
}

// The kind's icon of the homework's header.
const char* typeIconOf(int type) {
    // Type 21 gets the picture icon and type 22 the audio icon; every other type falls back to the
    // third icon.
    if (type == 21)
        return "SY_home_picture.png";
    if (type == 22)
        return "SY_home_audio.png";
    return "SY_home_vedio.png";
}

void addTap(View& view, std::function<void()> action) {
    // Interaction is switched on so that the recognizer receives touches whatever the view's
    // default is.
    view.setUserInteractionEnabled(true);
    view.addGestureRecognizer(
        std::make_shared<TapGestureRecognizer>([action = std::move(action)](TapGestureRecognizer&) { action(); }));
}

} // namespace

DetailViewController::DetailViewController() = default;

DetailViewController::~DetailViewController() {
    // The viewer was added to the key window rather than to this screen's view, so it would
    // outlive the screen unless it is removed here.
    if (auto viewer = photoViewer_.lock())
        viewer->removeFromSuperview();
}

bool DetailViewController::isTeacher() const {
    // A user type of "2" in settings marks a teacher; every other value, including a missing one,
    // counts as a student.
    return settings().string(KWUserTypeKey) == "2";
}

double DetailViewController::visibleHeight() const {
    return DeviceProfile::current().isTallScreen() ? kTallHeight : kShortHeight;
}

const Json& DetailViewController::task() const {
    return json::object(taskinfo_, "taskinfo");
}

void DetailViewController::viewDidLoad() {
    UIViewControllerExtend::viewDidLoad();
    setNavigationBarEdit();
    setLeftBarButton("", "", &DetailViewController::back, "");
    if (!isTeacher()) {
        // A student's own class; an account without classes has none.
        const Json session = settings().value(KWUserDicKey);
        const Json& classes = json::array(session, "myclass");
        // Only students get a class. layoutAnswers allows the action bar for one filtered class
        // only when that class is this one, so for teachers and students without classes it never
        // appears under a filter.
        studentClass_ = classes.empty() ? "" : json::text(classes[0], "name");
    }
    // The views must exist before requestTask, because its reply writes into them.
    buildViews();
    observeNotifications();
    requestTask();
}

// --- views ---

void DetailViewController::buildViews() {
    auto root = view();
    const double m = visibleHeight();
    auto weak = weakSelf<DetailViewController>();

    titleButton_ = std::make_shared<Button>(ButtonType::Custom, Rect{0, 0, 100, 44});
    titleButton_->setTitle(kAllClasses);
    titleButton_->setTitleColor(grey(205));
    // The title button toggles the drop-down; the drop-down then reports a chosen row through
    // chooseClass.
    titleButton_->addAction(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto self = weak.lock())
            self->dropDown_->toggle();
    });
    navigationItem()->setTitleView(titleButton_);

    mainView_ = std::make_shared<View>(Rect{0, 0, kWidth, m});
    mainView_->setBackgroundColor(Color::lightGray());
    root->addSubview(mainView_);
    topView_ = std::make_shared<View>(Rect{0, 0, kWidth, m});
    topView_->setBackgroundColor(grey(242));
    mainView_->addSubview(topView_);

    // The page leaves room for the action bar at the bottom; layoutAnswers resizes it when the bar
    // is hidden.
    page_ = std::make_shared<ScrollView>(Rect{0, 0, kWidth, m - kActionBarHeight});
    page_->setBackgroundColor(grey(245));
    page_->setAlwaysBounceVertical(true);
    // The scroll delegate drives the back-to-top strip.
    page_->setDelegate(weak);
    // The page stays hidden until a valid, undeleted homework has arrived.
    page_->setHidden(true);
    topView_->addSubview(page_);
    // Pulling down reloads only the answers, not the homework.
    PullRefreshView::attach(*page_, PullRefreshView::Edge::Top, [weak] {
        if (auto self = weak.lock())
            self->requestAnswers();
    });
    buildHeader();
    // Placed below the header with a 7-point gap. layoutHeader moves it whenever the header's
    // height changes, and the null check there covers buildHeader's call, which runs before this
    // list exists.
    answerList_ = std::make_shared<View>(Rect{0, header_->frame().maxY() + kListGap, kWidth, 0});
    answerList_->setBackgroundColor(Color::clear());
    page_->addSubview(answerList_);

    buildActionBar();
    buildBackToTop();

    // The overlay spans the whole screen height, not only the visible page.
    const double screenHeight = DeviceProfile::current().isTallScreen() ? 568 : 480;
    dropDown_ = DetailClassDropDown::create({0, 0, kWidth, screenHeight}, root->bounds().height() - kNavigationRoom);
    dropDown_->onChoose = [weak](const std::string& row) {
        if (auto self = weak.lock())
            self->chooseClass(row);
    };
    // Added last so that it lies above every other subview of the root, including the back-to-top
    // strip.
    root->addSubview(dropDown_);
}

void DetailViewController::buildHeader() {
    auto weak = weakSelf<DetailViewController>();
    header_ = std::make_shared<View>(Rect{0, 0, kWidth, 0});
    header_->setBackgroundColor(grey(245));
    page_->addSubview(header_);
    typeIcon_ = std::make_shared<ImageView>(Rect{10, 10, 45, 45});
    header_->addSubview(typeIcon_);
    contentLabel_ = KWHomeWorkCellParts::label({65, 10, 245, 0}, 16, grey(49));
    contentLabel_->setNumberOfLines(0);
    contentLabel_->setLineBreakMode(LineBreakMode::CharWrap);
    header_->addSubview(contentLabel_);
    strip_ = std::make_shared<ScrollView>(Rect{65, 0, 229, AttachmentView::kSide});
    strip_->setBackgroundColor(grey(245));
    strip_->setHidden(true);
    header_->addSubview(strip_);
    timeLine_ = KWHomeWorkCellParts::label({62, 0, 150, 18}, 15, grey(208));
    header_->addSubview(timeLine_);
    deleteButton_ = std::make_shared<Button>(ButtonType::Custom, Rect{kWidth - 60, 0, 50, 18});
    deleteButton_->setTitle("删除");
    deleteButton_->titleLabel()->setFont(Font::system(15));
    deleteButton_->setTitleColor(grey(200));
    deleteButton_->setHidden(true);
    deleteButton_->addAction(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto self = weak.lock())
            self->deleteTask();
    });
    header_->addSubview(deleteButton_);
    separator_ = std::make_shared<View>(Rect{10, 0, kWidth - 20, 1});
    separator_->setBackgroundColor(grey(204));
    header_->addSubview(separator_);
    participantLabel_ = KWHomeWorkCellParts::label({0, 0, 64, 16}, 14, Color::black());
    participantLabel_->setTextAlignment(TextAlignment::Center);
    participantLabel_->setBackgroundColor(grey(245));
    participantLabel_->setText("0人参与");
    header_->addSubview(participantLabel_);
    // The first layout runs with empty text and a hidden strip; taskArrived lays the header out
    // again once the content is known.
    layoutHeader();
}

void DetailViewController::layoutHeader() {
    // Text height comes from measuring with the label's width (245) and character wrapping, which
    // matches the label's own settings.
    const Size text = TextMetrics::measure(contentLabel_->text(), contentLabel_->font(), contentLabel_->frame().width(),
                                           LineBreakMode::CharWrap);
    Rect content = contentLabel_->frame();
    content.size.height = text.height;
    contentLabel_->setFrame(content);
    // Example: a text height of 40 ends the content at 50 and the icon at 55, so y becomes 65.
    // With the strip hidden, the time row sits at 65 and the separator at 65+18+24=107. The
    // 16-point participant label is centred at 107.5 and ends at 115.5, so the header is 115.5
    // high and the list starts at 122.5.
    double y = std::max(content.maxY(), typeIcon_->frame().maxY()) + kContentGap;
    if (!strip_->isHidden()) {
        strip_->setFrame({65, y, 229, AttachmentView::kSide});
        y = strip_->frame().maxY() + kStripGap;
    }
    timeLine_->setFrame({62, y, 150, 18});
    deleteButton_->setFrame({header_->frame().width() - 60, y, 50, 18});
    separator_->setFrame({10, timeLine_->frame().maxY() + 24, header_->frame().width() - 20, 1});
    participantLabel_->setCenter({header_->frame().width() / 2, separator_->frame().midY()});
    Rect block = header_->frame();
    block.size.height = participantLabel_->frame().maxY();
    header_->setFrame(block);
    // Null during buildHeader's first call, because the answer list is created after the header.
    if (answerList_) {
        Rect list = answerList_->frame();
        list.origin.y = block.maxY() + kListGap;
        answerList_->setFrame(list);
    }
}

void DetailViewController::buildActionBar() {
    auto weak = weakSelf<DetailViewController>();
    const double m = visibleHeight();
    actionBar_ = std::make_shared<View>(Rect{0, m - kActionBarHeight, kWidth, kActionBarHeight});
    actionBar_->setBackgroundColor(grey(51));
    mainView_->addSubview(actionBar_);
    // The review and answer buttons share one frame; taskArrived shows exactly one of them
    // according to the user's role.
    reviewButton_ = std::make_shared<Button>(ButtonType::Custom, Rect{77, 7, 165, 35});
    reviewButton_->setBackgroundImage(Image::named("examine1.png"));
    reviewButton_->setImage(Image::named("examine2.png"), ControlState::Selected);
    reviewButton_->setHidden(true);
    reviewButton_->addAction(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto self = weak.lock())
            self->openReview();
    });
    actionBar_->addSubview(reviewButton_);
    answerButton_ = std::make_shared<Button>(ButtonType::Custom, Rect{77, 7, 165, 35});
    answerButton_->setBackgroundImage(Image::named("uploading1.png"));
    answerButton_->setImage(Image::named("uploading2.png"), ControlState::Selected);
    answerButton_->addAction(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto self = weak.lock())
            self->startAnswer();
    });
    actionBar_->addSubview(answerButton_);
}

void DetailViewController::buildBackToTop() {
    // The strip is added to the root view, not to the page, so it stays in place while the page
    // scrolls.
    backToTop_ = std::make_shared<View>(Rect{60, 0, 200, 38});
    backToTop_->setBackgroundColor(Color::black().withAlpha(0.2));
    backToTop_->setHidden(true);
    auto label = KWHomeWorkCellParts::label({60, 9, 100, 20}, 17, Color::white());
    label->setText(kBackToTopText);
    auto weak = weakSelf<DetailViewController>();
    addTap(*label, [weak] {
        if (auto self = weak.lock())
            self->scrollToTop();
    });
    backToTop_->addSubview(label);
    view()->addSubview(backToTop_);
}

std::shared_ptr<View> DetailViewController::makeAddTaskView() {
    // The row is created lazily by layoutAnswers and reused on every later layout.
    auto row = std::make_shared<View>(Rect{70, 0, 240, kAddRowHeight});
    row->setBackgroundColor(Color::white());
    auto cover = std::make_shared<Button>(ButtonType::Custom, row->bounds());
    cover->setBackgroundColor(Color::clear());
    // The text lies on the button, so a touch on it is the button's.
    auto label = KWHomeWorkCellParts::label({10, 5, 220, 30}, 15, Color::white());
    label->setBackgroundColor(Color::fromRGB255(136, 212, 88));
    label->setText(kAddMoreText);
    cover->addSubview(label);
    cover->addAction(ControlEvent::TouchUpInside, [weak = weakSelf<DetailViewController>()](Control&) {
        if (auto self = weak.lock())
            self->startAnswer();
    });
    row->addSubview(cover);
    return row;
}

void DetailViewController::observeNotifications() {
    auto weak = weakSelf<DetailViewController>();
    // The observation tokens are kept in observations_ for the controller's lifetime. Each such
    // notification reloads the answers.
    observations_.push_back(
        Context::current().notifications().observe(KWConverterAddedNotification, [weak](const Notification&) {
            if (auto self = weak.lock())
                self->requestAnswers();
        }));
}

void DetailViewController::back() {
    if (auto nav = navigationController())
        nav->popViewControllerAnimated(true);
}

void DetailViewController::scrollViewDidScroll(ScrollView& scrollView) {
    if (&scrollView == page_.get())
        backToTop_->setHidden(scrollView.contentOffset().y == 0);
}

void DetailViewController::scrollToTop() {
    page_->setContentOffset({0, 0}, true);
}

// --- the homework ---

void DetailViewController::requestTask() {
    auto request = KWRequest::post(KWRequest::mainApi(kDetailEndpoint),
                                   {{"userID", KWSession::account()}, {"TaskID", taskid_}, {"Sign", "1"}}, kDetailTag,
                                   KWRequest::kListTimeOut);
    // The reply reaches requestFinished, which picks the handler by the tag kDetailTag.
    startRequest<DetailViewController>(request);
}

void DetailViewController::requestFinished(FormRequest& request) {
    if (request.tag() == kDetailTag) {
        taskArrived(KWRequest::replyObject(request));
    } else if (request.tag() == kDeleteTaskTag) {
        auto reply = KWRequest::replyObject(request);
        // A failed or unsuccessful deletion reply leaves the screen unchanged.
        if (!reply || !KWRequest::isSuccess(*reply, kStateRule))
            return;
        // Nothing more of this screen's requests matters once the homework is gone.
        requests().cancelAll();
        // The notification is posted before popping, so observers learn of the deletion while this
        // screen is still on the stack.
        Context::current().notifications().post(kDeletedTaskNotification);
        back();
    }
}

void DetailViewController::requestFailed(FormRequest&) {
    // The homework or its deletion did not get through: the screen stays as it is.
}

void DetailViewController::taskArrived(const std::optional<Json>& reply) {
    // A missing or unsuccessful reply shows an alert and leaves the page hidden.
    if (!reply || !KWRequest::isSuccess(*reply, kStateRule)) {
        showAlert(kLoadFailed);
        return;
    }
    taskinfo_ = *reply;
    const Json& t = task();
    // A deleted homework shows an error. taskLoaded_ stays false, so startAnswer does nothing and
    // the page remains hidden.
    if (json::intValue(t, "state") == kDeletedTaskState) {
        HUDHelper::showError(kTaskDeleted);
        return;
    }
    taskLoaded_ = true;
    contentLabel_->setText(json::text(t, "content"));
    // "MM-dd HH:mm" of "yyyy-MM-dd HH:mm:ss", then the publisher.
    timeLine_->setText(
        fmt::format("{}   {}", KWTaskText::characters(json::text(t, "time"), 5, 16), json::text(t, "realname")));
    // The all-classes entry is put first, then the homework's comma-separated classes; for
    // example, "A,B" gives the rows all-classes, A, B.
    listArr_ = TextParts::split(std::string(kAllClasses) + "," + json::text(t, "gradeclassname"), ',');
    dropDown_->setRows(listArr_);
    const int type = json::intValue(t, "type");
    typeIcon_->setImage(Image::named(typeIconOf(type)));
    // The audio player is created only for type 22, and only once across reloads.
    if (type == 22 && !audioTool_)
        audioTool_ = KWAnswerPlayer::make();

    const bool teacher = isTeacher();
    reviewButton_->setHidden(!teacher);
    // Only the publisher may delete the homework, not every teacher of its classes.
    const std::string publisher = json::text(t, "userid");
    // Only a teacher whose account equals the non-empty publisher id sees the delete button.
    deleteButton_->setHidden(!teacher || publisher.empty() || publisher != KWSession::account());
    answerButton_->setHidden(teacher);

    // Attachments must be filled before layoutHeader, which reads the strip's hidden state to
    // decide where the time row goes.
    fillAttachments();
    layoutHeader();
    page_->setHidden(false);
    // Answers are requested only now, because that request sends the publisher id taken from the
    // homework.
    requestAnswers();
}

void DetailViewController::fillAttachments() {
    // The previous thumbnails are passed in and the returned ones replace them. openAttachment
    // reads this list to find a tapped picture's position.
    attachments_ =
        AttachmentView::fillStrip(*strip_, json::array(taskinfo_, "attachments"), AttachmentView::kSide, attachments_,
                                  [weak = weakSelf<DetailViewController>()](const AttachmentView& tapped) {
                                      if (auto self = weak.lock())
                                          self->openAttachment(tapped);
                                  });
}

// --- the answers ---

void DetailViewController::requestAnswers() {
    auto request = KWRequest::post(KWRequest::mainApi(kAnswersEndpoint),
                                   {{"userID", KWSession::account()},
                                    {"TaskID", taskid_},
                                    {"Sign", "1"},
                                    {"TaskUserID", json::text(task(), "userid")}},
                                   kDetailTag, KWRequest::kListTimeOut);
    // On success answersArrived rebuilds the list. On failure only the refresh indicator stops,
    // and the existing cards stay.
    startRequest<DetailViewController>(
        request,
        [](DetailViewController& self, FormRequest& done) {
            self.answersArrived(KWRequest::replyObject(done, kAnswersList));
        },
        [](DetailViewController& self, FormRequest&) { self.endRefreshing(); });
}

void DetailViewController::endRefreshing() {
    if (auto header = PullRefreshView::find(*page_, PullRefreshView::Edge::Top))
        header->endRefreshing();
}

void DetailViewController::answersArrived(const std::optional<Json>& reply) {
    static const Json kNone = Json::array();
    // A missing reply counts as no answers, so every existing card is cleared.
    const Json& records = reply ? json::array(*reply, "usertasks") : kNone;
    // Every old card is removed from the list before new cards are made; muDic_ is emptied with
    // them.
    answerList_->removeSubviews(std::vector<std::shared_ptr<View>>(cards_.begin(), cards_.end()));
    cards_.clear();
    muDic_.clear();

    const std::string me = KWSession::account();
    std::vector<const Json*> ordered;
    // The user's own answers first, then the others, each in the reply's order.
    for (const auto& record : records)
        if (record.is_object() && !me.empty() && json::text(record, "userid") == me)
            ordered.push_back(&record);
    for (const auto& record : records)
        if (record.is_object() && (me.empty() || json::text(record, "userid") != me))
            ordered.push_back(&record);
    for (const Json* record : ordered) {
        auto card = makeCard(*record);
        answerList_->addSubview(card);
        cards_.push_back(card);
        // Indexed by class name, then by user, so layoutAnswers can count a class's distinct users
        // and collect its cards.
        muDic_[json::text(*record, "gradeclassname")][card->userId()].push_back(card);
    }
    recount();

    // Playback goes on in the card that shows the playing answer now.
    if (audioTool_ && !playingUrl_.empty()) {
        std::shared_ptr<ImageView> picture;
        for (const auto& card : cards_)
            if (json::text(card->dic1(), "bigurl") == playingUrl_) {
                picture = card->typeView();
                break;
            }
        playView_ = picture;
        audioTool_->rebindToCard(picture);
    }
    layoutAnswers();
    endRefreshing();
}

std::shared_ptr<AnswerView> DetailViewController::makeCard(const Json& record) {
    auto card = std::make_shared<AnswerView>();
    card->takeAnswerView(record, task());
    card->setUserId(json::text(record, "userid"));
    auto weak = weakSelf<DetailViewController>();
    std::weak_ptr<AnswerView> weakCard = card;
    // wire turns a member function into a no-argument action that runs only while both the
    // controller and the card are alive. Holding weak pointers means the card's buttons do not
    // keep either one alive.
    auto wire = [weak, weakCard](void (DetailViewController::*action)(AnswerView&)) {
        return [weak, weakCard, action] {
            auto self = weak.lock();
            auto tapped = weakCard.lock();
            if (self && tapped)
                ((*self).*action)(*tapped);
        };
    };
    addTap(*card->sizeView(), wire(&DetailViewController::openAnswer));
    auto onTouch = [](const std::shared_ptr<Button>& button, std::function<void()> action) {
        button->addAction(ControlEvent::TouchUpInside, [action = std::move(action)](Control&) { action(); });
    };
    onTouch(card->del(), wire(&DetailViewController::askDeleteAnswer));
    onTouch(card->commentButton(), wire(&DetailViewController::startComment));
    // Support and cancel share one handler through like, with true and false.
    onTouch(card->supportButton(), [weak, weakCard] {
        auto self = weak.lock();
        auto tapped = weakCard.lock();
        if (self && tapped)
            self->like(*tapped, true);
    });
    onTouch(card->cancelButton(), [weak, weakCard] {
        auto self = weak.lock();
        auto tapped = weakCard.lock();
        if (self && tapped)
            self->like(*tapped, false);
    });
    return card;
}

std::shared_ptr<AnswerView> DetailViewController::cardOfAnswer(const std::string& answerId) const {
    // An empty id never matches, so cards without an answer id are never found.
    if (answerId.empty())
        return nullptr;
    for (const auto& card : cards_)
        if (card->answerId() == answerId)
            return card;
    return nullptr;
}

void DetailViewController::chooseClass(const std::string& name) {
    titleButton_->setTitle(name);
    // The all-classes row maps to an empty filter, which shows every card.
    muStr_ = name == kAllClasses ? "" : name;
    layoutAnswers();
}

void DetailViewController::layoutAnswers() {
    const std::string me = KWSession::account();
    // Without a filter the bar may show. With a filter it may show only for the student's own
    // class.
    bool barAllowed = muStr_.empty();
    std::unordered_set<const AnswerView*> candidates;
    if (muStr_.empty()) {
        // Without a filter, the count is total_ from recount, which counts runs. With a filter,
        // the count is the number of distinct users under that class in muDic_.
        participantLabel_->setText(fmt::format("{}人参与", total_));
    } else {
        auto found = muDic_.find(muStr_);
        participantLabel_->setText(fmt::format("{}人参与", found == muDic_.end() ? 0 : found->second.size()));
        if (found != muDic_.end())
            for (const auto& [user, userCards] : found->second)
                for (const auto& card : userCards)
                    candidates.insert(card.get());
        barAllowed = !studentClass_.empty() && muStr_ == studentClass_;
    }
    // An empty filter admits every card; otherwise only cards indexed under the chosen class are
    // shown.
    auto isCandidate = [&](const AnswerView* card) { return muStr_.empty() || candidates.contains(card); };

    double y = 0;
    // answerId_ holds the user id of the current run while the cards are placed, not an answer id.
    answerId_.clear();
    bool addRowPlaced = false;
    auto placeAddRow = [&] {
        if (!addTaskView_) {
            addTaskView_ = makeAddTaskView();
            answerList_->addSubview(addTaskView_);
        }
        addTaskView_->setFrame({70, y, 240, kAddRowHeight});
        y += kAddRowHeight;
        addRowPlaced = true;
    };
    bool runStarted = false;
    for (const auto& card : cards_) {
        if (!isCandidate(card.get())) {
            card->setHidden(true);
            continue;
        }
        card->setHidden(false);
        // A visible card continues a run when its user matches the previous visible card's user;
        // such cards hide their avatar and name.
        const bool continues = runStarted && card->userId() == answerId_;
        card->imv()->setHidden(continues);
        card->nameLab()->setHidden(continues);
        if (!continues) {
            // The add-answer row goes right after a run of the user's own cards. Example: visible
            // cards me(100), me(80), B(90) are placed at 20–120 and 120–200. The add row then
            // takes 200–250, and B takes 270–360, so the list is 360 high.
            if (runStarted && !me.empty() && answerId_ == me)
                placeAddRow();
            answerId_ = card->userId();
            runStarted = true;
            y += kRunGap;
        }
        Rect frame = card->frame();
        card->setFrame({0, y, frame.width(), frame.height()});
        y += frame.height();
    }
    // This covers the case where the user's run is the last one in the list.
    if (runStarted && !me.empty() && answerId_ == me)
        placeAddRow();

    Rect list = answerList_->frame();
    list.size.height = y;
    answerList_->setFrame(list);
    const double m = visibleHeight();
    // When the add row is shown, the action bar is hidden and the page takes the full height.
    if (addRowPlaced) {
        addTaskView_->setHidden(false);
        answerList_->bringSubviewToFront(addTaskView_.get());
        actionBar_->setHidden(true);
        page_->setFrame({0, 0, kWidth, m});
    } else {
        if (addTaskView_)
            addTaskView_->setHidden(true);
        // The bar shows only if the user has not answered yet and the filter allows it.
        const bool barShows = !send_ && barAllowed;
        actionBar_->setHidden(!barShows);
        page_->setFrame({0, 0, kWidth, barShows ? m - kActionBarHeight : m});
    }
    // The bar is brought to the front so that the page, when resized under it, never covers it.
    mainView_->bringSubviewToFront(actionBar_.get());
    // Always taller than the page, so that the pull-down works.
    const double content = std::max(list.maxY(), page_->frame().height() + 1);
    page_->setContentSize({kWidth, content});
}

// --- opening attachments and answers ---

void DetailViewController::openAttachment(const AttachmentView& attachment) {
    const Json& record = attachment.attachment();
    const std::string filetype = json::text(record, "filetype");
    // Every type other than "21" opens the preview screen instead of the photo viewer.
    if (filetype != "21") {
        openPreview(json::text(record, "bigurl"), filetype);
        return;
    }
    std::vector<KWPhotoViewer::Picture> pictures;
    int index = 0;
    // Only pictures go into the viewer, in strip order. Example: [picture, audio, picture(tapped)]
    // gives two pictures and index 1.
    for (const auto& thumbnail : attachments_) {
        const Json& each = thumbnail->attachment();
        if (json::text(each, "filetype") != "21")
            continue;
        if (thumbnail.get() == &attachment)
            index = int(pictures.size());
        pictures.push_back({json::text(each, "smallurl"), json::text(each, "bigurl")});
    }
    // Any earlier viewer is removed first, so at most one viewer is ever tracked.
    if (auto old = photoViewer_.lock())
        old->removeFromSuperview();
    auto root = view();
    auto viewer = KWPhotoViewer::make(root->frame(), pictures, index, kPhotoSaveLift);
    auto window = Application::shared().keyWindow();
    // Without a viewer or a key window, nothing is shown and photoViewer_ keeps its old, now
    // removed, value.
    if (!viewer || !window)
        return;
    window->addSubview(viewer);
    photoViewer_ = viewer;
}

void DetailViewController::openAnswer(AnswerView& card) {
    const std::string url = json::text(card.dic1(), "bigurl");
    const std::string type = json::text(task(), "type");
    if (type != "22") {
        openPreview(url, type);
        return;
    }
    if (!audioTool_)
        return;
    auto picture = card.typeView();
    // Tapping the picture that is playing pauses playback instead of restarting it.
    if (picture->isAnimating()) {
        audioTool_->pausePlay();
        return;
    }
    auto playing = playView_.lock();
    // Another card's playback animation is stopped, along with its count-up label, before the new
    // answer starts.
    if (playing && playing != picture) {
        playing->stopAnimating();
        // The count-up label of that card, two views above its picture.
        auto bar = playing->superview();
        auto panel = bar ? bar->superview() : nullptr;
        // The label is looked up by KWAnswerTimeLabel::kTag on the panel that holds the picture's
        // parent.
        if (auto label = panel
                             ? std::dynamic_pointer_cast<KWAnswerTimeLabel>(panel->viewWithTag(KWAnswerTimeLabel::kTag))
                             : nullptr)
            label->stop();
    }
    // playView_ and playingUrl_ let answersArrived find this answer's card again after a reload.
    playView_ = picture;
    playingUrl_ = url;
    audioTool_->setUserId(url, picture);
}

void DetailViewController::openPreview(const std::string& url, const std::string& type) {
    // Saving is offered only to teachers, and only for type 21.
    const Json properties = {{"save", isTeacher() && type == "21"},
                             {"taskType", type},
                             {"mp3Path", url},
                             {"userUid", json::text(task(), "userid")}};
    push("PomavDetailPreviewViewController", properties);
}

void DetailViewController::push(const std::string& className, const Json& properties) {
    // An unknown class name produces no screen, so nothing is pushed.
    if (auto screen = KWScreenRegistry::shareInstance()->make(className, properties))
        show(screen, true);
}

void DetailViewController::show(const std::shared_ptr<ViewController>& screen, bool animated) {
    auto nav = navigationController();
    // Without a navigation controller, the screen is dropped.
    if (!nav)
        return;
    screen->setHidesBottomBarWhenPushed(true);
    screen->view()->setBackgroundColor(Color::white());
    nav->pushViewController(screen, animated);
}

// --- the teacher's actions ---

void DetailViewController::deleteTask() {
    auto alert =
        std::make_shared<AlertView>(kDeleteTitle, kDeleteQuestion, weakSelf<DetailViewController>(),
                                    std::optional<std::string>(kCancelTitle), std::vector<std::string>{kConfirmTitle});
    // The tag lets alertViewClickedButtonAtIndex tell this alert apart from the answer-deletion
    // alerts.
    alert->setTag(kDeleteTaskTag);
    alert->show();
}

void DetailViewController::openReview() {
    // Passes the screen's button tag, the homework, the shown content text, GraClass_ and dic_ to
    // the review screen's opener.
    push("PomavDetailsExamineViewController", PomavDetailsExamineViewController::openerProperties(
                                                  buttonTag_, task(), contentLabel_->text(), GraClass_, dic_));
}

void DetailViewController::alertViewClickedButtonAtIndex(AlertView& alert, int index) {
    std::optional<std::string> answerId;
    // The entry is erased for every button, cancel included, so deleteAlerts_ never keeps alerts
    // that have closed.
    if (auto found = deleteAlerts_.find(&alert); found != deleteAlerts_.end()) {
        answerId = found->second;
        deleteAlerts_.erase(found);
    }
    // The choice is judged by the button's title, not by its index.
    if (alert.buttonTitleAtIndex(index) != kConfirmTitle)
        return;
    if (alert.tag() == kDeleteTaskTag) {
        auto request =
            KWRequest::post(KWRequest::mainApi(kDeleteTaskEndpoint),
                            {{"UserID", KWSession::account()}, {"ID", json::text(task(), "taskid")}, {"Sign", "1"}},
                            kDeleteTaskTag, KWRequest::kListTimeOut);
        startRequest<DetailViewController>(request);
    } else if (alert.tag() == kDeleteAnswerTag && answerId) {
        sendDeleteAnswer(*answerId);
    }
}

// --- the student's answer ---

void DetailViewController::startAnswer() {
    // Ignored until a valid, undeleted homework has loaded.
    if (!taskLoaded_)
        return;
    const Json& t = task();
    // Stores publisher, task id and account joined by "|", for example "u1|t9|me", and
    // synchronizes the settings before the answer sources are offered.
    settings().set(KWTaskIdKey,
                   fmt::format("{}|{}|{}", json::text(t, "userid"), json::text(t, "taskid"), KWSession::account()));
    settings().synchronize();
    if (!sources_)
        sources_ = std::make_shared<DetailAnswerSources>(
            [weak = weakSelf<DetailViewController>()](const std::shared_ptr<ViewController>& screen, bool animated) {
                if (auto self = weak.lock())
                    self->show(screen, animated);
            });
    sources_->offer(buttonTag_);
}

// --- answer actions: like, comment, delete ---

void DetailViewController::post(const char* endpoint, const FormRequest::Fields& fields, int tag,
                                ReplyHandler onReply) {
    // Every card action goes through here; onReply receives the parsed reply, or nothing when
    // there is none.
    startRequest<DetailViewController>(
        KWRequest::post(KWRequest::mainApi(endpoint), fields, tag, KWRequest::kListTimeOut), std::move(onReply));
}

void DetailViewController::like(AnswerView& card, bool like) {
    const std::string answerId = card.answerId();
    if (answerId.empty())
        return;
    const std::string account = KWSession::account();
    // The like and unlike forms differ only in OPT, which is "1" for like and "2" for unlike.
    const FormRequest::Fields fields =
        like ? FormRequest::Fields{{"UserID", account},
                                   {"Type", "2"},
                                   {"OPT", "1"},
                                   {"Sign", "1"},
                                   {"RelationID", answerId}}
             : FormRequest::Fields{
                   {"UserID", account}, {"Type", "2"}, {"RelationID", answerId}, {"OPT", "2"}, {"Sign", "1"}};
    post(kSupportEndpoint, fields, like ? kLikeTag : kUnlikeTag,
         [answerId, like](DetailViewController& self, const std::optional<Json>& reply) {
             if (!reply || !KWRequest::isSuccess(*reply, kStateRule))
                 return;
             // The card is looked up again by id, because a reload may have replaced the card that
             // was tapped.
             if (auto target = self.cardOfAnswer(answerId)) {
                 target->setSupport(*reply, like ? "1" : "0");
                 self.layoutAnswers();
             }
         });
}

void DetailViewController::startComment(AnswerView& card) {
    commentpersonId_ = card.answerId();
    // Any open comment overlay is closed before a new one is shown.
    closeComment();
    auto parts = KWCommentOverlay::show(*view(), weakSelf<DetailViewController>(), "",
                                        [weak = weakSelf<DetailViewController>()] {
                                            if (auto self = weak.lock())
                                                self->closeComment();
                                        });
    allView_ = parts.overlay;
    inputBarT_ = parts.bar;
}

void DetailViewController::closeComment() {
    KWCommentOverlay::close(allView_, inputBarT_);
}

void DetailViewController::inputBarSendBtnPress(KWInputBar&, Button&, const std::string& text) {
    commentString_ = text;
    const std::string answerId = commentpersonId_;
    if (answerId.empty())
        return;
    post(kCommentEndpoint, {{"UserID", KWSession::account()}, {"ID", answerId}, {"Content", text}, {"Sign", "1"}},
         kCommentTag, [answerId, text](DetailViewController& self, const std::optional<Json>& reply) {
             if (!reply || !KWRequest::isSuccess(*reply, kStateRule))
                 return; // the overlay stays until it is tapped
             // Success prefixes the comment with the publisher's real name; empty text clears the
             // card's comment.
             if (auto target = self.cardOfAnswer(answerId))
                 target->setCommentString(
                     text.empty() ? "" : fmt::format("{}老师点评：{}", json::text(self.task(), "realname"), text));
             self.closeComment();
             self.layoutAnswers();
         });
}

void DetailViewController::askDeleteAnswer(AnswerView& card) {
    const std::string answerId = card.answerId();
    if (answerId.empty())
        return;
    auto alert =
        std::make_shared<AlertView>(kDeleteTitle, kDeleteQuestion, weakSelf<DetailViewController>(),
                                    std::optional<std::string>(kCancelTitle), std::vector<std::string>{kConfirmTitle});
    alert->setTag(kDeleteAnswerTag);
    // Keyed by the alert's address so that its button handler can recover which answer to delete.
    deleteAlerts_[alert.get()] = answerId;
    alert->show();
}

void DetailViewController::sendDeleteAnswer(const std::string& answerId) {
    post(kDeleteAnswerEndpoint, {{"UserID", KWSession::account()}, {"TaskFileID", answerId}, {"Sign", "1"}},
         kDeleteAnswerTag, [answerId](DetailViewController& self, const std::optional<Json>& reply) {
             if (!reply || !KWRequest::isSuccess(*reply, kStateRule))
                 return;
             auto target = self.cardOfAnswer(answerId);
             // The card was found in cards_, so find below always locates it there.
             if (!target)
                 return; // the answers were reloaded without it
             target->removeFromSuperview();
             self.cards_.erase(std::find(self.cards_.begin(), self.cards_.end(), target));
             // The card is also removed from every class-and-user list in muDic_, so a class count
             // or filter cannot show it again.
             for (auto& [name, users] : self.muDic_)
                 for (auto& [user, userCards] : users)
                     std::erase(userCards, target);
             self.recount();
             self.layoutAnswers();
         });
}

// The participants of the all-classes view (a run of one user's cards counts once) and whether the user has
// answered.
void DetailViewController::recount() {
    // Example: cards of users [A, A, B, A] give total_ 3, because A's two runs count separately.
    // send_ becomes true if any card belongs to the account.
    send_ = false;
    total_ = 0;
    const std::string me = KWSession::account();
    std::optional<std::string> previous;
    for (const auto& card : cards_) {
        if (!previous || *previous != card->userId())
            ++total_;
        previous = card->userId();
        if (!me.empty() && card->userId() == me)
            send_ = true;
    }
}
