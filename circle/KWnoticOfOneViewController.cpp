/*
 * Runs the personal-notice screen. One controller is data source and delegate for two tables, the
 * student grid and the class drop-down, told apart by comparing with sTableView_. viewWillAppear
 * asks for the students of gClassStr_'s first entry; the reply fills names_ and ids_, and the
 * grid's single row then builds one button per student and records it in buttons_ by id. Taps add
 * or drop ids in selectArr_, which outlives class changes, and the send button posts the text to
 * those ids. requestFinished routes each reply by request tag to studentsArrived or sendAnswered.
 */
#include "circle/KWnoticOfOneViewController.h"

#include "circle/KWnoticTableViewCell.h"
#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/Animation.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "services/KWFailureTexts.h"
#include "services/KWSession.h"
#include "services/KWStudentMessages.h"
#include "services/KWUserInfomation.h"
#include "ui/KWWhiteSpace.h"

#include <fmt/format.h>

#include <algorithm>

using namespace platform;

namespace {

constexpr const char* kGridCell = "KWnoticTableViewCell";
constexpr const char* kClassCell = "classCell";
const Color kGrey = Color::fromRGB255(244, 244, 244);
const Color kChosen = Color::fromRGB255(160, 209, 96);
const Color kNameColour = Color::fromRGB255(51, 51, 51);
const Color kCountColour = Color::fromRGB255(163, 163, 163);
const Color kClassRowColour = Color::fromRGB255(73, 73, 73);
constexpr double kButtonWidth = 79;
constexpr double kButtonHeight = 44;
constexpr double kClassRowHeight = 35;

} // namespace

KWnoticOfOneViewController::KWnoticOfOneViewController() {
    setHidesBottomBarWhenPushed(true);
}

void KWnoticOfOneViewController::setGraClass(const std::vector<std::string>& names) {
    // The opener's list stays as it was; the drop-down's first row is every class.
    graClass_.clear();
    graClass_.push_back(kAllStudents);
    graClass_.insert(graClass_.end(), names.begin(), names.end());
}

void KWnoticOfOneViewController::viewDidLoad() {
    UIViewControllerExtend::viewDidLoad();
    auto root = view();
    // A touch that ends on the background ends editing and closes the drop-down.
    auto background = std::make_shared<Control>(root->bounds());
    background->addAction(ControlEvent::TouchUpInside, [weak = weakSelf<KWnoticOfOneViewController>()](Control&) {
        if (auto self = weak.lock())
            self->touchOnBackground();
    });
    root->addSubview(background);

    setLeftBarButton(
        "", "",
        [weak = weakSelf<KWnoticOfOneViewController>()] {
            if (auto self = weak.lock(); self && self->navigationController())
                self->navigationController()->popViewControllerAnimated(true);
        },
        "");
    setRightBarButton("", "", &KWnoticOfOneViewController::selectAllPerson, kSelectAll);
    setupTitle();

    titleLab_ = std::make_shared<Label>(Rect{10, 0, 300, 30});
    titleLab_->setFont(Font::system(13));
    titleLab_->setTextColor(kCountColour);
    titleLab_->setBackgroundColor(kGrey);
    titleLab_->setTextAlignment(TextAlignment::Left);
    root->addSubview(titleLab_);

    // 425 points on a tall screen, 337 otherwise, starting below the 30-point count label.
    const double tableHeight = DeviceProfile::current().isTallScreen() ? 425 : 337;
    sTableView_ = std::make_shared<TableView>(Rect{0, 30, 320, tableHeight});
    sTableView_->setBackgroundColor(kGrey);
    sTableView_->setSeparatorStyle(CellSeparatorStyle::None);
    sTableView_->setTableFooterView(std::make_shared<View>());
    // The same controller serves the drop-down built in chooseView, so each data-source and
    // delegate method checks which table is asking.
    sTableView_->setDataSource(weakSelf<KWnoticOfOneViewController>());
    sTableView_->setDelegate(std::static_pointer_cast<KWnoticOfOneViewController>(shared_from_this()));
    root->addSubview(sTableView_);

    setupBottomBar();
}

void KWnoticOfOneViewController::setupTitle() {
    auto title = std::make_shared<Button>(ButtonType::Custom, Rect{0, 0, 120, 40});
    classLab_ = std::make_shared<Label>(Rect{0, 0, 80, 40});
    classLab_->setTextAlignment(TextAlignment::Center);
    classLab_->setTextColor(Color::white());
    classLab_->setFont(Font::system(17));
    classLab_->setText(kAllClasses);
    title->addSubview(classLab_);
    auto arrow = std::make_shared<ImageView>(Rect{80, 9, 22, 22});
    arrow->setImage(Image::named("向下的箭头"));
    title->addSubview(arrow);
    title->addAction(ControlEvent::TouchUpInside, [weak = weakSelf<KWnoticOfOneViewController>()](Control&) {
        if (auto self = weak.lock())
            self->chooseView();
    });
    navigationItem()->setTitleView(title);
}

