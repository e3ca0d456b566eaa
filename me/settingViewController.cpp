#include "me/settingViewController.h"

#include "platform/core/Context.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Settings.h"
#include "platform/ui/Application.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"
#include "services/KWSession.h"
#include "services/KWSettingsKeys.h"
#include "ui/KWCacheCleaner.h"
#include "ui/UIViewExtension.h"

#include <fmt/format.h>

using namespace platform;

namespace {

constexpr const char* kCellIdentifier = "cell";
constexpr double kRowHeight = 40;
constexpr double kHeaderHeight = 30;
constexpr double kSpacerHeight = 27;
// The log-out row fills the rest of the screen below the spacer: the table does not scroll.
constexpr double kLogOutHeight = 2000;
const Color kBandGrey = Color::fromRGB255(235, 235, 235);
const Color kRuleGrey = Color::fromRGB255(230, 230, 230);

constexpr const char* kAlertRows[] = {"有新消息时通知", "提示声音", "提示震动"};
constexpr const char* kNetworkRows[] = {"2G/3G/4G下自动加载图片", "2G/3G/4G下自动加载音频", "2G/3G/4G下自动加载视频",
                                        "清除缓存"};

std::shared_ptr<View> rule() {
    auto line = std::make_shared<View>(Rect{0, 39, 320, 1});
    line->setBackgroundColor(kRuleGrey);
    return line;
}

} // namespace

settingViewController::settingViewController() {
    setHidesBottomBarWhenPushed(true);
}

void settingViewController::viewDidLoad() {
    UIViewControllerExtend::viewDidLoad();
    initView();
    if (showsTitle())
        setTitle(kTitle);
    setLeftBarButton("", "", &settingViewController::reBack, "");
}

void settingViewController::initView() {
    view()->setBackgroundColor(Color::white());
    const double height = DeviceProfile::current().isTallScreen() ? 504 : 416;
    tableList_ = std::make_shared<TableView>(Rect{0, 0, 320, height}, TableViewStyle::Plain);
    auto self = std::static_pointer_cast<settingViewController>(shared_from_this());
    tableList_->setDelegate(self);
    tableList_->setDataSource(self);
    tableList_->setScrollEnabled(false);
    tableList_->setTableFooterView(std::make_shared<View>());
    view()->addSubview(tableList_);
}

void settingViewController::reBack() {
    if (auto nav = navigationController())
        nav->popViewControllerAnimated(true);
}

// --- the switches ---

const char* settingViewController::keyOfSwitchTag(int tag) {
    switch (tag) {
    case 0:
        return KWAutoNoticeNewMessageKey;
    case 1:
        return KWAutoOpenVoiceKey;
    case 2:
        return KWAutoVibrateKey;
    case 10:
        return KWAutoloadPictureKey;
    case 11:
        return KWAutoloadAudioKey;
    case 12:
        return KWAutoloadVideoKey;
    default:
        return nullptr;
    }
}

void settingViewController::switchAction(Control& sender) {
    auto* toggle = dynamic_cast<Switch*>(&sender);
    const char* key = keyOfSwitchTag(sender.tag());
    if (!toggle || !key)
        return;
    Context::current().settings().set(key, toggle->isOn() ? "1" : "0");
}

// --- the table ---

int settingViewController::numberOfSectionsInTableView(TableView&) {
    return 2;
}

int settingViewController::numberOfRowsInSection(TableView&, int section) {
    return section == 0 ? 3 : 7;
}

std::optional<double> settingViewController::heightForRowAtIndexPath(TableView&, const IndexPath& path) {
    if (path.section == kNetworkSection && path.row == kLogOutRow - 1)
        return kSpacerHeight;
    if (path.section == kNetworkSection && path.row == kLogOutRow)
        return kLogOutHeight;
    return kRowHeight;
}

std::optional<double> settingViewController::heightForHeaderInSection(TableView&, int) {
    return kHeaderHeight;
}

