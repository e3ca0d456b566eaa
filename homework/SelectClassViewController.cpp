/*
 * Builds the class picker from the "myclass" array of the stored user record. The constructor
 * groups the entries by their "grade" text into table sections, ordered by numeric grade with the
 * largest first. The table shows one row per class, and its check mark is driven by the set of
 * chosen names. Row taps and the select-all button both edit that set and then re-sync the button
 * through chooseButtonStatus. Confirming maps each chosen name to a code by its position in the
 * graClass/classId lists, stores the map on the singleton, posts the hand-over notification and
 * pops. viewDidLoad reads taskOrMessage_ and buttonTag_, so their setters take effect only if
 * called before the view loads.
 */
#include "homework/SelectClassViewController.h"

#include "homework/KWClassChooseTableCell.h"
#include "homework/KWTaskTypeHeader.h"
#include "platform/core/Context.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Settings.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "services/KWNotificationNames.h"
#include "services/KWSettingsKeys.h"
#include "services/Singleton.h"
#include "ui/HUDHelper.h"

#include <algorithm>

using namespace platform;

namespace {

// Compared exactly with taskOrMessage_ by noticeMode. Any other value, including an empty one,
// gives the homework layout.
constexpr const char* kNoticeMode = "通知";
constexpr const char* kGradeWord = "年级";

// Sort rank of a grade text. std::stoll reads the leading integer, so "12" ranks above "9", unlike
// a string compare. Text with no leading digits, or a value outside long long, throws and ranks as
// 0.
long long gradeValue(const std::string& grade) {
    try {
        return std::stoll(grade);
    } catch (...) {
        return 0;
    }
}

// The section title: the class name up to and including "年级"; the whole name when it has none.
std::string gradeTitle(const std::string& className) {
    const auto at = className.find(kGradeWord);
    // Keeps the text through the end of the first grade word, so "三年级二班" gives "三年级". An empty
    // name gives an empty title.
    return at == std::string::npos ? className : className.substr(0, at + std::string(kGradeWord).size());
}

} // namespace

// The data is read here, once per instance, so the sections exist before the view or table is
// built. Later changes to the stored record are not seen.
SelectClassViewController::SelectClassViewController() {
    setTitle(kTitle);
    getDataSource();
}

bool SelectClassViewController::noticeMode() const {
    return taskOrMessage_ == kNoticeMode;
}

void SelectClassViewController::getDataSource() {
    // Non-object entries are skipped. The rest keep their stored order in allClass_ and in each
    // grade's list.
    const Json myclass = json::array(Context::current().settings().value(KWUserDicKey), "myclass");
    for (const auto& entry : myclass) {
        if (!entry.is_object())
            continue;
        allClass_.push_back(entry);
        const std::string grade = json::text(entry, "grade");
        // This check has to run before the next line, whose operator[] creates the key. That way
        // each grade enters allGrade_ once, in first-seen order.
        if (!dataDictionary_.contains(grade))
            allGrade_.push_back(grade);
        dataDictionary_[grade].push_back(entry);
    }
    // Because the sort is stable, grades of equal rank keep their first-seen order. For example,
    // "3", "abc", "10", "x" sorts to "10", "3", "abc", "x".
    std::stable_sort(allGrade_.begin(), allGrade_.end(),
                     [](const std::string& a, const std::string& b) { return gradeValue(a) > gradeValue(b); });
}