void KWnoticOfOneViewController::setupBottomBar() {
    const Rect screen = DeviceProfile::current().screenBounds();
    // The bar sits 112 points above the screen's bottom edge and is 50 high; editing the text
    // field lifts it by kKeyboardLift.
    bottomView_ = std::make_shared<View>(Rect{0, screen.height() - 112, screen.width(), 50});
    bottomView_->setBackgroundColor(Color::clear());

    pTextField_ = std::make_shared<TextField>(Rect{0, 1, 320, 49});
    pTextField_->setPlaceholder(kPlaceholder);
    pTextField_->setBackground(Image::named("输入背景"));
    pTextField_->setLeftView(std::make_shared<View>(Rect{0, 0, 20, 49}));
    pTextField_->setLeftViewMode(TextFieldViewMode::Always);
    pTextField_->setReturnKeyType(ReturnKeyType::Done);
    pTextField_->setDelegate(std::static_pointer_cast<KWnoticOfOneViewController>(shared_from_this()));
    bottomView_->addSubview(pTextField_);

    auto send = std::make_shared<Button>(ButtonType::Custom, Rect{266, 11, 43, 32});
    send->setBackgroundImage(Image::named("发布通知按钮"));
    send->setBackgroundImage(Image::named("发布按钮-按下时"), ControlState::Highlighted);
    send->addAction(ControlEvent::TouchUpInside, [weak = weakSelf<KWnoticOfOneViewController>()](Control&) {
        if (auto self = weak.lock())
            self->releaseNoticToOne();
    });
    bottomView_->addSubview(send);
    view()->addSubview(bottomView_);
}

void KWnoticOfOneViewController::viewWillAppear(bool animated) {
    UIViewControllerExtend::viewWillAppear(animated);
    userInfomation_ = KWUserInfomation::shareInstance();
    // Nothing is loaded if the opener set no class codes; entry 0 matches the drop-down's first
    // row, every class.
    if (!gClassStr_.empty())
        requestDatas(gClassStr_.front());
}

// --- the students ---

void KWnoticOfOneViewController::requestDatas(const std::string& classCodes) {
    showHUD(kLoading);
    // The reply comes back through requestFinished, told apart from a send by kStudentsTag.
    startRequest<KWnoticOfOneViewController>(KWStudentMessages::students("0", classCodes, kStudentsTag));
}

void KWnoticOfOneViewController::studentsArrived(const std::optional<Json>& reply) {
    // On a failed or missing reply the previous list, buttons and choice stay as they were.
    if (!reply || !KWRequest::isSuccess(*reply, kStateRule)) {
        showErrorHUD(kLoadFailed);
        return;
    }
    gDictionary_ = *reply;
    // names_ and ids_ are rebuilt side by side, so names_[k] is the student ids_[k]; selectArr_ is
    // left alone so choices from other classes stay.
    names_.clear();
    ids_.clear();
    for (const auto& student : KWStudentMessages::studentsOf(gDictionary_)) {
        names_.push_back(student.name);
        ids_.push_back(student.userId);
    }
    const int count = int(ids_.size());
    // Rows rounded up: 10 students give stuNumber_ 3 and lastStuNumber_ 2, the fill of the last
    // row; 8 students give 2 and 0.
    stuNumber_ = (count + kPerRow - 1) / kPerRow;
    lastStuNumber_ = count % kPerRow;
    updateCount();
    // The reload rebuilds the grid cell, which lays out fresh white buttons and replaces buttons_.
    sTableView_->reloadData();
}

void KWnoticOfOneViewController::updateCount() {
    // Chosen ids over the list shown; selectArr_ may hold students of other classes and repeats,
    // so the first number can exceed the second.
    titleLab_->setText(fmt::format("选择通知对象:{}/{}", selectArr_.size(), ids_.size()));
}

std::shared_ptr<Button> KWnoticOfOneViewController::buttonFor(const std::string& userId) const {
    auto found = buttons_.find(userId);
    // A button no longer alive gives null through the expired weak pointer, as does an id missing
    // from the last layout.
    return found == buttons_.end() ? nullptr : found->second.lock();
}

void KWnoticOfOneViewController::colour(const std::string& userId, bool chosen) {
    if (auto button = buttonFor(userId))
        button->setBackgroundColor(chosen ? kChosen : Color::white());
}

