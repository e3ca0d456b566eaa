/*
 * Manages the teacher's main subject and taught classes. Loading fires four requests (own subject,
 * own classes, all subjects, all classes), and requestFinished sorts their replies by tag into
 * mainSubOject_, grades_, allSubObject_ and allClasss_. Tapping the subject opens a pop-up on the
 * key window to pick and commit a subject. The add button opens a class picker, and delete asks
 * first through an alert; add and delete requests each carry a HUD keyed by the request. If
 * anything changed, leaving writes the class list into the session and posts a change
 * notification.
 */
#include "me/KWCourseClassViewController.h"

#include "me/KWClassDisplayView.h"
#include "platform/core/Context.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/Window.h"
#include "services/KWClassCode.h"
#include "services/KWClassRequest.h"
#include "services/KWNotificationNames.h"
#include "services/KWSession.h"
#include "ui/HUDHelper.h"
#include "ui/KWChooseClassView.h"
#include "ui/KWCommonMethod.h"
#include "ui/UIViewExtension.h"

#include <fmt/format.h>

using namespace platform;

namespace {

// In points: the class scroll view starts 100 down, below the subject box and the class heading at
// y 80. kBarsHeight is taken off its bottom and is also the pop-up's top.
constexpr double kScrollTop = 100;
constexpr double kBarsHeight = 64;
constexpr double kTagHeight = 40;
// Class tags are 40 high and rows are 50 apart, which leaves 10 points between rows.
constexpr double kRowStep = 50;
constexpr int kSubjectColumns = 3;
const Color kBoxGrey = KWColorFromHexString("#edeff0");
const Color kBorderGrey = KWColorFromHexString("#bfc1c2");
const Color kGreen = Color::fromRGB255(84, 155, 38);

std::shared_ptr<Label> plainLabel(const Rect& frame, const std::string& text) {
    auto label = std::make_shared<Label>(frame);
    label->setText(text);
    return label;
}

// The box of the main subject: the subject picture and a label for the subject's name.
std::shared_ptr<View> subjectBox(const Rect& frame, const Color& background, std::shared_ptr<Label> label) {
    // Used by both the screen's grey subject box and the pop-up's white one. The label arrives
    // framed at x 40, so it sits to the right of the 17-point icon at x 10.
    auto box = std::make_shared<View>(frame);
    box->setBackgroundColor(background);
    KWCommonMethod::addBorder(*box, 0.5, kBorderGrey, 2);
    auto icon = std::make_shared<ImageView>(Rect{10, 8, 17, 16});
    icon->setImage(Image::named("login_class_icon_kecheng"));
    box->addSubview(icon);
    label->setTextColor(Color::black());
    box->addSubview(std::move(label));
    return box;
}

} // namespace

KWCourseClassViewController::KWCourseClassViewController() {
    setHidesBottomBarWhenPushed(true);
}

void KWCourseClassViewController::viewDidLoad() {
    UIViewControllerExtend::viewDidLoad();
    auto root = view();
    root->setBackgroundColor(Color::white());
    setTitle(kTitle);
    // Read once. Every own-subject, own-class, set-subject and set-class request is sent with it.
    userId_ = KWSession::account();

    // On a root view 480 high, the scroll view runs from y 100 and is 480 − 100 − 64 = 316 high.
    auto scroll =
        std::make_shared<ScrollView>(Rect{0, kScrollTop, width(*root), height(*root) - kScrollTop - kBarsHeight});
    scroll->setBackgroundColor(Color::clear());
    root->addSubview(scroll);
    scrollView_ = scroll;

    buildSubjectBox();
    root->addSubview(plainLabel({10, 80, width(*root) - 20, 20}, "我的任课班级:"));

    // A transparent, hidden tap catcher as large as the view. showChooseClassView unhides it and
    // brings it to the front, so a tap outside the class picker closes the picker; cancelItemClick
    // hides it again.
    auto back = std::make_shared<View>(root->bounds());
    back->setBackgroundColor(Color::clear());
    back->setHidden(true);
    back->addGestureRecognizer(
        std::make_shared<TapGestureRecognizer>([weak = weakSelf<KWCourseClassViewController>()](TapGestureRecognizer&) {
            if (auto self = weak.lock())
                self->tapAnywhereToDismissKeyboard();
        }));
    root->addSubview(back);
    backView_ = back;

    setLeftBarButton("", "", &KWCourseClassViewController::reBack, "");

    // The four requests are independent and may finish in any order. Until the all-subjects or
    // all-classes reply has arrived, the subject pop-up and class picker show a wait message
    // instead of opening.
    getSubject();
    getClass();
    getAllSubject();
    getAllClasses();
}

