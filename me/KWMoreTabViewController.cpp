/*
 * Builds the shared "more" menu: a two-section table whose first section holds a spacer and the
 * profile row, and whose second lists cellData_, where a row with empty text becomes a spacer.
 * initView needs the loaded view; it creates tableList_ and subscribes to the sign-change
 * notification, whose handler reloads section 0 so the profile row is rebuilt from the stored
 * "myinfo". Cells are reused by identifier and cleared before they are refilled. Subclasses add to
 * menu rows through menuRowBuilt, and a tap on a filled second-section row pushes the screen
 * registered under its class name.
 */
#include "me/KWMoreTabViewController.h"

#include "me/KWProfileTableViewCell.h"
#include "platform/core/Context.h"
#include "platform/core/Json.h"
#include "platform/core/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "services/KWNotificationNames.h"
#include "services/KWSettingsKeys.h"
#include "ui/KWAppShell.h"

using namespace platform;

namespace {

constexpr const char* kSpacerCell = "Cell1";
constexpr const char* kProfileCell = "profile";
constexpr Color kSpacerColour = Color::fromRGB255(235, 235, 235);
// Room for the navigation bar and the tab bar.
constexpr double kMoreTabBarsHeight = 64 + 44;

} // namespace

KWMoreTabViewController::KWMoreTabViewController(std::vector<Row> rows, std::string menuCellId)
    : cellData_(std::move(rows)), menuCellId_(std::move(menuCellId)) {
    setTitle(kTitle);
}

void KWMoreTabViewController::viewDidLoad() {
    UIViewControllerExtend::viewDidLoad();
    initView(true);
}

void KWMoreTabViewController::initView(bool scrolls) {
    // The width is fixed at 320, and the height is the view's height less 108 for the two bars.
    tableList_ = std::make_shared<TableView>(Rect{0, 0, 320, view()->bounds().height() - kMoreTabBarsHeight});
    tableList_->setSeparatorInset({});
    tableList_->setDataSource(weakSelf<KWMoreTabViewController>());
    tableList_->setDelegate(std::static_pointer_cast<KWMoreTabViewController>(shared_from_this()));
    tableList_->setScrollEnabled(scrolls);
    tableList_->setTableFooterView(std::make_shared<View>());
    tableList_->setBackgroundColor(kSpacerColour);
    view()->addSubview(tableList_);
    // The subscription is kept in signChange_ for the controller's lifetime. Its handler holds the
    // controller weakly, so a notification after teardown does nothing.
    signChange_ = Context::current().notifications().observe(
        KWSignChangeNotification, [weak = weakSelf<KWMoreTabViewController>()](const Notification&) {
            if (auto self = weak.lock())
                self->signupChange();
        });
}

void KWMoreTabViewController::viewDidAppear(bool animated) {
    UIViewControllerExtend::viewDidAppear(animated);
    keepTabBarOnScreen();
}

void KWMoreTabViewController::signupChange() {
    // Only section 0 is reloaded, which rebuilds the profile row from settings; the menu rows stay
    // as they are.
    if (tableList_)
        tableList_->reloadSections({0}, TableViewRowAnimation::None);
}

void KWMoreTabViewController::cellButtonClick() {
    if (auto shell = KWAppShell::current())
        shell->signup();
}

std::shared_ptr<KWProfileTableViewCell> KWMoreTabViewController::profileCell() const {
    // Null before initView has run, and also when the cell at section 0, row 1 is not a
    // KWProfileTableViewCell.
    return tableList_ ? std::dynamic_pointer_cast<KWProfileTableViewCell>(tableList_->cellForRowAtIndexPath({0, 1}))
                      : nullptr;
}

int KWMoreTabViewController::numberOfRowsInSection(TableView&, int section) {
    // Section 0 always has the spacer and the profile row; every other section lists cellData_.
    return section == 0 ? 2 : int(cellData_.size());
}

std::optional<double> KWMoreTabViewController::heightForRowAtIndexPath(TableView&, const IndexPath& path) {
    if (path.section == 0)
        return path.row == 0 ? kSpacerHeight : KWProfileTableViewCell::kHeight;
    // An out-of-range row gives no height, which leaves the choice to the table.
    if (path.row < 0 || std::size_t(path.row) >= cellData_.size())
        return std::nullopt;
    // Spacer rows are 20 points high and text rows 44.
    return cellData_[std::size_t(path.row)].text.empty() ? kSpacerHeight : kRowHeight;
}

