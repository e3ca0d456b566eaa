#include "resources/KWMobilePhoneResourceViewController.h"

#include "platform/core/Context.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/core/Url.h"
#include "platform/core/WritableFile.h"
#include "platform/media/Camera.h"
#include "platform/media/VideoExport.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "resources/KWchangeDirectoryViewController.h"
#include "resources/MyTableViewCell.h"
#include "services/KWSettingsKeys.h"
#include "ui/KWCameraCheck.h"
#include "ui/KWScreenRegistry.h"

#include <fmt/format.h>

using namespace platform;

namespace {

constexpr const char* kRecorderClass = "KWSoundLocalViewController";
constexpr const char* kSoundListClass = "KWSoundFromListViewController";
constexpr const char* kPlayerClass = "KWSoundPlayViewController";
constexpr const char* kPickerClass = "FenkAssetsPickerControllerOne";
constexpr const char* kCameraResultClass = "ImageSeeViewController";
// A day text is the first eight characters of a time: year, month and day digits.
constexpr std::size_t kDayLength = 8;

struct AddButton {
    const char* picture;
    const char* label;
};
constexpr AddButton kAddButtons[] = {
    {"more_button_res_audio", "音频资源"},
    {"more_button_res_photo", "图片资源"},
    {"more_button_res_video", "视频资源"},
};

} // namespace

KWMobilePhoneResourceViewController::KWMobilePhoneResourceViewController() {
    setTitle(kTitle);
}
KWMobilePhoneResourceViewController::~KWMobilePhoneResourceViewController() = default;

void KWMobilePhoneResourceViewController::viewDidLoad() {
    setLeftBarButton("", "", &KWMobilePhoneResourceViewController::reBack, "");
    view()->setBackgroundColor(Color::white());
    view()->addSubview(headView());

    const double height = view()->bounds().height() - 256;
    customTableview_ = CustomTableView::initWithFrame({0, 192, 320, height});
    auto self = std::static_pointer_cast<KWMobilePhoneResourceViewController>(shared_from_this());
    customTableview_->setDataSource(std::weak_ptr<CustomTableViewDataSource>(self));
    customTableview_->setDelegate(std::weak_ptr<CustomTableViewDelegate>(self));
    const auto& table = customTableview_->homeTableView();
    table->setSeparatorStyle(CellSeparatorStyle::None);
    table->setSeparatorInset({});
    table->setTableFooterView(std::make_shared<View>());
    view()->addSubview(table);

    backImgView_ = std::make_shared<ImageView>(Rect{41, 160, 238, 238});
    backImgView_->setImage(Image::named("提示"));
    backImgView_->setHidden(true);
    view()->addSubview(backImgView_);
}

std::shared_ptr<View> KWMobilePhoneResourceViewController::headView() {
    if (auto head = headView_.lock())
        return head;
    auto head = std::make_shared<View>(Rect{0, 0, view()->bounds().width(), 160});
    head->setBackgroundColor(Color::white());
    auto title = std::make_shared<Label>(Rect{8, 8, 100, 32});
    title->setFont(Font::boldSystem(16));
    title->setText("添加资源:");
    head->addSubview(title);

    auto background = std::make_shared<ImageView>(Rect{(head->bounds().width() - 300) / 2, 40, 300, 110});
    background->setImage(Image::named("more_image_res_background"));
    background->setUserInteractionEnabled(true); // it holds the three buttons
    head->addSubview(background);
    constexpr double side = 57.5;
    constexpr double firstX = (300 - 172.5 - 80) / 2;
    for (int tag = 0; tag < 3; ++tag) {
        const double x = firstX + 97.5 * tag;
        auto button = std::make_shared<Button>(ButtonType::Custom, Rect{x, 12, side, side});
        button->setImage(Image::named(std::string(kAddButtons[tag].picture) + "_normal"));
        button->setImage(Image::named(std::string(kAddButtons[tag].picture) + "_pressed"), ControlState::Highlighted);
        button->setTag(tag);
        button->addAction(ControlEvent::TouchUpInside,
                          [weak = weakSelf<KWMobilePhoneResourceViewController>(), tag](Control&) {
                              if (auto self = weak.lock())
                                  self->addResourceTapped(tag);
                          });
        background->addSubview(button);
        auto label = std::make_shared<Label>(Rect{x, 80, side, 24});
        label->setFont(Font::system(14));
        label->setTextAlignment(TextAlignment::Center);
        label->setText(kAddButtons[tag].label);
        background->addSubview(label);
    }
    headView_ = head;
    return head;
}

