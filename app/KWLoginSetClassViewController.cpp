/*
 * Builds and runs the first-login subject and class set-up. viewDidLoad lays out a panel with two
 * tap-only fields and a join button, starts the subject and class list requests, and ties a
 * tap-to-close recognizer to the BottomShow and BottomHide notifications. The course field toggles
 * a scroll list of subject buttons, and the class field opens a picker with a toolbar; both are
 * made on first use and held weakly, with the view as owner. Joining chains three steps:
 * SetSubject, then on its success SetMyClass for the picked class, then on that success the
 * shell's relogin.
 */
#include "app/KWLoginSetClassViewController.h"

#include "platform/core/Context.h"
#include "platform/core/Dispatch.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Toolbar.h"
#include "services/KWClassRequest.h"
#include "services/KWNotificationNames.h"
#include "services/KWRequest.h"
#include "services/KWSession.h"
#include "ui/HUDHelper.h"
#include "ui/KWAppShell.h"
#include "ui/KWChooseClassView.h"
#include "ui/KWCourseButton.h"
#include "ui/UIViewExtension.h"

#include <fmt/format.h>

using namespace platform;

namespace {

// Layout in points: the panel is inset kPanelX on each side, the two-row box starts kBoxY into the
// panel, and subject buttons are laid out kColumns to a row.
constexpr double kPanelX = 20;
constexpr double kPanelBoxHeight = 300;
constexpr double kBoxY = 40;
constexpr double kRowHeight = 40;
constexpr double kIconSize = 20;
constexpr double kJoinWidth = 210;
constexpr double kJoinHeight = 38;
constexpr double kJoinY = 240;
constexpr int kColumns = 3;

// Shared maker for the two panel fields: the frame, tag and placeholder differ, while the 14-point
// system font is the same for both.
std::shared_ptr<TextField> panelField(const Rect& frame, int tag, const std::string& placeholder) {
    auto field = std::make_shared<TextField>(frame);
    field->setTag(tag);
    field->setPlaceholder(placeholder);
    field->setFont(Font::system(14));
    return field;
}

} // namespace

void KWLoginSetClassViewController::viewDidLoad() {
    UIViewControllerExtend::viewDidLoad();
    auto root = view();
    root->setBackgroundColor(Color::white());
    // The account is read once here, and the SetSubject and SetMyClass requests later send this
    // copy.
    userId_ = KWSession::account();

    auto background = std::make_shared<ImageView>(root->bounds());
    background->setImage(Image::named("login_set_class_image"));
    root->addSubview(background);

    // The panel comes first, then the two list requests. requestFinished tells each reply apart by
    // its tag, so the order in which they arrive does not matter.
    buildPanel();
    getAllSubject();
    getAllClasses();
    setUpForDismissKeyboard();
}