void KWnoticOfOneViewController::addName(const std::string& userId) {
    // The button's colour says which way the tap goes. A rebuilt grid shows every button white, so a
    // student chosen in another class's list is chosen a second time; a green button lets go of every copy.
    auto button = buttonFor(userId);
    if (!button || button->backgroundColor() == Color::white()) {
        selectArr_.push_back(userId);
        colour(userId, true);
    } else {
        // std::erase drops every copy of the id, so repeats chosen in several lists go together.
        std::erase(selectArr_, userId);
        colour(userId, false);
    }
    updateCount();
}

std::shared_ptr<Button> KWnoticOfOneViewController::selectAllButton() {
    // The select-all button is the first right bar item whose custom view is a Button; with none
    // found only the title change is skipped.
    for (const auto& item : navigationItem()->rightBarButtonItems())
        if (auto button = std::dynamic_pointer_cast<Button>(item->customView()))
            return button;
    return nullptr;
}

void KWnoticOfOneViewController::selectAllPerson() {
    // flag_ flips on every tap: true after an odd number of taps, when all are chosen and the
    // button shows the undo title.
    flag_ = !flag_;
    if (auto button = selectAllButton())
        button->setTitle(flag_ ? kUnselectAll : kSelectAll);
    if (!flag_) {
        // Everyone is let go of, students of other classes too.
        selectArr_.clear();
        // Only buttons of the last layout can be recoloured; ids from other classes simply leave
        // selectArr_.
        for (const auto& [id, button] : buttons_)
            colour(id, false);
    } else {
        // Choosing all replaces the whole choice, so students of other classes chosen earlier are
        // dropped.
        selectArr_.clear();
        // Each student id leads to its own button: ids are not matched through view tags, which other
        // views may carry as well.
        for (const auto& student : KWStudentMessages::studentsOf(gDictionary_)) {
            selectArr_.push_back(student.userId);
            colour(student.userId, true);
        }
    }
    updateCount();
}

// --- the class drop-down ---

void KWnoticOfOneViewController::chooseView() {
    // A second tap on the title closes the drop-down and resets the title text to all classes,
    // without loading any students.
    if (tag_) {
        classLab_->setText(kAllClasses);
        closeDropDown();
        return;
    }
    tag_ = true;
    auto list = std::make_shared<TableView>(Rect{85, 10, 150, 120});
    list->setBackgroundColor(Color::clear());
    list->setShowsVerticalScrollIndicator(false);
    list->setDataSource(weakSelf<KWnoticOfOneViewController>());
    list->setDelegate(std::static_pointer_cast<KWnoticOfOneViewController>(shared_from_this()));
    view()->addSubview(list);
    titleTableView_ = list;
}

void KWnoticOfOneViewController::closeDropDown() {
    tag_ = false;
    if (auto list = titleTableView())
        list->removeFromSuperview();
    titleTableView_.reset();
}

void KWnoticOfOneViewController::touchOnBackground() {
    view()->endEditing(true);
    closeDropDown();
}

// --- the tables ---

int KWnoticOfOneViewController::numberOfRowsInSection(TableView& table, int) {
    // The grid is one row holding every student; the drop-down has one row per entry of graClass_.
    if (&table == sTableView_.get())
        return 1;
    return int(graClass_.size());
}

std::shared_ptr<TableViewCell> KWnoticOfOneViewController::cellForRowAtIndexPath(TableView& table,
                                                                                 const IndexPath& path) {
    if (&table != sTableView_.get()) {
        auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, kClassCell);
        cell->setBackgroundColor(kClassRowColour);
        cell->textLabel()->setText(graClass_[std::size_t(path.row)]);
        cell->textLabel()->setTextAlignment(TextAlignment::Center);
        cell->textLabel()->setTextColor(Color::white());
        cell->textLabel()->setFont(Font::system(17));
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<KWnoticTableViewCell>(table.dequeueReusableCell(kGridCell));
    if (!cell)
        cell = std::make_shared<KWnoticTableViewCell>(kGridCell);
    cell->setSelectionStyle(CellSelectionStyle::None);
    cell->setBackgroundColor(kGrey);
    // A reused cell still holds the previous layout's buttons, so they are removed and buttons_
    // emptied before the new ones go in.
    cell->removeButtons();
    buttons_.clear();
    auto weak = weakSelf<KWnoticOfOneViewController>();
    for (std::size_t k = 0; k < ids_.size(); ++k) {
        const std::string id = ids_[k];
        // Button k goes to row k / 4, column k % 4: student 5 sits at x 80, y 45, 79 × 44 in size,
        // leaving 1-point gaps between buttons.
        const double row = double(k / kPerRow);
        const double column = double(k % kPerRow);
        auto button = std::make_shared<Button>(ButtonType::Custom,
                                               Rect{80 * column, kGridRowHeight * row, kButtonWidth, kButtonHeight});
        // Every build of the grid starts white, whatever is chosen.
        button->setBackgroundColor(Color::white());
        button->titleLabel()->setFont(Font::system(15));
        button->setTitleColor(kNameColour);
        button->setTitle(names_[k]);
        button->setTag(json::intValue(Json(id)));
        // The id is captured by value, so a tap names its student even after ids_ has been
        // replaced.
        button->addAction(ControlEvent::TouchUpInside, [weak, id](Control&) {
            if (auto self = weak.lock())
                self->addName(id);
        });
        cell->contentView()->addSubview(button);
        cell->setButton(button);
        buttons_[id] = button;
    }
    return cell;
}