void KWCourseClassViewController::buildSubjectBox() {
    auto root = view();
    root->addSubview(plainLabel({10, 10, width(*root) - 20, 20}, "我的主授科目:"));
    auto label = std::make_shared<Label>(Rect{40, 0, 200, 32});
    // The label is made tappable and opens the subject pop-up. It is also kept so the subject
    // replies can write the subject's name into it.
    label->setUserInteractionEnabled(true);
    label->addGestureRecognizer(
        std::make_shared<TapGestureRecognizer>([weak = weakSelf<KWCourseClassViewController>()](TapGestureRecognizer&) {
            if (auto self = weak.lock())
                self->kemuClick();
        }));
    subObjectLabel_ = label;
    root->addSubview(subjectBox({20, 40, width(*root) - 40, 32}, kBoxGrey, label));
}

void KWCourseClassViewController::viewWillDisappear(bool animated) {
    UIViewControllerExtend::viewWillDisappear(animated);
    // Closing the class picker here also hides the tap catcher and posts the hide notification,
    // which matches the show notification posted when the picker opened.
    if (chooseClassView())
        cancelItemClick();
    // The pop-up lies on the window, not on this screen's view: it leaves with the screen.
    removeSubObjecView();
}

// --- requests ---

void KWCourseClassViewController::start(const std::shared_ptr<FormRequest>& request) {
    // Replies are told apart only by the tag each request is made with.
    startRequest<KWCourseClassViewController>(request);
}

void KWCourseClassViewController::getSubject() {
    start(KWClassRequest::getSubjects(userId_, kSubjectTag));
}

void KWCourseClassViewController::getClass() {
    start(KWClassRequest::getMyClass(userId_, kMyClassTag));
}

void KWCourseClassViewController::getAllSubject() {
    // An empty user id asks for every subject rather than the user's own.
    start(KWClassRequest::getSubjects("", kAllSubjectsTag));
}

void KWCourseClassViewController::getAllClasses() {
    start(KWClassRequest::getClasses(kAllClassesTag));
}

void KWCourseClassViewController::setNetSubObjectWithSubID(const std::string& subjectId) {
    start(KWClassRequest::setSubject(subjectId, userId_, kSetSubjectTag));
}

void KWCourseClassViewController::operateClassWithID(const std::string& classCode, int operateType) {
    // Any operateType other than kAddClass is handled as a delete, both for the tag and for the
    // HUD text.
    const bool adding = operateType == KWClassRequest::kAddClass;
    auto request = KWClassRequest::setMyClass(classCode, userId_, operateType, adding ? kAddClassTag : kDeleteClassTag);
    auto hud = HUDHelper::showMessage(adding ? "正在添加..." : "正在删除...", view());
    // The HUD is keyed by the request's raw address, and hideOperationHUD matches on it when the
    // reply or the failure arrives.
    operationHUDs_.emplace_back(request.get(), hud);
    // Adding closes the picker at once, before the reply comes back.
    if (adding)
        cancelItemClick();
    start(request);
}

void KWCourseClassViewController::hideOperationHUD(const FormRequest& request) {
    // Only the first entry for this request is hidden and erased. The loop returns right after
    // erase because the iterator is no longer valid.
    for (auto it = operationHUDs_.begin(); it != operationHUDs_.end(); ++it) {
        if (it->first != &request)
            continue;
        if (auto hud = it->second.lock())
            hud->hide(true);
        operationHUDs_.erase(it);
        return;
    }
}