void KWLoginSetClassViewController::buildPanel() {
    auto root = view();
    // On a 320-point-wide view the panel is 280 wide and the inner box 260.
    const double panelWidth = width(*root) - 2 * kPanelX;
    auto panel = std::make_shared<View>(Rect{kPanelX, kPanelY, panelWidth, kPanelBoxHeight});
    panel->setBackgroundColor(Color::clear());
    root->addSubview(panel);
    backView_ = panel;

    auto greeting = std::make_shared<Label>(Rect{0, 10, panelWidth, 20});
    // The name slot is filled with the fixed text "无", not with a name from the session.
    greeting->setText(fmt::format("尊敬的{}老师,请您设置主授科目和班级", "无"));
    greeting->setFont(Font::system(14));
    greeting->setTextColor(Color::lightGray());
    greeting->setTextAlignment(TextAlignment::Center);
    panel->addSubview(greeting);

    const double boxWidth = panelWidth - 20;
    auto box = std::make_shared<View>(Rect{10, kBoxY, boxWidth, 2 * kRowHeight});
    box->setBackgroundColor(Color::white());
    box->layer().cornerRadius = 4;
    box->setClipsToBounds(true);
    panel->addSubview(box);

    // The screen is the fields' delegate, held weakly, so textFieldShouldBeginEditing decides what
    // a tap on a field opens.
    std::weak_ptr<TextFieldDelegate> delegate = weakSelf<KWLoginSetClassViewController>();
    // Icons are centred in each 40-point row at (40 − 20) / 2 = 10, and fields start at 10 + 20 +
    // 10 = 40, after the icon and its margins.
    const double iconY = (kRowHeight - kIconSize) / 2;
    const double fieldX = 10 + kIconSize + 10;
    auto courseIcon = std::make_shared<ImageView>(Rect{10, iconY, kIconSize, kIconSize});
    courseIcon->setImage(Image::named("login_class_icon_kecheng"));
    box->addSubview(courseIcon);
    auto course = panelField({fieldX, 0, boxWidth - fieldX - 10, kRowHeight}, kCourseFieldTag, "主授科目");
    course->setDelegate(delegate);
    box->addSubview(course);
    courseField_ = course;

    // A half-point separator on the bottom edge of the first row (39.5 + 0.5 = 40).
    auto line = std::make_shared<View>(Rect{0, 39.5, boxWidth, 0.5});
    line->setBackgroundColor(Color::lightGray());
    box->addSubview(line);

    auto classIcon = std::make_shared<ImageView>(Rect{10, kRowHeight + iconY, kIconSize, kIconSize});
    classIcon->setImage(Image::named("login_class_icon_banji"));
    box->addSubview(classIcon);
    auto klass = panelField({fieldX, kRowHeight, boxWidth - fieldX - 10, kRowHeight}, kClassFieldTag, "班级");
    klass->setDelegate(delegate);
    box->addSubview(klass);
    classField_ = klass;

    auto join = std::make_shared<Button>(ButtonType::Custom,
                                         Rect{(panelWidth - kJoinWidth) / 2, kJoinY, kJoinWidth, kJoinHeight});
    join->setImage(Image::named("login_class_icon_into"));
    // The button holds the screen weakly, so a tap after the screen is gone does nothing.
    join->addAction(ControlEvent::TouchUpInside, [weak = weakSelf<KWLoginSetClassViewController>()](Control&) {
        if (auto self = weak.lock())
            self->gotoSetClass();
    });
    panel->addSubview(join);
    joinButton_ = join;
}

// --- requests ---

void KWLoginSetClassViewController::start(const std::shared_ptr<FormRequest>& request) {
    startRequest<KWLoginSetClassViewController>(request);
}

void KWLoginSetClassViewController::getAllSubject() {
    start(KWClassRequest::getSubjects("", kSubjectsTag));
}

void KWLoginSetClassViewController::getAllClasses() {
    start(KWClassRequest::getClasses(kClassesTag));
}

void KWLoginSetClassViewController::setNetSubObjectWithSubID(const std::string& subjectId) {
    // Sends the account stored in viewDidLoad, not a fresh read of the session.
    start(KWClassRequest::setSubject(subjectId, userId_, kSetSubjectTag));
}

void KWLoginSetClassViewController::operateClassWithID(const std::string& classId, int operateType) {
    start(KWClassRequest::setMyClass(classId, userId_, operateType, kSetMyClassTag));
}

void KWLoginSetClassViewController::requestFinished(FormRequest& request) {
    // Refusals and unreadable replies leave the screen as it is, without a word.
    auto reply = KWRequest::replyObject(request);
    // A missing reply and a state other than the integer 1 both return here, so a failed answer
    // never replaces a stored list.
    if (!reply || !KWRequest::isSuccess(*reply, kStateRule))
        return;
    switch (request.tag()) {
    case kSubjectsTag:
        // Only the "subjects" array is kept; course buttons index into it by their tag.
        allSubObject_ = json::array(*reply, "subjects");
        break;
    case kClassesTag:
        // The whole reply is kept, because classesArrived re-checks its state and the picker reads
        // "grades" and "classMax" from it.
        allClasss_ = std::move(*reply);
        break;
    case kSetSubjectTag:
        // The second step of joining starts only after the subject was accepted, and it uses the
        // class code last stored by confirmItemClick.
        operateClassWithID(classId_, kAddClass);
        break;
    case kSetMyClassTag:
        // With the class added, the shell logs in again. With no shell, joining stops here.
        if (auto shell = KWAppShell::current())
            shell->relogin();
        break;
    default:
        break;
    }
}