void SelectClassViewController::viewDidLoad() {
    auto root = view();
    root->setBackgroundColor(Color::white());
    const double width = root->bounds().width();
    // Only homework mode has the task-type header, so the prompt and select-all button sit at y 10
    // in notice mode and at y 100 otherwise. viewWillAppear uses the same split for the table.
    const double top = noticeMode() ? 10 : 100;
    auto prompt = std::make_shared<Label>(Rect{10, top, 100, 30});
    prompt->setText("请选择班级:");
    prompt->setFont(Font::boldSystem(16));
    root->addSubview(prompt);

    auto all = std::make_shared<Button>(ButtonType::Custom, Rect{width - 60, top, 45, 30});
    all->setBackgroundImage(Image::named(kChooseAllPicture));
    all->setBackgroundImage(Image::named(kAllChosenPicture), ControlState::Selected);
    // The action holds only a weak reference, so a tap after the controller is gone does nothing.
    all->addAction(ControlEvent::TouchUpInside, [weak = weakSelf<SelectClassViewController>()](Control&) {
        if (auto self = weak.lock())
            self->chooseAll();
    });
    root->addSubview(all);
    // Only a weak handle is kept. chooseButtonStatus does nothing once chooseButton() yields null.
    chooseButton_ = all;

    if (!noticeMode()) {
        KWTaskTypeHeader::addTo(root, buttonTag_);
        auto line = std::make_shared<View>(Rect{10, 89, width - 20, 1});
        line->setBackgroundColor(Color::gray().withAlpha(0.7));
        root->addSubview(line);
    }

    setLeftBarButton("", "", &SelectClassViewController::reBack, "");
    auto done = std::make_shared<Button>(ButtonType::Custom, Rect{0, 0, 55, 30});
    done->setTitle(std::string(kDoneTitle));
    done->addAction(ControlEvent::TouchUpInside, [weak = weakSelf<SelectClassViewController>()](Control&) {
        if (auto self = weak.lock())
            self->didSelect();
    });
    navigationItem()->setRightBarButtonItem(BarButtonItem::withCustomView(done));

    table_ = std::make_shared<TableView>();
    // shared_from_this requires that this controller is already owned by a shared_ptr when the
    // view loads.
    table_->setDataSource(weakSelf<SelectClassViewController>());
    table_->setDelegate(std::static_pointer_cast<SelectClassViewController>(shared_from_this()));
    auto footer = std::make_shared<View>();
    footer->setBackgroundColor(Color::clear());
    table_->setTableFooterView(footer);
    root->addSubview(table_);
    // At load chooseSet_ is empty, so the button is not selected.
    chooseButtonStatus();
}

void SelectClassViewController::viewWillAppear(bool animated) {
    UIViewControllerExtend::viewWillAppear(animated);
    const Rect bounds = view()->bounds();
    // Notice mode puts the table at y 50. Homework mode puts it at y 140 and leaves 9 points below
    // it: on a 600-point view it spans 140 to 591.
    table_->setFrame(noticeMode() ? Rect{0, 50, bounds.width(), bounds.height() - 50}
                                  : Rect{0, 140, bounds.width(), bounds.height() - 149});
    table_->reloadData();
}

// Counts distinct names, because chooseSet_ holds names. Entries named A, A, B give 2, so choosing
// A and B reads as all chosen.
std::size_t SelectClassViewController::classCount() const {
    std::set<std::string> names;
    for (const auto& entry : allClass_)
        names.insert(json::text(entry, "name"));
    return names.size();
}

void SelectClassViewController::chooseButtonStatus() {
    if (auto button = chooseButton())
        button->setSelected(!allClass_.empty() && chooseSet_.size() == classCount());
}

void SelectClassViewController::chooseAll() {
    // A toggle. With every distinct name chosen, it clears the set; with some or none chosen, it
    // fills it. For example, 2 of 3 chosen becomes 3.
    if (chooseSet_.size() == classCount()) {
        chooseSet_.clear();
    } else {
        for (const auto& entry : allClass_)
            chooseSet_.insert(json::text(entry, "name"));
    }
    chooseButtonStatus();
    // Reloads so that every visible check mark follows the set.
    table_->reloadData();
}

