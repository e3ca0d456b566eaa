#include "resources/KWchooseCourseViewController.h"

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "resources/KWchooseCourseCatologViewController.h"
#include "services/KWFailureTexts.h"
#include "services/KWSession.h"

using namespace platform;

namespace {

constexpr const char* kCourseCellIdentifier = "cellIdentifier";

} // namespace

KWchooseCourseViewController::KWchooseCourseViewController() {
    setTitle(kTitle);
}

void KWchooseCourseViewController::viewDidLoad() {
    UIViewControllerExtend::viewDidLoad();
    view()->setBackgroundColor(KWchooseCourseCatologViewController::kBackground);
    showHUD(kLoadingText);
    startRequest<KWchooseCourseViewController>(
        KWRequest::post(KWRequest::mainApi("GetMyEditions"), {{"UserID", KWSession::account()}, {"Sign", "1"}}));

    pTableView_ = std::make_shared<TableView>(view()->frame(), TableViewStyle::Grouped);
    pTableView_->setSeparatorStyle(CellSeparatorStyle::None);
    auto self = std::static_pointer_cast<KWchooseCourseViewController>(shared_from_this());
    pTableView_->setDataSource(self);
    pTableView_->setDelegate(self);
    view()->addSubview(pTableView_);
    setLeftBarButton("", "", &KWchooseCourseViewController::reBack, "");
}

void KWchooseCourseViewController::viewWillAppear(bool) {
    setNavigationBarEdit();
}

void KWchooseCourseViewController::reBack() {
    if (auto nav = navigationController())
        nav->popViewControllerAnimated(true);
}

void KWchooseCourseViewController::requestFinished(FormRequest& request) {
    removeHUD();
    if (!pDictionary_.take(request, kStateRule)) {
        showErrorHUD(kRefusedText);
        return;
    }
    pTableView_->reloadData();
}

void KWchooseCourseViewController::requestFailed(FormRequest&) {
    removeHUD();
    showErrorHUD(KWFailureTexts::kNetwork);
}

int KWchooseCourseViewController::numberOfSectionsInTableView(TableView&) {
    return int(pDictionary_.count());
}

int KWchooseCourseViewController::numberOfRowsInSection(TableView&, int section) {
    return pDictionary_.item(section) ? 1 : 0;
}

std::shared_ptr<TableViewCell> KWchooseCourseViewController::cellForRowAtIndexPath(TableView& table,
                                                                                   const IndexPath& path) {
    auto cell = table.dequeueReusableCell(kCourseCellIdentifier);
    if (!cell)
        cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, kCourseCellIdentifier);
    while (!cell->contentView()->subviews().empty())
        cell->contentView()->subviews().back()->removeFromSuperview();
    auto background = std::make_shared<ImageView>(cell->bounds());
    background->setImage(Image::named("选择课程背景"));
    cell->setBackgroundView(background);

    auto name = std::make_shared<Label>(Rect{10, 0, 270, kRowHeight});
    name->setFont(Font::system(14));
    name->setTextColor(Color::fromRGB255(51, 51, 51));
    name->setTextAlignment(TextAlignment::Left);
    if (const Json* item = pDictionary_.item(path.section))
        name->setText(json::text(*item, "ename"));
    cell->contentView()->addSubview(name);
    return cell;
}

std::optional<double> KWchooseCourseViewController::heightForRowAtIndexPath(TableView&, const IndexPath&) {
    return kRowHeight;
}

std::optional<double> KWchooseCourseViewController::heightForHeaderInSection(TableView&, int) {
    return 5;
}

std::optional<double> KWchooseCourseViewController::heightForFooterInSection(TableView&, int) {
    return 0.1;
}

void KWchooseCourseViewController::didSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    const Json* item = pDictionary_.item(path.section);
    auto nav = navigationController();
    if (!item || !nav)
        return;
    auto units = std::make_shared<KWchooseCourseCatologViewController>();
    units->set_videoUrl(videoUrl_);
    units->set_array(array_);
    units->setClassName(json::text(*item, "ename"));
    units->set_audioUrl(audioUrl_);
    units->view()->setBackgroundColor(KWchooseCourseCatologViewController::kBackground);
    units->setTitle(kTitle);
    units->setFileID(fileID_);
    // The edition's code is both the unit chooser's class id and the code its unit list is asked by.
    units->setClassId(json::text(*item, "ecode"));
    units->setUnitCode(json::text(*item, "ecode"));
    nav->pushViewController(units, true);
}