// Nothing is reset on failure, so the chosen subject button and classId_ stay for the next join.
void KWLoginSetClassViewController::requestFailed(FormRequest&) {}

// --- the fields ---

bool KWLoginSetClassViewController::textFieldShouldBeginEditing(TextField& field) {
    auto root = view();
    // Example: on a 480-point-tall view, 480 − 216 − 50 = 214 is below 240, so the panel's y
    // becomes 214 − 120 = 94. On a 568-point view there are 302 points of room, and the panel
    // stays at 120.
    const double h = height(*root);
    // Small screens: the panel moves up out of the picker's way.
    if (h - kPickerHeight - kToolbarHeight < kPanelHeight)
        if (auto panel = backView())
            setY(*panel, h - kPickerHeight - kToolbarHeight - kPanelY);

    // The two fields are told apart by identity against the stored pointers, not by tag.
    if (&field == classField().get()) {
        // Until the class list has a successful reply the picker stays shut, and a short HUD says
        // the list is still being fetched.
        if (classesArrived())
            openClassPicker();
        else
            showWaitHUD("正在获取所有班级");
    } else if (&field == courseField().get()) {
        // An empty subject list means no successful reply yet, so the list is kept hidden and a
        // HUD shows instead.
        if (!allSubObject_.empty()) {
            toggleCourseView();
        } else {
            loadCourseView()->setHidden(true);
            showWaitHUD("授课科目正在请求中...");
        }
    }
    return false;
}

bool KWLoginSetClassViewController::classesArrived() const {
    // allClasss_ starts as an empty object, so this is false until a class reply with state 1 is
    // stored.
    return KWRequest::isSuccess(allClasss_, kStateRule);
}

void KWLoginSetClassViewController::openClassPicker() {
    auto root = view();
    // The picker is told the highest allowed class number each time it opens.
    loadChooseClassView()->setClassCount(json::intValue(allClasss_, "classMax"));
    auto bar = loadToolbar();
    // The toolbar is raised above the other views so its buttons get the touches.
    root->bringSubviewToFront(bar.get());
    // BottomShow puts the tap recognizer on the view. The subject list is hidden so that only one
    // chooser is open at a time.
    post(KWBottomShowNotification);
    loadCourseView()->setHidden(true);
}

void KWLoginSetClassViewController::toggleCourseView() {
    auto list = loadCourseView();
    // A hidden list means this tap opens it; a visible one means this tap closes it.
    const bool opening = list->isHidden();
    // Buttons are built once, on the first opening. A subject reply that arrives later adds no
    // buttons.
    if (opening && !scrollLayout_)
        loadCourseSubViews();
    list->setHidden(!opening);
    auto join = joinButton();
    // Closing takes the tap recognizer off the view and shows the join button again.
    if (!opening) {
        post(KWBottomHideNotification);
        if (join)
            join->setHidden(false);
        return;
    }
    // Opening takes the class picker and toolbar off the view and hides the join button while the
    // list is up.
    post(KWBottomShowNotification);
    if (auto picker = chooseClassView())
        picker->removeFromSuperview();
    if (auto bar = toolbar())
        bar->removeFromSuperview();
    if (join)
        join->setHidden(true);
}

void KWLoginSetClassViewController::showWaitHUD(const std::string& text) {
    // The HUD hides itself after kWaitHUDSeconds; with no HUD, nothing shows.
    if (auto hud = HUDHelper::showMessage(text, view()))
        hud->hide(true, kWaitHUDSeconds);
}

// --- the subject list ---

