/*
 * About screen as a three-section table: a logo and version block, the three action rows from
 * kRows, and a licence block. The two blocks are built once, cached, and moved into a fresh cell
 * each time the table asks. The rows push the feedback or profile screens or start a version
 * check. KWVersionCheck turns the version reply into a decision, which is shown as an up-to-date
 * alert or passed to KWUpdatePresenter. The licence link pushes the protocol screen.
 */
#include "me/KWAboutViewController.h"

#include "me/FeedbackViewController.h"
#include "me/KWAppProfileViewController.h"
#include "me/KWAppProtocolViewController.h"
#include "platform/core/Config.h"
#include "platform/core/Context.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "services/KWFailureTexts.h"
#include "services/KWRequest.h"
#include "ui/HUDHelper.h"
#include "ui/KWUpdatePresenter.h"
#include "ui/UIViewExtension.h"

#include <fmt/format.h>

using namespace platform;

namespace {

// Shared by the table and both cached blocks, so they blend into one background.
const Color kAboutGrey = Color::fromRGB255(234, 234, 234);
constexpr double kLogoRowHeight = 140;
constexpr double kRowHeight = 44;
constexpr double kLicenceRowHeight = 240;

struct Row {
    const char* text;
    const char* icon;
};
// didSelectRowAtIndexPath switches on the row index. Reordering these entries moves labels and
// icons but not the actions.
constexpr Row kRows[] = {
    {"意见反馈", "icon_feedback"}, {"功能介绍", "more_image_my_about"}, {"检查更新", "icon_update"}};

} // namespace

KWAboutViewController::KWAboutViewController() {
    setHidesBottomBarWhenPushed(true);
}

void KWAboutViewController::viewDidLoad() {
    UIViewControllerExtend::viewDidLoad();
    // Read before cell0 is first built. cell0 then keeps this value for the life of the cache.
    version_ = Context::current().config().string("bundleShortVersion");
    setTitle(kTitle);
    auto root = view();
    // The table's frame is fixed at load.
    auto table = std::make_shared<TableView>(Rect{0, 0, width(*root), height(*root) - 64}, TableViewStyle::Plain);
    table->setBackgroundColor(kAboutGrey);
    // Both data source and delegate get shared ownership of this controller. This requires that
    // the controller is already held by a shared_ptr.
    auto self = std::static_pointer_cast<KWAboutViewController>(shared_from_this());
    table->setDataSource(self);
    table->setDelegate(self);
    root->addSubview(table);
    tableView_ = table;
    setLeftBarButton("", "", &KWAboutViewController::reBack, "");
}

void KWAboutViewController::reBack() {
    if (auto nav = navigationController())
        nav->popViewControllerAnimated(true);
}

// --- the table ---

int KWAboutViewController::numberOfSectionsInTableView(TableView&) {
    return 3;
}

int KWAboutViewController::numberOfRowsInSection(TableView&, int section) {
    // 3 matches the entries of kRows, which cellForRowAtIndexPath indexes without a check.
    return section == kRowsSection ? 3 : 1;
}

std::optional<double> KWAboutViewController::heightForRowAtIndexPath(TableView&, const IndexPath& path) {
    // Example heights: 140 for the logo, 44 for each action row, and 240 for the licence block.
    if (path.section == 0)
        return kLogoRowHeight;
    return path.section == kRowsSection ? kRowHeight : kLicenceRowHeight;
}

std::shared_ptr<View> KWAboutViewController::cell0() {
    // Built once, so its width is the view's width at the first call.
    if (cell0_)
        return cell0_;
    const double w = width(*view());
    cell0_ = std::make_shared<View>(Rect{0, 0, w, kLogoRowHeight});
    cell0_->setBackgroundColor(kAboutGrey);
    // Centred horizontally: on a 320-point width, x is (320 - 76) / 2 = 122.
    auto logo = std::make_shared<ImageView>(Rect{(w - 76) / 2, 20, 76, 77});
    logo->setContentMode(ContentMode::ScaleAspectFit);
    logo->setImage(Image::named("more_about_logo"));
    cell0_->addSubview(logo);
    auto label = std::make_shared<Label>(Rect{0, 100, w, 24});
    label->setFont(Font::system(14));
    label->setTextColor(Color::lightGray());
    label->setTextAlignment(TextAlignment::Center);
    // The version read in viewDidLoad is appended to a fixed prefix; an empty version leaves only
    // the prefix.
    label->setText(fmt::format("PomaviV{}", version_));
    cell0_->addSubview(label);
    return cell0_;
}