void KWMobilePhoneResourceViewController::viewWillAppear(bool) {
    if (auto nav = navigationController())
        nav->setNavigationBarHidden(false, true);
    if (!timLabel_) {
        timLabel_ = std::make_shared<Label>(Rect{10, 160, view()->bounds().width() - 10, 32});
        timLabel_->setFont(Font::boldSystem(18));
        timLabel_->setText("上传记录:");
        view()->addSubview(timLabel_);
    }
    loadList();
    backImgView_->setHidden(!userData_.empty());
    timLabel_->setHidden(userData_.empty());
}

void KWMobilePhoneResourceViewController::loadList() {
    const auto& settings = Context::current().settings();
    userData_ = SQlite3::defaultDBManager()->selectAllDataFromSourceTabWithType(settings.string(KWUserTypeKey), "1",
                                                                                settings.string(KWUserIDKey));
    customTableview_->homeTableView()->reloadData();
}

void KWMobilePhoneResourceViewController::reBack() {
    if (auto nav = navigationController())
        nav->popViewControllerAnimated(true);
}

// --- the list ---

int KWMobilePhoneResourceViewController::numberOfSectionsInTableView(TableView&) {
    return static_cast<int>(userData_.size());
}

int KWMobilePhoneResourceViewController::numberOfRowsInTableView(TableView&, int section, CustomTableView&) {
    if (section < 0 || section >= static_cast<int>(userData_.size()))
        return 0;
    return static_cast<int>(userData_[static_cast<std::size_t>(section)].size()) + 1; // the closing row
}

double KWMobilePhoneResourceViewController::heightForRowAthIndexPath(TableView&, const IndexPath& path,
                                                                     CustomTableView&) {
    const auto& day = userData_.at(static_cast<std::size_t>(path.section));
    return path.row >= static_cast<int>(day.size()) ? kClosingRowHeight : kRecordRowHeight;
}

std::pair<std::string, std::string> KWMobilePhoneResourceViewController::dayAndMonthTexts(const std::string& time) {
    if (time.size() < kDayLength)
        return {};
    const auto day = SQlite3::dayOfTime(time);
    return {fmt::format("{}", day.day), fmt::format("{}月", day.month)};
}

std::shared_ptr<TableViewCell>
KWMobilePhoneResourceViewController::cellForRowInTableView(TableView& table, const IndexPath& path, CustomTableView&) {
    const auto& day = userData_.at(static_cast<std::size_t>(path.section));
    if (path.row >= static_cast<int>(day.size()))
        return closingCell(path.section);

    auto cell = std::dynamic_pointer_cast<MyTableViewCell>(table.dequeueReusableCell(kRecordCellIdentifier));
    if (!cell)
        cell = std::make_shared<MyTableViewCell>(kRecordCellIdentifier);
    const auto& row = day[static_cast<std::size_t>(path.row)];
    const std::string type = row.type;
    if (type == "image")
        cell->imgView()->setImage(Image::fromFile(row.sourceurl));
    else if (type == "audio")
        cell->imgView()->setImage(Image::named("音频缩略图"));
    else
        cell->imgView()->setImage(Image::fromFile(row.Thumimage));
    cell->titleTimeLab()->setText(row.filename);
    cell->titleLab()->setText(row.keName);
    const bool firstOfDay = path.row == 0;
    const auto [dayText, monthText] = dayAndMonthTexts(row.time);
    cell->dateLab()->setText(dayText);
    cell->monthLab()->setText(monthText);
    cell->dateLab()->setHidden(!firstOfDay);
    cell->monthLab()->setHidden(!firstOfDay);
    return cell;
}