void SelectClassViewController::didSelect() {
    // With nothing chosen, a HUD shows for kNothingChosenSeconds and the screen stays.
    if (chooseSet_.empty()) {
        HUDHelper::showText(kNothingChosen, kNothingChosenSeconds, view());
        return;
    }
    Singleton::ClassDic chosen;
    for (const auto& name : chooseSet_) {
        // The first class of that name in the publish screen's list.
        auto at = std::find(graClass_.begin(), graClass_.end(), name);
        // The index is used only when the name was found. A name missing from graClass_, or placed
        // past the end of classId_, is left out. For example, graClass_ ["A","B"], classId_ ["1"]
        // and choice {A, B} give {A: "1"}.
        const auto index = std::size_t(at - graClass_.begin());
        if (at != graClass_.end() && index < classId_.size())
            chosen[name] = classId_[index];
    }
    // The map is handed over before the post, so listeners of the notification can read it.
    Singleton::getInstance()->setClassDic(std::move(chosen));
    Context::current().notifications().post(KWClassHandOverNotification);
    auto nav = navigationController();
    // Pops only while this controller is the top of its navigation stack.
    if (nav && nav->topViewController().get() == this)
        nav->popViewControllerAnimated(true);
}

void SelectClassViewController::reBack() {
    auto nav = navigationController();
    if (nav && nav->topViewController().get() == this)
        nav->popViewControllerAnimated(true);
}

// --- table ---

const Json& SelectClassViewController::dictionaryWithIndexPath(const IndexPath& path) const {
    // at() throws std::out_of_range for a section or row beyond the data instead of reading past
    // the end.
    return dataDictionary_.at(allGrade_.at(std::size_t(path.section))).at(std::size_t(path.row));
}

int SelectClassViewController::numberOfSectionsInTableView(TableView&) {
    return int(allGrade_.size());
}

int SelectClassViewController::numberOfRowsInSection(TableView&, int section) {
    return int(dataDictionary_.at(allGrade_.at(std::size_t(section))).size());
}

std::shared_ptr<TableViewCell> SelectClassViewController::cellForRowAtIndexPath(TableView& table,
                                                                                const IndexPath& path) {
    // A dequeued cell is reused only if it is a KWClassChooseTableCell; otherwise a new one is
    // made with kCellId.
    auto cell = std::dynamic_pointer_cast<KWClassChooseTableCell>(table.dequeueReusableCell(kCellId));
    if (!cell)
        cell = std::make_shared<KWClassChooseTableCell>(kCellId);
    const std::string name = json::text(dictionaryWithIndexPath(path), "name");
    cell->textLabel()->setText(name);
    if (auto check = cell->checkButton())
        check->setSelected(chooseSet_.contains(name));
    return cell;
}

std::optional<double> SelectClassViewController::heightForRowAtIndexPath(TableView&, const IndexPath&) {
    return 50;
}

std::optional<double> SelectClassViewController::heightForHeaderInSection(TableView&, int) {
    return 40;
}

std::shared_ptr<View> SelectClassViewController::viewForHeaderInSection(TableView& table, int section) {
    auto header = std::make_shared<View>(Rect{0, 0, table.bounds().width(), 40});
    auto ground = std::make_shared<ImageView>(Rect{10, 0, table.bounds().width() - 20, 40});
    ground->setImage(Image::named("homework_image_grade_bg"));
    header->addSubview(ground);
    auto label = std::make_shared<Label>(Rect{10, 0, 100, 40});
    label->setTextColor(Color::black());
    // The title comes from the section's first class name, not from its grade field. Row 0 always
    // exists, because a grade is added only together with an entry.
    label->setText(gradeTitle(json::text(dictionaryWithIndexPath({section, 0}), "name")));
    header->addSubview(label);
    return header;
}

void SelectClassViewController::didSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
    const std::string name = json::text(dictionaryWithIndexPath(path), "name");
    // erase returns 0 when the name was not chosen, and the name is then inserted. Tapping a row
    // twice restores the set.
    if (!chooseSet_.erase(name))
        chooseSet_.insert(name);
    // Only a visible cell is returned here. An off-screen row picks up its mark from the set when
    // it is next drawn.
    if (auto cell = std::dynamic_pointer_cast<KWClassChooseTableCell>(table.cellForRowAtIndexPath(path)))
        if (auto check = cell->checkButton())
            check->setSelected(chooseSet_.contains(name));
    chooseButtonStatus();
    // Animated deselection, so the row highlight does not stay.
    table.deselectRowAtIndexPath(path, true);
}