std::shared_ptr<View> KWAboutViewController::cell2() {
    if (cell2_)
        return cell2_;
    const double w = width(*view());
    cell2_ = std::make_shared<View>(Rect{0, 0, w, kLicenceRowHeight});
    cell2_->setBackgroundColor(kAboutGrey);
    auto picture = std::make_shared<ImageView>(Rect{0, 10, w, 110.5});
    picture->setContentMode(ContentMode::ScaleAspectFit);
    picture->setImage(Image::named("more_about_2QC"));
    cell2_->addSubview(picture);
    // Centred the same way: (w - 180) / 2. The weak capture means a tap after the controller is
    // gone does nothing.
    auto link = std::make_shared<Button>(ButtonType::Custom, Rect{(w - 180) / 2, 130, 180, 20});
    link->titleLabel()->setFont(Font::system(12));
    link->setTitle(kLicenceLink);
    link->setTitleColor(Color::orange());
    link->addAction(ControlEvent::TouchUpInside, [weak = weakSelf<KWAboutViewController>()](Control&) {
        if (auto self = weak.lock())
            self->lookProtocol();
    });
    cell2_->addSubview(link);
    auto rights = std::make_shared<Label>(Rect{0, 180, w, 60});
    rights->setFont(Font::system(10));
    rights->setTextColor(Color::lightGray());
    rights->setTextAlignment(TextAlignment::Center);
    rights->setNumberOfLines(3);
    rights->setText("Copyright © Pomavi. All Rights Reserved.");
    cell2_->addSubview(rights);
    return cell2_;
}

std::shared_ptr<TableViewCell> KWAboutViewController::cellForRowAtIndexPath(TableView&, const IndexPath& path) {
    if (path.section == 0 || path.section == 2) {
        // A new cell is made on every call, with no dequeue.
        auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, path.section == 0 ? "cell0" : "cell2");
        cell->setSelectionStyle(CellSelectionStyle::None);
        if (path.section == 2)
            cell->setSeparatorInset({});
        auto content = path.section == 0 ? cell0() : cell2();
        // The cached block may still sit in an earlier cell, and a view has only one superview, so
        // it is detached first.
        content->removeFromSuperview();
        cell->contentView()->addSubview(content);
        return cell;
    }
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "cell1");
    cell->setSelectionStyle(CellSelectionStyle::None);
    cell->setAccessoryType(CellAccessoryType::DisclosureIndicator);
    // Relies on numberOfRowsInSection giving 3, so that path.row stays inside kRows.
    const Row& row = kRows[path.row];
    auto icon = std::make_shared<ImageView>(Rect{15, 7.5, 29, 29});
    icon->setImage(Image::named(row.icon));
    cell->contentView()->addSubview(icon);
    auto label = std::make_shared<Label>(Rect{60, 0, 200, kRowHeight});
    label->setText(row.text);
    cell->contentView()->addSubview(label);
    return cell;
}

void KWAboutViewController::didSelectRowAtIndexPath(TableView&, const IndexPath& path) {
    // Only the action rows respond; the two blocks ignore taps.
    if (path.section != kRowsSection)
        return;
    auto nav = navigationController();
    switch (path.row) {
    case 0:
        if (nav)
            nav->pushViewController(std::make_shared<FeedbackViewController>(), true);
        break;
    case 1:
        if (nav)
            nav->pushViewController(std::make_shared<KWAppProfileViewController>(), true);
        break;
    case 2:
        // The version check runs in place, with no navigation.
        requestUpdateVersion();
        break;
    default:
        break;
    }
}

void KWAboutViewController::lookProtocol() {
    if (auto nav = navigationController())
        nav->pushViewController(std::make_shared<KWAppProtocolViewController>(), true);
}

// --- the version check ---

void KWAboutViewController::requestUpdateVersion() {
    startRequest<KWAboutViewController>(
        KWRequest::post(KWRequest::mainApi(KWVersionCheck::kEndpoint), KWVersionCheck::fields()));
}

void KWAboutViewController::requestFinished(FormRequest& request) {
    // The HUD goes first, so it is removed even when the reply is unreadable and nothing else is
    // shown.
    removeHUD();
    if (auto reply = KWRequest::replyObject(request))
        act(KWVersionCheck::readAboutReply(*reply));
}

void KWAboutViewController::requestFailed(FormRequest&) {
    HUDHelper::showError(KWFailureTexts::kNetwork);
}

void KWAboutViewController::act(const KWVersionCheck::Decision& decision) {
    // Up to date shows a plain alert with no delegate; every other action goes to the update
    // presenter.
    if (decision.action == KWVersionCheck::Action::UpToDate) {
        std::make_shared<AlertView>("", kUpToDateText, std::weak_ptr<AlertViewDelegate>(), "确定")->show();
        return;
    }
    KWUpdatePresenter::showFromScreen(*this, decision);
}
