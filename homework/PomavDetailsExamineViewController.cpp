/*
 * Implements the homework review screen: its pure rules, its views, the student lists and the
 * reminder. viewDidLoad builds the title button, the table and the reminder button, then loads the
 * lists for classID_ through didSelect. studentsArrived splits each reply into paired name and id
 * vectors for the unfinished and the finished, and the table draws each section as one row of name
 * buttons, four across. The title's action sheet reloads for all classes or for one code of
 * classGrad_. The reminder fixes its recipients when opened; sendAnswered then either clears the
 * draft and pops, or keeps the text as draft_.
 */
#include "homework/PomavDetailsExamineViewController.h"

#include "homework/KWHomeWorkCellParts.h"
#include "homework/KWTaskText.h"
#include "platform/core/Context.h"
#include "platform/core/Settings.h"
#include "platform/core/TextParts.h"
#include "platform/http/FormRequest.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextMetrics.h"
#include "services/KWClassCode.h"
#include "services/KWFailureTexts.h"
#include "services/KWSettingsKeys.h"
#include "services/KWStudentMessages.h"
#include "ui/KWCommentOverlay.h"

#include <fmt/format.h>

#include <algorithm>

using namespace platform;

namespace {

constexpr const char* kNamesCell = "examineCell";
constexpr double kTitleWidth = 150;
// Height left off the view's bounds for the table.
constexpr double kNavigationRoom = 64;
// Name buttons start at kNameX and sit kNameStep apart across a row; rows are kNameRowHeight
// apart, offset by kNameY.
constexpr double kNameX = 17;
constexpr double kNameY = 5;
constexpr double kNameStep = 77;
constexpr double kNameWidth = 60;
constexpr double kNameHeight = 30;

} // namespace

// --- rules ---

PomavDetailsExamineViewController::NameRows PomavDetailsExamineViewController::rowsOf(std::size_t names) {
    // An empty list still takes one row, so its section keeps a visible height.
    if (names == 0)
        return {1, 0};
    const int count = int(names);
    // For example, 9 names give (9+3)/4 = 3 rows with 9%4 = 1 in the last; 8 names give 2 rows
    // with a full last row of 4.
    return {(count + kPerRow - 1) / kPerRow, count % kPerRow == 0 ? kPerRow : count % kPerRow};
}

std::string PomavDetailsExamineViewController::quote(const std::string& content) {
    // Length is taken on the decoded text, not on raw bytes: a decoded length of 12 is quoted
    // whole, one of 13 becomes its first 11 characters plus "...".
    if (TextMetrics::decode(content).size() < kQuoteLimit)
        return content;
    return fmt::format("{}...", KWTaskText::characters(content, 0, kQuotedCharacters));
}

std::string PomavDetailsExamineViewController::recipients(const std::vector<std::string>& userIds) {
    std::string joined;
    // Every id, the last included, gets a trailing comma: {"a","b"} gives "a,b,", and no ids give
    // "".
    for (const auto& id : userIds)
        joined += id + ",";
    return joined;
}

std::string PomavDetailsExamineViewController::getClassName(const std::string& code) {
    // The stored login is read from settings on every call, so each class name costs one lookup.
    const Json session = Context::current().settings().value(KWUserDicKey);
    const auto classes = KWClassCode::classesOf(json::member(session, "myclass"));
    auto found = classes.nameOfCode.find(code);
    // A code the login's classes lack yields "", which shows as an empty entry in the class
    // filter.
    return found == classes.nameOfCode.end() ? std::string() : found->second;
}

Json PomavDetailsExamineViewController::openerProperties(const std::string& tagID, const Json& task,
                                                         const std::string& content,
                                                         const std::vector<std::string>& GraClass, const Json& dic) {
    // The joined codes go out whole as "classID" and split on ',' as "classGrad", so "全部班级" can
    // load them all at once while each code stays choosable.
    const std::string classes = json::text(task, "gradeclass");
    Json classGrad = Json::array();
    for (const auto& code : TextParts::split(classes, ','))
        classGrad.push_back(code);
    return {{"tagID", tagID},
            {"GraClass", GraClass},
            {"dic", dic},
            {"taskStId", json::text(task, "taskid")},
            {"classID", classes},
            {"classGrad", classGrad},
            {"taskContent", content}};
}

// --- views ---