std::shared_ptr<View> settingViewController::viewForHeaderInSection(TableView& table, int section) {
    auto header = std::make_shared<View>(Rect{0, 0, width(table), kHeaderHeight});
    auto band = std::make_shared<View>(Rect{0, 1, width(table), 28});
    band->setBackgroundColor(kBandGrey);
    auto title = std::make_shared<Label>(Rect{12, 1, 300, 28});
    title->setText(section == 0 ? "新消息提醒" : "网络设置");
    title->setTextColor(Color::lightGray());
    title->setFont(Font::system(14));
    band->addSubview(title);
    header->addSubview(band);
    return header;
}

std::shared_ptr<TableViewCell> settingViewController::cellForRowAtIndexPath(TableView&, const IndexPath& path) {
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Value1, kCellIdentifier);
    cell->setSelectionStyle(CellSelectionStyle::None);
    const bool network = path.section == kNetworkSection;
    if (path.row <= 2) {
        const int tag = path.section * 10 + path.row;
        auto toggle = std::make_shared<Switch>(Rect{254, 5, 51, 28});
        toggle->setTag(tag);
        toggle->setOn(Context::current().settings().string(keyOfSwitchTag(tag)) == "1");
        toggle->addAction(ControlEvent::ValueChanged, [weak = weakSelf<settingViewController>()](Control& sender) {
            if (auto self = weak.lock())
                self->switchAction(sender);
        });
        cell->contentView()->addSubview(toggle);
        cell->textLabel()->setText(network ? kNetworkRows[path.row] : kAlertRows[path.row]);
        cell->textLabel()->setTextColor(Color::black());
        if (network && path.row == 2)
            cell->contentView()->addSubview(rule());
        return cell;
    }
    if (path.row == kCacheRow) {
        cell->textLabel()->setText(kNetworkRows[kCacheRow]);
        cell->textLabel()->setTextColor(Color::black());
        cell->detailTextLabel()->setText(fmt::format("{} MB", KWCacheCleaner::sizeText()));
    } else if (path.row == kLogOutRow) {
        auto quit = std::make_shared<Label>(Rect{140, 0, 40, 40});
        quit->setText("退出");
        quit->setTextColor(Color::red());
        quit->setFont(Font::system(19));
        cell->contentView()->addSubview(quit);
        cell->contentView()->addSubview(rule());
    } else {
        cell->setBackgroundColor(kBandGrey);
        cell->contentView()->setBackgroundColor(kBandGrey);
    }
    return cell;
}

void settingViewController::didSelectRowAtIndexPath(TableView&, const IndexPath& path) {
    if (path.section != kNetworkSection)
        return;
    if (path.row == kCacheRow)
        clearCache();
    else if (path.row == kLogOutRow)
        quitBtnClick();
}

// --- the cache ---

void settingViewController::clearCache() {
    if (KWCacheCleaner::clear())
        showSuccessHUD(kClearedText);
    else
        showErrorHUD(kClearFailedText);
    MainQueue::after(kReloadDelay, [weak = weakSelf<settingViewController>()] {
        if (auto self = weak.lock())
            self->tableList_->reloadData();
    });
}

// --- log-out ---

void settingViewController::quitBtnClick() {
    auto sheet = std::make_shared<ActionSheet>(kLogOutQuestion, weakSelf<settingViewController>(),
                                               std::optional<std::string>("取消"), std::nullopt,
                                               std::vector<std::string>{kLogOutButton});
    // Both the log-out and the cancel button read in red.
    for (int i = 0; i < sheet->numberOfButtons(); ++i)
        sheet->setButtonTitleColor(i, Color::red());
    if (auto window = Application::shared().keyWindow())
        sheet->showInView(window);
}

void settingViewController::actionSheetClickedButtonAtIndex(ActionSheet& sheet, int index) {
    if (index == sheet.firstOtherButtonIndex())
        logOut();
}

void settingViewController::logOut() {
    KWSession::logOut();
}