std::shared_ptr<TableViewCell> KWMoreTabViewController::cellForRowAtIndexPath(TableView& tableView,
                                                                              const IndexPath& path) {
    if (path.section == 0)
        return path.row == 0 ? spacerCell(tableView, kSpacerCell) : profileRow(tableView);
    return menuRow(tableView, path.row);
}

std::shared_ptr<TableViewCell> KWMoreTabViewController::spacerCell(TableView& tableView,
                                                                   const std::string& identifier) {
    auto cell = tableView.dequeueReusableCell(identifier);
    if (!cell)
        cell = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle, identifier);
    // Reused spacer cells are emptied so nothing from a previous use shows.
    cell->contentView()->removeAllSubviews();
    cell->setSelectionStyle(CellSelectionStyle::None);
    cell->setBackgroundColor(kSpacerColour);
    return cell;
}

std::shared_ptr<TableViewCell> KWMoreTabViewController::profileRow(TableView& tableView) {
    auto cell = std::dynamic_pointer_cast<KWProfileTableViewCell>(tableView.dequeueReusableCell(kProfileCell));
    if (!cell)
        cell = std::make_shared<KWProfileTableViewCell>(kProfileCell);
    cell->setSelectionStyle(CellSelectionStyle::None);
    // Filled from what is stored now, so a sign-in shows as soon as the row is rebuilt.
    const Json myinfo = Context::current().settings().value(KWMyInfoKey);
    setImageWithURL(cell->photoImage(), json::text(myinfo, "head"), Image::named(kPhotoPlaceholder));
    cell->nameLabel()->setText(json::text(myinfo, "name"));
    auto button = cell->signButton();
    // The button shows as selected only when the stored "signup" text is exactly "1".
    button->setSelected(json::text(myinfo, "signup") == "1");
    // A reused profile cell already has an action; removing it first keeps one tap to a single
    // sign-in call.
    button->removeActions(ControlEvent::TouchUpInside);
    button->addAction(ControlEvent::TouchUpInside, [weak = weakSelf<KWMoreTabViewController>()](Control&) {
        if (auto self = weak.lock())
            self->cellButtonClick();
    });
    return cell;
}

std::shared_ptr<TableViewCell> KWMoreTabViewController::menuRow(TableView& tableView, int row) {
    if (row < 0 || std::size_t(row) >= cellData_.size())
        return nullptr;
    const Row& data = cellData_[std::size_t(row)];
    // Spacers in the second section share menuCellId_ with menu rows, so either kind of cell may
    // come back from the reuse queue for either row.
    if (data.text.empty())
        return spacerCell(tableView, menuCellId_);
    auto cell = tableView.dequeueReusableCell(menuCellId_);
    if (!cell)
        cell = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle, menuCellId_);
    cell->contentView()->removeAllSubviews();
    cell->setSelectionStyle(CellSelectionStyle::None);
    // A reused spacer had the spacer colour.
    cell->setBackgroundColor(Color::white());
    // A 29-point icon at y 7.5 sits centred in the 44-point row: 7.5 + 29 + 7.5 = 44.
    auto icon = std::make_shared<ImageView>(Rect{15, 7.5, 29, 29});
    icon->setImage(Image::named(data.icon));
    cell->contentView()->addSubview(icon);
    auto label = std::make_shared<Label>(Rect{60, 0, 200, 44});
    label->setText(data.text);
    cell->contentView()->addSubview(label);
    // Called last, so a subclass's additions go on top of the icon and label.
    menuRowBuilt(*cell, row);
    return cell;
}

void KWMoreTabViewController::didSelectRowAtIndexPath(TableView&, const IndexPath& path) {
    // Only rows in the second section can open a screen; spacers and rows without a screen name do
    // nothing.
    if (path.section != 1 || path.row < 0 || std::size_t(path.row) >= cellData_.size())
        return;
    const Row& row = cellData_[std::size_t(path.row)];
    if (!row.text.empty() && !row.screen.empty())
        pushRegisteredScreen(row.screen, Json::object(), false);
}