std::shared_ptr<TableViewCell> KWMobilePhoneResourceViewController::closingCell(int section) {
    auto cell = std::make_shared<SlideTableViewCell>();
    cell->setSelectionStyle(CellSelectionStyle::None);
    auto button = std::make_shared<Button>(ButtonType::Custom, Rect{320 - 80, 0, 80, 20});
    button->setTitle(std::string(kDeleteDayTitle));
    button->titleLabel()->setFont(Font::system(16));
    button->setTitleColor(Color::fromRGB255(72, 92, 127));
    button->setTag(section);
    button->addAction(ControlEvent::TouchUpInside,
                      [weak = weakSelf<KWMobilePhoneResourceViewController>(), section](Control&) {
                          if (auto self = weak.lock())
                              self->askToDeleteDay(section);
                      });
    cell->moveContentView()->addSubview(button);
    return cell;
}

void KWMobilePhoneResourceViewController::didSelectedRowAthIndexPath(TableView&, const IndexPath& path,
                                                                     CustomTableView&) {
    if (path.section < 0 || path.section >= static_cast<int>(userData_.size()))
        return;
    const auto& day = userData_[static_cast<std::size_t>(path.section)];
    if (path.row < 0 || path.row >= static_cast<int>(day.size()))
        return; // the closing row
    openResource(day[static_cast<std::size_t>(path.row)]);
}

void KWMobilePhoneResourceViewController::openResource(const SQlite3::Row& row) {
    if (row.type == "audio") {
        pushScreen(kPlayerClass, {{"_strPathUrl", row.sourceurl}, {"_fileID", row.fid}, {"fileUrl", row.fileurl}}, "",
                   true);
        return;
    }
    auto preview = std::make_shared<KWchangeDirectoryViewController>();
    preview->setFileID(row.fid);
    preview->setDownloadUrl(row.fileurl);
    preview->setFileType(row.type);
    preview->setFileUrl(row.sourceurl);
    preview->setFlag(row.type);
    preview->setFileTime(row.time);
    preview->setFileThumb(row.Thumimage);
    pushScreen(preview, true);
}

// --- deleting a day ---

void KWMobilePhoneResourceViewController::askToDeleteDay(int section) {
    auto alert = std::make_shared<AlertView>("", kDeleteDayQuestion, weakSelf<KWMobilePhoneResourceViewController>(),
                                             std::string("取消"), std::vector<std::string>{"确定"});
    alert->setTag(section);
    alert->show();
}

void KWMobilePhoneResourceViewController::alertViewClickedButtonAtIndex(AlertView& alert, int index) {
    if (index != 1)
        return;
    deleteDay(alert.tag());
}

void KWMobilePhoneResourceViewController::deleteDay(int section) {
    if (section < 0 || section >= static_cast<int>(userData_.size()) || userData_[section].empty())
        return;
    const std::string time = userData_[static_cast<std::size_t>(section)].front().time;
    // A shorter time names no day: as a prefix it would reach the rows of other days.
    if (time.size() < kDayLength) {
        log("the day of \"{}\" cannot be deleted: the time holds no day", time);
        return;
    }
    SQlite3::defaultDBManager()->deleteFromSourceTabLikeTime(time.substr(0, kDayLength));
    loadList();
    backImgView_->setHidden(!userData_.empty());
    timLabel_->setHidden(userData_.empty());
}

// --- adding resources ---

void KWMobilePhoneResourceViewController::addResourceTapped(int tag) {
    static constexpr const char* kFirstItems[] = {"录制声音", "拍摄照片", "拍摄录像"};
    if (tag < 0 || tag > 2)
        return;
    auto sheet = std::make_shared<ActionSheet>("", weakSelf<KWMobilePhoneResourceViewController>(), std::string("取消"),
                                               std::nullopt, std::vector<std::string>{kFirstItems[tag], "从手机选择"});
    sheet->setTag(kAudioSheetTag * (tag + 1));
    sheet->showInView(view());
}