void PomavDetailsExamineViewController::viewDidLoad() {
    UIViewControllerExtend::viewDidLoad();
    setLeftBarButton("", "", &PomavDetailsExamineViewController::reBack, "");
    // Computed once here; a later setTaskContent does not change the quoted text.
    jieQuString_ = quote(taskContent_);
    auto root = view();
    // Actions capture a weak reference so the buttons do not keep the screen alive.
    auto weak = weakSelf<PomavDetailsExamineViewController>();

    // 44 is used when there is no navigation controller to measure.
    double barHeight = 44;
    if (auto nav = navigationController())
        barHeight = nav->navigationBar()->frame().height();
    titleButton_ = std::make_shared<Button>(ButtonType::Custom, Rect{0, 0, kTitleWidth, barHeight});
    titleButton_->setTitle(kTitle);
    titleButton_->addAction(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto self = weak.lock())
            self->theQuery();
    });
    navigationItem()->setTitleView(titleButton_);

    const Rect bounds = root->bounds();
    taskTableView_ = std::make_shared<TableView>(Rect{0, 0, bounds.width(), bounds.height() - kNavigationRoom});
    auto footer = std::make_shared<View>();
    footer->setBackgroundColor(Color::clear());
    taskTableView_->setTableFooterView(footer);
    taskTableView_->setDataSource(weak);
    taskTableView_->setDelegate(std::static_pointer_cast<PomavDetailsExamineViewController>(shared_from_this()));
    root->addSubview(taskTableView_);

    reminderButton_ = std::make_shared<Button>(ButtonType::Custom, Rect{261, 10, 49, 25});
    reminderButton_->setBackgroundImage(Image::named(kReminderPicture));
    reminderButton_->addAction(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto self = weak.lock())
            self->releaseInfo();
    });
    root->addSubview(reminderButton_);

    // The first load is for the opener's classID_, the same codes as the filter's first entry.
    didSelect(classID_);
}

void PomavDetailsExamineViewController::reBack() {
    if (auto nav = navigationController())
        nav->popViewControllerAnimated(true);
}

// --- the lists ---

void PomavDetailsExamineViewController::didSelect(const std::string& classCodes) {
    // Cancelling the earlier load keeps a late reply from an older choice off the lists.
    if (auto earlier = load_.lock())
        earlier->cancel();
    waiting_ = showHUD(kLoading);
    auto request = KWStudentMessages::students(taskStId_, classCodes, kStudentsTag);
    load_ = request;
    startRequest<PomavDetailsExamineViewController>(
        request,
        [](PomavDetailsExamineViewController& self, const std::optional<Json>& reply) { self.studentsArrived(reply); },
        kStudentsList);
}

void PomavDetailsExamineViewController::studentsArrived(const std::optional<Json>& reply) {
    // Only the HUD this screen showed is removed; an expired one is skipped by the weak lock.
    removeHUD(waiting_.lock());
    if (!reply) {
        // The lists shown stay as they were.
        showErrorHUD(KWFailureTexts::kLoad);
        return;
    }
    // All four vectors are refilled together, so name k and id k always belong to the same
    // student.
    noTaskArray_.clear();
    noTaskIdArray_.clear();
    finishTaskArray_.clear();
    finishTaskIdArray_.clear();
    const auto students = KWStudentMessages::studentsOf(*reply);
    for (const auto& student : students) {
        // Only a state of exactly "1" counts as finished; any other value goes to the unfinished.
        const bool finished = student.state == "1";
        (finished ? finishTaskArray_ : noTaskArray_).push_back(student.name);
        (finished ? finishTaskIdArray_ : noTaskIdArray_).push_back(student.userId);
    }
    // The total counts every student of the reply, so both headers share it.
    total_ = students.size();
    taskTableView_->reloadData();
}

std::shared_ptr<TableViewCell> PomavDetailsExamineViewController::cellForRowAtIndexPath(TableView& table,
                                                                                        const IndexPath& path) {
    auto cell = table.dequeueReusableCell(kNamesCell);
    if (!cell)
        cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, kNamesCell);
    cell->setSelectionStyle(CellSelectionStyle::None);
    KWHomeWorkCellParts::empty(*cell);
    const auto& names = path.section == 0 ? noTaskArray_ : finishTaskArray_;
    for (std::size_t k = 0; k < names.size(); ++k) {
        // For k = 5: row 1, column 1, so the button sits at x = 17 + 77 = 94 and y = 5 + 35 = 40.
        const double row = double(k / kPerRow);
        const double column = double(k % kPerRow);
        auto name =
            std::make_shared<Button>(ButtonType::Custom, Rect{kNameX + kNameStep * column,
                                                              kNameY + kNameRowHeight * row, kNameWidth, kNameHeight});
        name->setTitle(names[k]);
        name->setTitleColor(Color::black());
        name->titleLabel()->setFont(Font::system(15));
        cell->contentView()->addSubview(name);
    }
    return cell;
}