void KWCourseClassViewController::requestFinished(FormRequest& request) {
    const int tag = request.tag();
    // Only add and delete requests carry a HUD, so other tags skip the search. The HUD is hidden
    // before the reply is checked, so it also goes away on an empty or failing reply.
    if (tag == kAddClassTag || tag == kDeleteClassTag)
        hideOperationHUD(request);
    auto reply = KWRequest::replyObject(request);
    if (!reply)
        return;
    // State 1 means success. State 2 means the class already exists on add, or was already deleted
    // on delete; after the delete case the own-class list is fetched again to match the server.
    // Any other state, or state 2 on another tag, is dropped without a message.
    const int state = json::intValue(*reply, "state");
    if (state != 1) {
        if (state == 2 && tag == kAddClassTag) {
            HUDHelper::showError("该班级已存在");
        } else if (state == 2 && tag == kDeleteClassTag) {
            HUDHelper::showError("该班级已被删除过");
            getClass();
        }
        return;
    }
    switch (tag) {
    case kSubjectTag:
    case kSetSubjectTag: {
        // The own-subject and set-subject replies both carry a list, and only its first entry
        // becomes the main subject. An empty list leaves the subject and its label unchanged.
        const Json& subjects = json::array(*reply, "subjects");
        if (subjects.empty())
            return;
        mainSubOject_ = subjects[0];
        if (auto label = subObjectLabel())
            label->setText(json::text(mainSubOject_, "name"));
        break;
    }
    case kMyClassTag:
        // A reply without a list keeps the classes shown (and those the session may be rewritten from).
        if (!json::member(*reply, "myclass").is_array())
            break;
        grades_ = json::array(*reply, "myclass");
        reloadScroll();
        break;
    case kAllSubjectsTag:
        // Entries are appended to the list the pop-up builds its buttons from. kemuClick waits
        // until this list is non-empty.
        for (const auto& subject : json::array(*reply, "subjects"))
            allSubObject_.push_back(subject);
        break;
    case kAllClassesTag:
        // The whole reply is kept. showChooseClassView checks it against kStateRule and reads
        // "grades" and "classMax" from it.
        allClasss_ = std::move(*reply);
        break;
    case kAddClassTag:
    case kDeleteClassTag:
        // Set even when the reply lacks the list, so reBack rewrites the session from whatever
        // grades_ holds then.
        change_ = true;
        // The class list changed on the server. A reply without the new list must not empty the list the
        // session is rewritten from: the list is asked for again instead.
        if (!json::member(*reply, "gradeClasses").is_array()) {
            getClass();
            break;
        }
        grades_ = json::array(*reply, "gradeClasses");
        reloadScroll();
        break;
    default:
        break;
    }
}

void KWCourseClassViewController::requestFailed(FormRequest& request) {
    // For requests without a HUD the search finds nothing. No error is shown for any failed
    // request.
    hideOperationHUD(request);
}

// --- the main subject ---

void KWCourseClassViewController::showWaitHUD(const std::string& text) {
    // The message hides itself after kWaitHUDSeconds. If no HUD can be made, nothing is shown.
    if (auto hud = HUDHelper::showMessage(text, view()))
        hud->hide(true, kWaitHUDSeconds);
}

void KWCourseClassViewController::kemuClick() {
    if (allSubObject_.empty()) {
        showWaitHUD("正在获取所有科目");
        return;
    }
    reloadSubObjectView();
}

