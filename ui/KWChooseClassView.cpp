#include "ui/KWChooseClassView.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Toolbar.h"
#include "ui/HUDHelper.h"

#include <fmt/format.h>

#include <string>

using namespace platform;

namespace {

// Rows of the hundreds wheel, then of the tens and units wheels.
constexpr int kHundredsRows = 2;
constexpr int kDigitRows = 10;
constexpr double kToolbarButtonWidth = 60;
constexpr double kToolbarButtonHeight = 40;

std::shared_ptr<Button> toolbarButton(const std::string& title, std::function<void()> action) {
    auto button = std::make_shared<Button>(ButtonType::Custom, Rect{0, 0, kToolbarButtonWidth, kToolbarButtonHeight});
    button->setTitle(title);
    button->setTitleColor(Color::blue());
    button->addAction(ControlEvent::TouchUpInside, [action = std::move(action)](Control&) {
        if (action)
            action();
    });
    return button;
}

} // namespace

std::shared_ptr<KWChooseClassView> KWChooseClassView::create(const Rect& frame) {
    auto view = std::make_shared<KWChooseClassView>(Key{}, frame);
    std::weak_ptr<KWChooseClassView> self = view;
    for (const auto& wheel : {view->gradePicker(), view->classPicker1(), view->classPicker2(), view->classPicker3()}) {
        wheel->setDataSource(self);
        wheel->setDelegate(self);
    }
    return view;
}

KWChooseClassView::KWChooseClassView(Key, const Rect& frame) : View(frame) {
    gradePicker_ = addWheel(kGradeX, kGradeWidth);
    classPicker1_ = addWheel(kDigitX[0], kDigitWidth);
    classPicker2_ = addWheel(kDigitX[1], kDigitWidth);
    classPicker3_ = addWheel(kDigitX[2], kDigitWidth);
    // Swallows taps on the picker so the screen's tap-anywhere does not close it.
    addGestureRecognizer(std::make_shared<TapGestureRecognizer>());
}

std::string KWChooseClassView::classNumberText() const {
    return fmt::format("{}{}{}", classIndex1_, classIndex2_, classIndex3_);
}

const Json* KWChooseClassView::selectedGrade() const {
    if (gradeIndex_ < 0 || std::size_t(gradeIndex_) >= grades_.size())
        return nullptr;
    return &grades_[std::size_t(gradeIndex_)];
}

std::optional<KWChooseClassView::Choice> KWChooseClassView::choose(int classMax) const {
    const std::string number = classNumberText();
    const int value = json::intValue(Json(number));
    if (value < 1 || value > classMax) {
        HUDHelper::showError(fmt::format("班级必须在0-{}之间", classMax));
        return std::nullopt;
    }
    const Json* grade = selectedGrade();
    if (!grade)
        return std::nullopt;
    return Choice{json::text(*grade, "id") + number, *grade, value};
}

std::shared_ptr<Toolbar> KWChooseClassView::makeToolbar(const Rect& frame, std::function<void()> cancel,
                                                        std::function<void()> confirm) {
    auto bar = std::make_shared<Toolbar>(frame);
    bar->setBackgroundColor(Color::gray());
    bar->setItems({BarButtonItem::withCustomView(toolbarButton("取消", std::move(cancel))),
                   BarButtonItem::flexibleSpace(),
                   BarButtonItem::withCustomView(toolbarButton("确定", std::move(confirm)))});
    return bar;
}

std::shared_ptr<PickerView> KWChooseClassView::addWheel(double x, double width) {
    auto wheel = std::make_shared<PickerView>(Rect{x, 0, width, bounds().height()});
    addSubview(wheel);
    return wheel;
}

void KWChooseClassView::setGrades(Json grades) {
    grades_ = grades.is_array() ? std::move(grades) : Json::array();
    if (auto wheel = gradePicker())
        wheel->reloadAllComponents();
}

void KWChooseClassView::setClassCount(int count) {
    classCount_ = count;
    for (const auto& wheel : {classPicker1(), classPicker2(), classPicker3()})
        if (wheel)
            wheel->reloadAllComponents();
}

int KWChooseClassView::wheelOf(const PickerView& picker) const {
    const std::shared_ptr<PickerView> wheels[] = {gradePicker(), classPicker1(), classPicker2(), classPicker3()};
    for (int i = 0; i < 4; ++i)
        if (wheels[i].get() == &picker)
            return i;
    return -1;
}

int KWChooseClassView::numberOfComponentsInPickerView(PickerView& picker) {
    return wheelOf(picker) < 0 ? 0 : 1;
}

int KWChooseClassView::numberOfRowsInComponent(PickerView& picker, int /*component*/) {
    switch (wheelOf(picker)) {
    case 0:
        return int(grades_.size());
    case 1:
        return kHundredsRows;
    case 2:
    case 3:
        return kDigitRows;
    default:
        return 0;
    }
}

std::optional<std::string> KWChooseClassView::titleForRow(PickerView& picker, int row, int /*component*/) {
    const int wheel = wheelOf(picker);
    if (wheel == 0) {
        if (row < 0 || std::size_t(row) >= grades_.size())
            return std::nullopt;
        return json::text(grades_[std::size_t(row)], "name");
    }
    if (wheel > 0)
        return std::to_string(row);
    return std::nullopt;
}

void KWChooseClassView::didSelectRow(PickerView& picker, int row, int /*component*/) {
    switch (wheelOf(picker)) {
    case 0:
        gradeIndex_ = row;
        break;
    case 1:
        classIndex1_ = row;
        break;
    case 2:
        classIndex2_ = row;
        break;
    case 3:
        classIndex3_ = row;
        break;
    default:
        break;
    }
}