std::optional<std::string> PomavDetailsExamineViewController::titleForHeaderInSection(TableView&, int section) {
    const std::size_t count = section == 0 ? noTaskArray_.size() : finishTaskArray_.size();
    // For example "未完成3/10": the section's own count over the reply's total.
    return fmt::format("{}{}/{}", section == 0 ? "未完成" : "已完成", count, total_);
}

std::optional<double> PomavDetailsExamineViewController::heightForRowAtIndexPath(TableView&, const IndexPath& path) {
    // Ten names take 3 rows, so 105; an empty list still takes 35.
    return kNameRowHeight * (path.section == 0 ? noRows() : finishRows()).rows;
}

// --- the class filter ---

void PomavDetailsExamineViewController::theQuery() {
    // A second tap while the sheet is showing opens nothing new.
    if (auto open = filterSheet_.lock(); open && open->isVisible())
        return;
    // Entry 0 is all classes and entry k names classGrad_[k-1], matching the index mapping below.
    std::vector<std::string> entries{kAllClasses};
    for (const auto& code : classGrad_)
        entries.push_back(getClassName(code));
    auto sheet = std::make_shared<ActionSheet>("", weakSelf<PomavDetailsExamineViewController>(), std::nullopt,
                                               std::nullopt, entries);
    sheet->setBackgroundColor(Color::black());
    filterSheet_ = sheet;
    sheet->showFromRect(titleButton_->frame(), view(), true);
}

void PomavDetailsExamineViewController::actionSheetClickedButtonAtIndex(ActionSheet&, int index) {
    // Indices outside 0..classGrad_.size(), such as a negative one, start no load.
    if (index == 0)
        didSelect(classID_);
    else if (index > 0 && std::size_t(index) <= classGrad_.size())
        didSelect(classGrad_[std::size_t(index) - 1]);
}

// --- the reminder ---

void PomavDetailsExamineViewController::releaseInfo() {
    // Recipients are fixed when the reminder opens; a later class change does not alter who a send
    // goes to.
    idStringFinish_ = recipients(noTaskIdArray_);
    // Any overlay still open is closed before a new one is shown.
    resign();
    auto parts = KWCommentOverlay::show(*view(), weakSelf<PomavDetailsExamineViewController>(), "",
                                        [weak = weakSelf<PomavDetailsExamineViewController>()] {
                                            if (auto self = weak.lock())
                                                self->resign();
                                        });
    // A failed send's text takes precedence over the fresh reminder text.
    parts.bar->textField()->setText(draft_.empty() ? fmt::format(fmt::runtime(kReminderFormat), jieQuString_) : draft_);
    allView_ = parts.overlay;
    inputBar_ = parts.bar;
}

void PomavDetailsExamineViewController::resign() {
    KWCommentOverlay::close(allView_, inputBar_);
}

void PomavDetailsExamineViewController::inputBarSendBtnPress(KWInputBar&, Button&, const std::string& text) {
    // An empty text only raises the alert; the input bar stays open and nothing is sent.
    if (text.empty()) {
        auto alert = std::make_shared<AlertView>(kNoTextTitle, kNoText, std::weak_ptr<AlertViewDelegate>(),
                                                 std::optional<std::string>(kNoTextButton));
        alert->show();
        return;
    }
    resign();
    waiting_ = showHUD(kSending);
    // The recipients and the homework are those of the reminder as it was opened.
    startRequest<PomavDetailsExamineViewController>(
        KWStudentMessages::message(idStringFinish_, text, tagID_, taskStId_, kSendTag),
        [text](PomavDetailsExamineViewController& self, const std::optional<Json>& reply) {
            self.sendAnswered(reply, text);
        });
}

void PomavDetailsExamineViewController::sendAnswered(const std::optional<Json>& reply, const std::string& text) {
    removeHUD(waiting_.lock());
    // A missing reply and a reply whose "state" fails kStateRule are both treated as a failed
    // send.
    if (!reply || !KWRequest::isSuccess(*reply, kStateRule)) {
        // The text waits for the next opening of the reminder.
        draft_ = text;
        showErrorHUD(kSendFailed);
        return;
    }
    draft_.clear();
    showSuccessHUD(kSent);
    auto nav = navigationController();
    // Pops only when this screen is still on top, so a screen pushed meanwhile is left in place.
    if (nav && nav->topViewController().get() == this)
        nav->popViewControllerAnimated(true);
}