void KWCourseClassViewController::reloadSubObjectView() {
    // The pop-up is rebuilt from scratch each time, so any earlier one is removed first. It goes
    // on the key window rather than this view; without a key window nothing opens.
    removeSubObjecView();
    auto window = Application::shared().keyWindow();
    if (!window)
        return;
    auto root = view();
    // The overlay starts 64 points down and is as tall as the root view, dimmed at 75% black.
    auto overlay = std::make_shared<View>(Rect{0, kBarsHeight, width(*root), height(*root)});
    overlay->setBackgroundColor(Color::rgba(0, 0, 0, 0.75));
    std::weak_ptr<KWCourseClassViewController> weak = weakSelf<KWCourseClassViewController>();
    // Tapping the overlay closes it without committing.
    overlay->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](TapGestureRecognizer&) {
        if (auto self = weak.lock())
            self->removeSubObjecView();
    }));
    auto label = std::make_shared<Label>(Rect{40, 0, 200, 32});
    // The tag lets subObjectButtonClick find this label again by viewWithTag and show the name
    // just picked.
    label->setTag(kPopUpLabelTag);
    label->setText(json::text(mainSubOject_, "name"));
    overlay->addSubview(subjectBox({20, 40, width(*root) - 40, 32}, Color::white(), label));

    const double w = width(*overlay);
    // On a 320-wide overlay, buttonWidth = (320 − 50) / 3 = 90. Button i sits at x 20 + (i %
    // 3)·100 and y 100 + (i / 3)·40, so button 4 is at (120, 140).
    const double buttonWidth = (w - 50) / kSubjectColumns;
    auto frameAt = [&](std::size_t i) {
        return Rect{20 + double(i % kSubjectColumns) * (buttonWidth + 10), 100 + double(i / kSubjectColumns) * 40,
                    buttonWidth, 30};
    };
    // Cleared first so a button from an earlier pop-up is not kept as current. If no subject
    // matches the main subject, no button starts selected.
    currentObjectButton_.reset();
    for (std::size_t i = 0; i < allSubObject_.size(); ++i) {
        auto button = std::make_shared<Button>(ButtonType::Custom, frameAt(i));
        // The tag is the subject's index into allSubObject_, which commitSubObject reads back.
        button->setTag(int(i));
        button->setTitle(json::text(allSubObject_[i], "name"));
        button->setTitleColor(Color::black());
        button->setTitleColor(Color::white(), ControlState::Selected);
        button->setBackgroundImage(KWCommonMethod::pureImageFromColor(Color::white()));
        button->setBackgroundImage(KWCommonMethod::pureImageFromColor(Color::black()), ControlState::Selected);
        KWCommonMethod::addBorder(*button, 0.5, Color::white(), 2);
        button->addAction(ControlEvent::TouchUpInside, [weak](Control& sender) {
            if (auto self = weak.lock())
                self->subObjectButtonClick(sender);
        });
        // Subject ids are compared as numbers: 3 and "3" name the same subject.
        if (!mainSubOject_.is_null() && json::intValue(allSubObject_[i], "id") == json::intValue(mainSubOject_, "id")) {
            button->setSelected(true);
            currentObjectButton_ = button;
        }
        overlay->addSubview(button);
    }
    const std::size_t next = allSubObject_.size();
    Rect commitFrame = frameAt(next);
    // The commit button takes the row of the next free slot and is always put in the third column.
    // With 4 subjects, slot 4 lies in row 1, so commit goes to (220, 140), next to subjects 3 at x
    // 20 and 4 at x 120; with 6 subjects it starts row 2.
    commitFrame.origin.x = 20 + 2 * (buttonWidth + 10);
    auto commit = std::make_shared<Button>(ButtonType::Custom, commitFrame);
    commit->setTitle("提交");
    commit->setTitleColor(kGreen);
    KWCommonMethod::addBorder(*commit, 0.5, Color::white(), 2);
    commit->addAction(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto self = weak.lock())
            self->commitSubObject();
    });
    overlay->addSubview(commit);

    window->addSubview(overlay);
    subObjectView_ = overlay;
}

void KWCourseClassViewController::subObjectButtonClick(Control& sender) {
    // The sender's shared pointer is recovered and cast, and a sender that is not a Button is
    // ignored.
    auto button = std::dynamic_pointer_cast<Button>(sender.shared_from_this());
    if (!button)
        return;
    auto current = currentObjectButton();
    // Only one button is selected at a time: the previous one is cleared before this one is marked
    // and remembered.
    if (current && current != button)
        current->setSelected(false);
    button->setSelected(true);
    currentObjectButton_ = button;
    if (auto overlay = subObjectView())
        if (auto label = std::dynamic_pointer_cast<Label>(overlay->viewWithTag(kPopUpLabelTag)))
            label->setText(button->titleForState(ControlState::Normal));
}

void KWCourseClassViewController::commitSubObject() {
    // With no selected button, the index stays 0 and the first subject is the one committed.
    std::size_t index = 0;
    if (auto current = currentObjectButton(); current && current->tag() >= 0)
        index = std::size_t(current->tag());
    if (index < allSubObject_.size()) {
        const Json& chosen = allSubObject_[index];
        // A request goes out only when the chosen id differs as a number, or when no main subject
        // is known; picking the current subject just closes the pop-up. The kSetSubjectTag reply
        // then updates the subject and its label.
        if (mainSubOject_.is_null() || json::intValue(chosen, "id") != json::intValue(mainSubOject_, "id"))
            setNetSubObjectWithSubID(json::text(chosen, "id"));
    }
    removeSubObjecView();
}