std::shared_ptr<ScrollView> KWLoginSetClassViewController::loadCourseView() {
    // courseView_ is weak, so the view's subview is the only owner, and it is reused while it
    // exists.
    if (auto list = courseView())
        return list;
    auto root = view();
    // The list starts 120 points below the panel's current y: after the small-screen shift (panel
    // at 94) that is 214, and with no panel it is 120 + 120 = 240.
    const double top = backView() ? y(*backView()) + 120 : kPanelY + 120;
    // Inset 30 points on each side and 200 points shorter than the view.
    auto list = std::make_shared<ScrollView>(Rect{30, top, width(*root) - 60, height(*root) - 200});
    list->setBackgroundColor(Color::clear());
    list->setHidden(true);
    list->setShowsVerticalScrollIndicator(false);
    root->addSubview(list);
    courseView_ = list;
    return list;
}

void KWLoginSetClassViewController::loadCourseSubViews() {
    auto list = loadCourseView();
    // Three columns share the list width minus 60. On a 260-wide list each button is 200 / 3 ≈
    // 66.7 wide, and button 4 sits at column 1, row 1: x ≈ 20 + 76.7 = 96.7, y = 60.
    const double buttonWidth = (width(*list) - 60) / kColumns;
    std::weak_ptr<KWLoginSetClassViewController> weak = weakSelf<KWLoginSetClassViewController>();
    for (std::size_t i = 0; i < allSubObject_.size(); ++i) {
        const int column = int(i % kColumns);
        const int row = int(i / kColumns);
        auto button =
            std::make_shared<KWCourseButton>(Rect{20 + (buttonWidth + 10) * column, 20.0 + 40 * row, buttonWidth, 30});
        // The tag is the subject's index in allSubObject_, and gotoSetClass reads it back to find
        // the subject id.
        button->setTag(int(i));
        button->setTitle(json::text(allSubObject_[i], "name"));
        button->addAction(ControlEvent::TouchUpInside, [weak](Control& sender) {
            if (auto self = weak.lock())
                self->courseButtonClick(sender);
        });
        list->addSubview(button);
    }
    scrollLayout_ = true;
}

void KWLoginSetClassViewController::courseButtonClick(Control& sender) {
    // A sender that is not a course button, or is the already selected one, is ignored, so a
    // second tap on a button does not deselect it.
    auto button = std::dynamic_pointer_cast<KWCourseButton>(sender.shared_from_this());
    auto current = currentButton();
    if (!button || button == current)
        return;
    if (current)
        current->setSelected(false);
    // Only one button is selected at a time, and the course field shows that button's normal-state
    // title.
    button->setSelected(true);
    currentButton_ = button;
    if (auto field = courseField())
        field->setText(button->titleForState(ControlState::Normal));
}

// --- the class picker ---

std::shared_ptr<KWChooseClassView> KWLoginSetClassViewController::loadChooseClassView() {
    // The picker is made and given the grades only once. Later openings reuse it and only put it
    // back on the view, since cancel and confirm take it off.
    auto root = view();
    auto picker = chooseClassView();
    if (!picker) {
        // It covers the bottom kPickerHeight points of the view, and the toolbar's 50 points sit
        // directly above it.
        picker = KWChooseClassView::create(Rect{0, height(*root) - kPickerHeight, width(*root), kPickerHeight});
        picker->setBackgroundColor(Color::gray());
        picker->setGrades(json::array(allClasss_, "grades"));
        chooseClassView_ = picker;
    }
    if (picker->superviewPtr() != root.get())
        root->addSubview(picker);
    return picker;
}

std::shared_ptr<Toolbar> KWLoginSetClassViewController::loadToolbar() {
    auto root = view();
    auto bar = toolbar();
    if (!bar) {
        std::weak_ptr<KWLoginSetClassViewController> weak = weakSelf<KWLoginSetClassViewController>();
        // Both toolbar actions hold the screen weakly: the first one cancels, the second one
        // confirms.
        bar = KWChooseClassView::makeToolbar(
            Rect{0, height(*root) - kPickerHeight - kToolbarHeight, width(*root), kToolbarHeight},
            [weak] {
                if (auto self = weak.lock())
                    self->cancelItemClick();
            },
            [weak] {
                if (auto self = weak.lock())
                    self->confirmItemClick();
            });
        toolbar_ = bar;
    }
    if (bar->superviewPtr() != root.get())
        root->addSubview(bar);
    return bar;
}