void KWMobilePhoneResourceViewController::actionSheetClickedButtonAtIndex(ActionSheet& sheet, int index) {
    if (index != 0 && index != 1)
        return; // cancelled
    const bool first = index == 0;
    switch (sheet.tag()) {
    case kAudioSheetTag:
        if (first) {
            pushScreen(kRecorderClass, Json::object(), "录音", true);
        } else {
            // One list for the screen's life: the same instance on every choice.
            if (!soundListViewController_)
                soundListViewController_ = KWScreenRegistry::shareInstance()->make(kSoundListClass);
            if (soundListViewController_) {
                soundListViewController_->setTitle("录音列表");
                pushScreen(soundListViewController_, true);
            }
        }
        break;
    case kPictureSheetTag:
        if (first)
            takePhoto();
        else
            pushScreen(kPickerClass, {{"maximumNumberOfSelectionPhoto", 100}, {"maximumNumberOfSelectionVideo", 0}}, "",
                       true);
        break;
    case kVideoSheetTag:
        if (first)
            takeVideo();
        else
            pushScreen(kPickerClass, {{"maximumNumberOfSelectionPhoto", 0}, {"maximumNumberOfSelectionVideo", 1}}, "",
                       true);
        break;
    default:
        break;
    }
}

void KWMobilePhoneResourceViewController::takePhoto() {
    if (!KWCameraCheck::availableOrAlert())
        return;
    Camera::take(Camera::Media::Photo,
                 [weak = weakSelf<KWMobilePhoneResourceViewController>()](const Camera::Result& result) {
                     auto self = weak.lock();
                     if (!self || result.cancelled || !result.image)
                         return;
                     self->pushScreen(kCameraResultClass, {{"_image", result.image->path().string()}}, "", true);
                 });
}

void KWMobilePhoneResourceViewController::takeVideo() {
    // A phone without a camera gets the picture item's alert, never a picker it cannot offer.
    if (!KWCameraCheck::availableOrAlert())
        return;
    Camera::take(Camera::Media::Video,
                 [weak = weakSelf<KWMobilePhoneResourceViewController>()](const Camera::Result& result) {
                     auto self = weak.lock();
                     if (!self || result.cancelled || result.videoFile.empty())
                         return;
                     // The still at one second, at most 600 by 450, kept beside the recording for the preview.
                     Json properties = {{"videoUrl", url::fileUrl(result.videoFile.string())}};
                     if (auto still = VideoExport::still(result.videoFile, 1, 600, 450); still && still->data()) {
                         auto stillPath = result.videoFile;
                         stillPath.replace_extension(".png");
                         if (WritableFile::save(stillPath, still->data()->data(), still->data()->size()))
                             properties["_image"] = stillPath.string();
                     }
                     self->pushScreen(kCameraResultClass, properties, "", false);
                 });
}

void KWMobilePhoneResourceViewController::pushScreen(const std::string& className, const Json& properties,
                                                     const std::string& title, bool animated) {
    auto screen = KWScreenRegistry::shareInstance()->make(className, properties);
    if (!screen)
        return; // the registry has written the missing name to the console; the library stays
    if (!title.empty())
        screen->setTitle(title);
    // The player and the camera's preview get a white view from here; the others keep their own.
    if (className == kPlayerClass || className == kCameraResultClass)
        screen->view()->setBackgroundColor(Color::white());
    pushScreen(screen, animated);
}

void KWMobilePhoneResourceViewController::pushScreen(const std::shared_ptr<ViewController>& screen, bool animated) {
    screen->setHidesBottomBarWhenPushed(true);
    if (auto nav = navigationController())
        nav->pushViewController(screen, animated);
}