void KWCourseClassViewController::removeSubObjecView() {
    if (auto overlay = subObjectView())
        overlay->removeFromSuperview();
    // Cleared even when the overlay is already gone, so subObjectView() reports no pop-up
    // afterwards.
    subObjectView_.reset();
}

// --- the classes ---

void KWCourseClassViewController::reloadScroll() {
    auto scroll = scrollView();
    if (!scroll)
        return;
    // Every subview of the scroll view is removed before rebuilding, including the add button.
    while (!scroll->subviews().empty())
        scroll->subviews().back()->removeFromSuperview();
    const double half = width(*scroll) / 2;
    const double column = half - 30;
    const std::size_t count = grades_.size();
    std::weak_ptr<KWCourseClassViewController> weak = weakSelf<KWCourseClassViewController>();
    // The loop runs count + 1 times, and the extra slot is the add button. With 3 classes on a
    // 320-wide scroll, half = 160 and column = 130. The tags sit at (20,10), (180,10) and (20,60),
    // and the add button at (180,64), 100 wide.
    for (std::size_t i = 0; i <= count; ++i) {
        const double x = 20 + double(i % 2) * half;
        const double y = 10 + double(i / 2) * kRowStep;
        if (i < count) {
            auto item = std::make_shared<KWClassDisplayView>(Rect{x, y, column, kTagHeight});
            item->setTag(int(i));
            item->titleButton()->setTitle(json::text(grades_[i], "name"));
            auto remove = item->deleteButton();
            // When only one class is left, its delete button is hidden, so the last class cannot
            // be removed here.
            remove->setHidden(count == 1);
            // The handler gets the delete button. deleteMyClass reads the tag of its parent tag
            // view, which was set to i above.
            remove->addAction(ControlEvent::TouchUpInside, [weak](Control& sender) {
                if (auto self = weak.lock())
                    self->deleteMyClass(sender);
            });
            scroll->addSubview(item);
            continue;
        }
        auto add = std::make_shared<Button>(ButtonType::Custom, Rect{x, y + 4, column - 30, 32});
        add->titleLabel()->setFont(Font::system(14));
        add->setTitle("+添加新班级");
        add->setTitleColor(Color::white());
        add->setBackgroundColor(kGreen);
        KWCommonMethod::addBorder(*add, 0.5, Color::black(), 2);
        add->addAction(ControlEvent::TouchUpInside, [weak](Control&) {
            if (auto self = weak.lock())
                self->showChooseClassView();
        });
        scroll->addSubview(add);
    }
    // With 3 classes, 3 / 2 = 1 in integer division, so the height is 60 + 50 = 110. The content
    // size is set only when that is taller than the scroll view; otherwise it is zero.
    const double contentHeight = 60 + double(count / 2) * kRowStep;
    scroll->setContentSize(contentHeight > height(*scroll) ? Size{width(*scroll), contentHeight} : Size{0, 0});
}

void KWCourseClassViewController::showChooseClassView() {
    // The all-classes reply must have arrived and pass kStateRule; until then a wait message is
    // shown. A second tap while the picker is up is ignored.
    if (!KWRequest::isSuccess(allClasss_, kStateRule)) {
        showWaitHUD("正在获取所有班级");
        return;
    }
    if (chooseClassView())
        return;
    auto root = view();
    if (auto back = backView()) {
        back->setHidden(false);
        // The tap catcher is brought to the front. The picker and toolbar are added after it, so
        // they lie above it and take their own taps.
        root->bringSubviewToFront(back.get());
    }
    const double h = height(*root);
    // The picker is kPickerHeight tall at the bottom of the view, and the toolbar sits directly
    // above it.
    auto picker = KWChooseClassView::create(Rect{0, h - kPickerHeight, width(*root), kPickerHeight});
    picker->setBackgroundColor(Color::gray());
    picker->setGrades(json::array(allClasss_, "grades"));
    picker->setClassCount(json::intValue(allClasss_, "classMax"));
    root->addSubview(picker);
    chooseClassView_ = picker;

    std::weak_ptr<KWCourseClassViewController> weak = weakSelf<KWCourseClassViewController>();
    auto bar = KWChooseClassView::makeToolbar(
        Rect{0, h - kPickerHeight - kToolbarHeight, width(*root), kToolbarHeight},
        [weak] {
            if (auto self = weak.lock())
                self->cancelItemClick();
        },
        [weak] {
            if (auto self = weak.lock())
                self->confirmItemClick();
        });
    root->addSubview(bar);
    toolbar_ = bar;
    // Posted with this controller as the object. cancelItemClick posts the matching hide
    // notification.
    post(KWBottomShowNotification);
}