void KWLoginSetClassViewController::confirmItemClick() {
    auto picker = chooseClassView();
    if (!picker)
        return;
    // choose gives nothing when the wheels' class number is outside 1 to classMax, and then the
    // picker stays open.
    auto choice = picker->choose(json::intValue(allClasss_, "classMax"));
    if (!choice)
        return;
    // classId_ keeps the class code for SetMyClass. The field shows the grade name plus the
    // number: grade "G" with number 3 gives "G3班".
    classId_ = choice->code;
    if (auto field = classField())
        field->setText(fmt::format("{}{}班", json::text(choice->grade, "name"), choice->number));
    if (auto join = joinButton())
        join->setHidden(false);
    // Closing goes through cancelItemClick, so the picker, the toolbar and the tap recognizer are
    // removed in one place.
    cancelItemClick();
}

void KWLoginSetClassViewController::cancelItemClick() {
    if (auto bar = toolbar())
        bar->removeFromSuperview();
    if (auto picker = chooseClassView())
        picker->removeFromSuperview();
    post(KWBottomHideNotification);
}

// --- joining ---

void KWLoginSetClassViewController::gotoSetClass() {
    auto course = courseField();
    auto klass = classField();
    // Course text comes only from a subject button, and class text only from confirm.
    if (!course || !klass || course->text().empty() || klass->text().empty()) {
        HUDHelper::showError("请选择主授课和班级");
        return;
    }
    auto button = currentButton();
    // The subject id comes from the selected button's tag, used as an index into allSubObject_. A
    // missing button or out-of-range tag stops without a word.
    if (!button || button->tag() < 0 || std::size_t(button->tag()) >= allSubObject_.size())
        return;
    setNetSubObjectWithSubID(json::text(allSubObject_[std::size_t(button->tag())], "id"));
}

// --- tap anywhere ---

void KWLoginSetClassViewController::setUpForDismissKeyboard() {
    std::weak_ptr<KWLoginSetClassViewController> weak = weakSelf<KWLoginSetClassViewController>();
    // The recognizer lives as long as the screen but is on the view only between BottomShow and
    // BottomHide.
    dismissTap_ = std::make_shared<TapGestureRecognizer>([weak](TapGestureRecognizer&) {
        if (auto self = weak.lock())
            self->tapAnywhereToDismissKeyboard();
    });
    dismissTap_->setDelegate(std::weak_ptr<GestureRecognizerDelegate>(weak));

    // A notification posted on another thread is handled on this app's main queue.
    auto& center = Context::current().notifications();
    // The main-queue handle is captured once, so both observers can move their work onto it.
    const auto main = MainQueue::Handle::current();
    // The observers hold the screen weakly, and the subscriptions are members, so observing ends
    // when the screen goes.
    bottomShow_ = center.observe(KWBottomShowNotification, [weak, main](const Notification&) {
        main.runOrPost([weak] {
            if (auto self = weak.lock())
                self->view()->addGestureRecognizer(self->dismissTap_);
        });
    });
    bottomHide_ = center.observe(KWBottomHideNotification, [weak, main](const Notification&) {
        main.runOrPost([weak] {
            if (auto self = weak.lock())
                self->view()->removeGestureRecognizer(self->dismissTap_.get());
        });
    });
}

void KWLoginSetClassViewController::tapAnywhereToDismissKeyboard() {
    // Closes both choosers at once: it hides the subject list, shows the join button and takes off
    // the picker, toolbar and recognizer.
    if (auto list = courseView())
        list->setHidden(true);
    if (auto join = joinButton())
        join->setHidden(false);
    cancelItemClick();
}

bool KWLoginSetClassViewController::shouldReceiveTouch(GestureRecognizer&, View& touched) {
    // A touch on a view directly inside a toolbar is left to the toolbar, so its items do not also
    // close the picker. Every other touch reaches the recognizer.
    return dynamic_cast<Toolbar*>(touched.superviewPtr()) == nullptr;
}

void KWLoginSetClassViewController::post(const char* name) {
    // The screen posts itself as the sender, and every observer of the name reacts, whichever
    // screen posted it.
    Context::current().notifications().post(name, shared_from_this());
}