std::optional<double> KWnoticOfOneViewController::heightForRowAtIndexPath(TableView& table, const IndexPath&) {
    // One grid row tall enough for every button row: 3 rows give 135.
    if (&table == sTableView_.get())
        return kGridRowHeight * stuNumber_;
    return kClassRowHeight;
}

void KWnoticOfOneViewController::didSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
    // The grid row has no action of its own; only drop-down rows change the class.
    table.deselectRowAtIndexPath(path, false);
    if (&table == sTableView_.get())
        return;
    const std::size_t row = std::size_t(path.row);
    // Row r picks the name graClass_[r] and the codes gClassStr_[r]; each is bounds-checked on its
    // own, so a shorter code list only skips the load.
    if (row < graClass_.size())
        classLab_->setText(graClass_[row]);
    closeDropDown();
    if (row < gClassStr_.size())
        requestDatas(gClassStr_[row]);
}

void KWnoticOfOneViewController::scrollViewWillBeginDragging(ScrollView&) {
    view()->endEditing(true);
}

// --- the text field ---

void KWnoticOfOneViewController::textFieldDidBeginEditing(TextField&) {
    view()->bringSubviewToFront(bottomView_.get());
    Animation::animate(0.3, [bar = bottomView_] {
        Rect frame = bar->frame();
        // Lifted by 252 over 0.3 seconds; textFieldDidEndEditing moves it back by the same amount,
        // so begin and end calls have to pair up.
        frame.origin.y -= kKeyboardLift;
        bar->setFrame(frame);
    });
}

void KWnoticOfOneViewController::textFieldDidEndEditing(TextField&) {
    Animation::animate(0.3, [bar = bottomView_] {
        Rect frame = bar->frame();
        frame.origin.y += kKeyboardLift;
        bar->setFrame(frame);
    });
}

bool KWnoticOfOneViewController::textFieldShouldReturn(TextField& field) {
    // The return key only ends editing; sending stays with the send button.
    field.resignFirstResponder();
    return true;
}

// --- sending ---

void KWnoticOfOneViewController::releaseNoticToOne() {
    const std::string text = pTextField_->text();
    if (KWWhiteSpace::isBlank(text)) {
        showTipMsg(kNoText);
        return;
    }
    if (selectArr_.empty()) {
        showTipMsg(kNoOne);
        return;
    }
    // One id alone; several each followed by ",".
    std::string recipients;
    // For example ["7"] gives "7", and ["7", "9"] gives "7,9,".
    if (selectArr_.size() == 1)
        recipients = selectArr_.front();
    else
        for (const auto& id : selectArr_)
            recipients += id + ",";
    pTextField_->resignFirstResponder();
    showHUD(kSending);
    startRequest<KWnoticOfOneViewController>(
        KWStudentMessages::message(recipients, text, kPersonalNoticeKind, "", kSendTag));
}

void KWnoticOfOneViewController::sendAnswered(const std::optional<Json>& reply) {
    if (!reply || !KWRequest::isSuccess(*reply, kStateRule)) {
        // The text and the choice stay for another try.
        showErrorHUD(kSendFailed);
        return;
    }
    showSuccessHUD(kSent);
    // The event carries the user id from KWUserInfomation when viewWillAppear fetched it,
    // otherwise the session account.
    Analytics::shared()->event(kSentEvent, {userInfomation_ ? userInfomation_->_userId() : KWSession::account()});
    // The delegate is held weakly; if the class tab is gone nothing reloads, and the screen still
    // returns to the root.
    if (auto delegate = delegate_.lock())
        delegate->updateTablelistData();
    if (auto nav = navigationController())
        nav->popToRootViewControllerAnimated(true);
}

void KWnoticOfOneViewController::requestFinished(FormRequest& request) {
    removeHUD();
    // Only the send request carries kSendTag; any other tag is read as the students reply, within
    // the kStudentsList bound.
    if (request.tag() == kSendTag)
        sendAnswered(KWRequest::replyObject(request));
    else
        studentsArrived(KWRequest::replyObject(request, kStudentsList));
}

void KWnoticOfOneViewController::requestFailed(FormRequest&) {
    // A network failure of either request shows the same message and leaves the screen's state
    // unchanged.
    removeHUD();
    showErrorHUD(KWFailureTexts::kNetwork);
}