void KWCourseClassViewController::cancelItemClick() {
    if (auto back = backView())
        back->setHidden(true);
    if (auto bar = toolbar())
        bar->removeFromSuperview();
    if (auto picker = chooseClassView())
        picker->removeFromSuperview();
    // Clearing the weak references makes chooseClassView() report nothing, so the picker can be
    // opened again.
    toolbar_.reset();
    chooseClassView_.reset();
    post(KWBottomHideNotification);
}

void KWCourseClassViewController::tapAnywhereToDismissKeyboard() {
    cancelItemClick();
}

void KWCourseClassViewController::confirmItemClick() {
    auto picker = chooseClassView();
    if (!picker)
        return;
    // If choose gives no result, nothing happens and the picker stays open. Otherwise the chosen
    // code is added, which closes the picker before the request goes out.
    if (auto choice = picker->choose(json::intValue(allClasss_, "classMax")))
        operateClassWithID(choice->code, KWClassRequest::kAddClass);
}

void KWCourseClassViewController::deleteMyClass(Control& sender) {
    // The delete button's parent is the class tag view, whose tag is the index into grades_.
    auto holder = sender.superviewPtr();
    if (!holder)
        return;
    const int index = holder->tag();
    // Only the wording depends on whether the system's major version is below 8.
    const bool before8 = DeviceProfile::current().systemMajorVersion() < 8;
    auto alert = std::make_shared<AlertView>(
        before8 ? "确定删除" : "确认删除", before8 ? "确定删除该班级?" : "确认删除该班级吗?",
        weakSelf<KWCourseClassViewController>(), "取消", std::vector<std::string>{"确定"});
    // The alert carries the class index back to alertViewClickedButtonAtIndex. Index 1 there is
    // "确定", and 0 is cancel.
    alert->setTag(index);
    alert->show();
}

void KWCourseClassViewController::alertViewClickedButtonAtIndex(AlertView& alert, int index) {
    if (index == 1)
        deleteMyClassWithIndex(alert.tag());
}

void KWCourseClassViewController::deleteMyClassWithIndex(int index) {
    // grades_ can be replaced by a reply while the alert is open, so an index outside the current
    // list does nothing.
    if (index < 0 || std::size_t(index) >= grades_.size())
        return;
    operateClassWithID(KWClassCode::codeOfRecord(grades_[std::size_t(index)]), KWClassRequest::kDeleteClass);
}

// --- leaving ---

void KWCourseClassViewController::reBack() {
    // Back with the subject pop-up open only closes the pop-up, and a second back leaves the
    // screen.
    if (subObjectView()) {
        removeSubObjecView();
        return;
    }
    // change_ is set by any successful add or delete reply.
    if (change_) {
        // A record may carry "grade" and "classid" instead of "gradeClass": its code comes by the class-code
        // rule, so every class keeps its code in the session.
        KWClassCode::List classes;
        Json myclass = Json::array();
        for (const auto& record : grades_) {
            // Records that are not objects are skipped and give neither an entry nor a code.
            if (!record.is_object())
                continue;
            std::string code = KWClassCode::codeOfRecord(record);
            myclass.push_back(KWClassCode::entryOfCode(code, json::text(record, "name")));
            classes.codes.push_back(std::move(code));
        }
        // Both the entries and the joined codes are stored, and the notification follows, so
        // listeners see the new list.
        KWSession::storeClasses(myclass, classes.joinedCodes());
        Context::current().notifications().post(KWClassesChangeNotification);
    }
    if (auto nav = navigationController())
        nav->popViewControllerAnimated(true);
}

void KWCourseClassViewController::post(const char* name) {
    // The controller is passed as the notification's object; shared_from_this needs the controller
    // to be owned by a shared_ptr.
    Context::current().notifications().post(name, shared_from_this());
}
