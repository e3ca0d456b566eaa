#include "me/PomavTaskClassViewController.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableViewCell.h"
#include "ui/HUDHelper.h"
#include "ui/KWScreenRegistry.h"

using namespace platform;

namespace {

constexpr double kNothingChosenSeconds = 2;

struct TypeHeader {
    const char* tag;
    const char* icon;
    const char* title;
};
constexpr TypeHeader kTypeHeaders[] = {
    {"21", "imageicon.png", "图片作业"},
    {"23", "videoicon.png", "视频作业"},
    {"22", "voiceicon.png", "音频作业"},
};

} // namespace

PomavTaskClassViewController::PomavTaskClassViewController() {
    setTitle(kTitle);
}

void PomavTaskClassViewController::viewDidLoad() {
    UIViewControllerExtend::viewDidLoad();
    setLeftBarButton("", "", &PomavTaskClassViewController::reBack, "");
    setRightBarButton("", "", &PomavTaskClassViewController::didSelect, kDoneTitle);
    for (const auto& item : navigationItem()->rightBarButtonItems())
        if (item->customView())
            item->customView()->setFrame({0, 0, 40, 20});
    linshiDic_.clear();

    typeIcon_ = std::make_shared<ImageView>(Rect{8, 4, 45, 45});
    typeLabel_ = std::make_shared<Label>(Rect{78, 4, 200, 45});
    typeLabel_->setTextColor(Color::black());
    for (const auto& header : kTypeHeaders)
        if (buttonTag_ == header.tag) {
            typeIcon_->setImage(Image::named(header.icon));
            typeLabel_->setText(header.title);
        }
    view()->addSubview(typeIcon_);
    view()->addSubview(typeLabel_);

    taskTableView_ = std::make_shared<TableView>(view()->bounds(), TableViewStyle::Plain);
    taskTableView_->setDataSource(weakSelf<PomavTaskClassViewController>());
    taskTableView_->setDelegate(std::static_pointer_cast<PomavTaskClassViewController>(shared_from_this()));
    auto footer = std::make_shared<View>();
    footer->setBackgroundColor(Color::clear());
    taskTableView_->setTableFooterView(footer);
    taskTableView_->setSeparatorInset({0, 0, 0, 0});
    view()->addSubview(taskTableView_);
}

void PomavTaskClassViewController::viewWillAppear(bool animated) {
    UIViewControllerExtend::viewWillAppear(animated);
    const double top = taskOrMessage_ == kHomeworkMode ? kHeaderHeight : 0;
    taskTableView_->setFrame({0, top, view()->bounds().width(), kListHeight});
}

void PomavTaskClassViewController::reBack() {
    if (auto nav = navigationController())
        nav->popViewControllerAnimated(true);
}

int PomavTaskClassViewController::numberOfRowsInSection(TableView&, int) {
    return int(graClass_.size());
}

std::shared_ptr<TableViewCell> PomavTaskClassViewController::cellForRowAtIndexPath(TableView& tableView,
                                                                                   const IndexPath& path) {
    auto cell = tableView.dequeueReusableCell(kCellId);
    if (!cell)
        cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, kCellId);
    cell->contentView()->removeAllSubviews();
    const std::string row = std::to_string(path.row);
    cell->textLabel()->setText(std::size_t(path.row) < graClass_.size() ? graClass_[std::size_t(path.row)] : "");
    // The mark follows the choice, so a reused row never shows another row's tick.
    cell->setAccessoryType(linshiDic_.count(row) ? CellAccessoryType::Checkmark : CellAccessoryType::None);
    cell->setTag(path.row);
    return cell;
}

void PomavTaskClassViewController::didSelectRowAtIndexPath(TableView& tableView, const IndexPath& path) {
    tableView.deselectRowAtIndexPath(path, true);
    if (path.row < 0 || std::size_t(path.row) >= graClass_.size())
        return;
    const std::string row = std::to_string(path.row);
    if (!linshiDic_.erase(row))
        linshiDic_[row] = graClass_[std::size_t(path.row)];
    tableView.reloadData();
}

void PomavTaskClassViewController::didSelect() {
    if (linshiDic_.empty()) {
        HUDHelper::showText(kNothingChosen, kNothingChosenSeconds, view());
        return;
    }
    Json chosen = Json::object();
    for (const auto& [row, name] : linshiDic_)
        chosen[row] = name;
    Json properties = {{"taskOrMessage", taskOrMessage_}, {"dic", dic_}, {"graClDic", std::move(chosen)}};
    if (!buttonTag_.empty())
        properties["buttonTag"] = buttonTag_;
    auto publish = KWScreenRegistry::shareInstance()->make(kPublishScreen, properties);
    auto nav = navigationController();
    if (!publish || !nav)
        return;
    publish->view()->setBackgroundColor(Color::white());
    nav->pushViewController(publish, true);
}
