#include "me/KWHomePageViewController.h"

#include "me/PomavTaskClassViewController.h"
#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/core/TextParts.h"
#include "platform/http/FormRequest.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "services/KWClassCode.h"
#include "services/KWFailureTexts.h"
#include "services/KWNotificationNames.h"
#include "services/KWSession.h"
#include "services/KWSettingsKeys.h"
#include "services/KWUserInfomation.h"
#include "ui/HUDHelper.h"
#include "ui/KWAppShell.h"
#include "ui/KWScreenRegistry.h"
#include "ui/KWUpdatePresenter.h"
#include "ui/NoticeAuthor.h"
#include "ui/NoticeDeletion.h"
#include "ui/pomavHomeCell.h"

using namespace platform;

namespace {

constexpr const char* kEntryId = "id";
constexpr const char* kOpt = "OPT";
constexpr const char* kEmptyCell = "homeEmptyCell";
const Color kNoticeChooserBackground = Color::fromRGB255(235, 241, 241);
const Color kPersonalNoticeBackground = Color::fromRGB255(244, 244, 244);
const Color kPlusColor = Color::fromRGB255(255, 165, 0);

Json storedMyInfo() {
    Json info = Context::current().settings().value(KWMyInfoKey);
    return info.is_object() ? info : Json::object();
}

} // namespace

KWHomePageViewController::KWHomePageViewController() {
    setTitle(kTitle);
    auto item = tabBarItem();
    item->setImageInsets({5.5, 0, -5.5, 0});
    item->setFinishedSelectedImage(Image::resource("班级绿@2x", "png"), Image::resource("班级灰@2x", "png"));
}

void KWHomePageViewController::viewDidLoad() {
    updateApp();
    // Taken before the list is built: without a class the list neither pulls nor asks.
    classCount_ = int(json::array(KWUserInfomation::shareInstance()->_dic(), "myclass").size());
    NoticeDayListViewController::viewDidLoad();
    // The home page is a root: no back button.
    navigationItem()->setLeftBarButtonItems({});
    tableList()->setTableHeaderView(makeHeader());
    // A list that asks for nothing shows its one row now.
    tableList()->reloadData();
    observations_.push_back(Context::current().notifications().observe(
        KWSignChangeNotification, [weak = weakSelf<KWHomePageViewController>()](const Notification&) {
            if (auto self = weak.lock())
                self->signupChange();
        }));
}

std::shared_ptr<View> KWHomePageViewController::makeHeader() {
    auto header = std::make_shared<View>(Rect{0, 0, 320, 164});
    auto pattern = std::make_shared<ImageView>(header->bounds());
    pattern->setImage(Image::named(kHeaderPicture));
    header->addSubview(pattern);

    photo_ = std::make_shared<ImageView>(Rect{10, 10, 89, 89});
    photo_->setContentMode(ContentMode::ScaleAspectFit);
    photo_->layer().borderColor = Color::white();
    photo_->layer().borderWidth = 1;
    photo_->layer().cornerRadius = 44;
    photo_->setClipsToBounds(true);
    header->addSubview(photo_);

    auto label = [&](const Rect& frame, double size) {
        auto made = std::make_shared<Label>(frame);
        made->setTextColor(Color::white());
        made->setFont(Font::system(size));
        header->addSubview(made);
        return made;
    };
    nameLabel_ = label({109, 25, 100, 20}, 16);
    pointsLabel_ = label({109, 55, 100, 20}, 14);

    auto button = [&](const Rect& frame, const char* picture, void (KWHomePageViewController::*action)()) {
        auto made = std::make_shared<Button>(ButtonType::Custom, frame);
        made->setBackgroundImage(Image::named(picture));
        made->addAction(ControlEvent::TouchUpInside, [weak = weakSelf<KWHomePageViewController>(), action](Control&) {
            if (auto self = weak.lock())
                ((*self).*action)();
        });
        header->addSubview(made);
        return made;
    };
    signInButton_ = button({213, 25, 97, 40}, kSignInPicture, &KWHomePageViewController::signIn);
    button({59, 122, 37, 37}, kNoticePicture, &KWHomePageViewController::sendNotification);
    button({219, 122, 50, 37}, kHomeworkPicture, &KWHomePageViewController::sendHomeWork);
    return header;
}

void KWHomePageViewController::viewWillAppear(bool animated) {
    NoticeDayListViewController::viewWillAppear(animated);
    if (auto nav = navigationController())
        nav->setNavigationBarHidden(false);
    requestDatas();

    const Json info = storedMyInfo();
    setImageWithURL(photo_, json::text(info, "head"), Image::named(kPhotoPlaceholder));
    const std::string name = json::text(info, "name");
    const bool teacher = Context::current().settings().string(KWUserTypeKey) == "2";
    nameLabel_->setText(teacher ? name + "老师" : name);
    const Json& point = json::member(info, "point");
    pointsLabel_->setText("积分：" + (point.is_null() ? std::string("0") : json::text(point)));
    number_ = json::intValue(point);

    initData();
}

void KWHomePageViewController::updateApp() {
    KWUpdatePresenter::updateApp(std::static_pointer_cast<UIViewControllerExtend>(shared_from_this()),
                                 [weak = weakSelf<KWHomePageViewController>()] {
                                     if (auto self = weak.lock())
                                         self->showErrorHUD(KWFailureTexts::kNetwork);
                                 });
}

// --- the list ---

std::string KWHomePageViewController::pageAddress() const {
    return KWRequest::legacyApi(kListEndpoint);
}

KWRequest::Fields KWHomePageViewController::pageFields(const std::string& time) const {
    const Json userDic = Context::current().settings().value(KWUserDicKey);
    return {{"UserID", KWSession::account()},
            {"GradeClass", json::text(json::object(userDic, "myinfo"), "gradeclass")},
            {"time", time},
            {"Sign", "1"}};
}

Rect KWHomePageViewController::tableFrame() {
    const Rect bounds = view()->bounds();
    return {0, 0, bounds.width(), bounds.height() - kTableLess};
}

std::shared_ptr<TableViewCell> KWHomePageViewController::recordCell(TableView& tableView, const Json& record,
                                                                    const IndexPath& path) {
    auto cell = pomavHomeCell::cellWithTableView(tableView);
    cell->initView(record);
    cell->showLikes(record);
    cell->lbl_day()->setHidden(path.row != 0);
    cell->lbl_month()->setHidden(path.row != 0);
    // The buttons carry the id of the entry the row shows: a reload in between cannot move them to another.
    const std::string id = json::text(record, kEntryId);
    auto weak = weakSelf<KWHomePageViewController>();
    cell->btn_del()->addAction(ControlEvent::TouchUpInside, [weak, id](Control&) {
        if (auto self = weak.lock())
            self->delAction(id);
    });
    cell->btn_praise()->addAction(ControlEvent::TouchDown, [weak, id](Control&) {
        if (auto self = weak.lock())
            self->praiseAction(id);
    });
    return cell;
}

double KWHomePageViewController::recordHeight(const Json& record) {
    return NoticeAuthor::isUser(record) ? kOwnRowHeight : kRowHeight;
}

double KWHomePageViewController::emptyRowHeight() {
    return classCount_ == 0 ? kNoClassRowHeight : kNoContentRowHeight;
}

std::shared_ptr<TableViewCell> KWHomePageViewController::emptyCell(TableView& tableView, double) {
    auto cell = tableView.dequeueReusableCell(kEmptyCell);
    if (!cell)
        cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, kEmptyCell);
    cell->setSelectionStyle(CellSelectionStyle::None);
    cell->contentView()->removeAllSubviews();
    Rect frame{86, 10, 148, 180};
    const char* picture = kNoClassPicture;
    if (classCount_ != 0) {
        picture = kNoContentPicture;
        frame = DeviceProfile::current().isTallScreen() ? Rect{86, 50, 148, 180} : Rect{122, 30, 75, 89};
    }
    auto image = std::make_shared<ImageView>(frame);
    image->setImage(Image::named(picture));
    cell->contentView()->addSubview(image);
    return cell;
}

std::map<std::string, std::string> KWHomePageViewController::pairNamesAndCodes(const std::string& names,
                                                                               const std::string& codes) {
    const auto nameList = TextParts::split(names, ',');
    const auto codeList = TextParts::split(codes, ',');
    std::map<std::string, std::string> paired;
    for (std::size_t i = 0; i < std::min(nameList.size(), codeList.size()); ++i)
        paired.emplace(nameList[i], codeList[i]);
    return paired;
}

void KWHomePageViewController::didSelectRowAtIndexPath(TableView& tableView, const IndexPath& path) {
    tableView.deselectRowAtIndexPath(path, true);
    const Json* entry = testInfoArray().at(path);
    if (classCount_ == 0 || !entry)
        return;
    noticeId_ = json::text(*entry, kEntryId);
    auto& registry = *KWScreenRegistry::shareInstance();
    if (json::intValue(*entry, "type") == pomavHomeCell::kNoticeType) {
        push(registry.make(kNoticeDetailScreen, {{"noticeId", noticeId_}}));
        return;
    }
    const std::string names = json::text(*entry, "gradeclassname");
    Json dic = Json::object();
    for (const auto& [name, code] : pairNamesAndCodes(names, json::text(*entry, "gradeclass")))
        dic[name] = code;
    Json graClass = Json::array();
    for (const auto& name : TextParts::split(names, ','))
        graClass.push_back(name);
    auto detail = registry.make(kHomeworkDetailScreen, {{"buttonTag", json::text(*entry, "type")},
                                                        {"taskTypeId", noticeId_},
                                                        {"GraClass", std::move(graClass)},
                                                        {"dic", std::move(dic)}});
    if (detail)
        detail->view()->setBackgroundColor(Color::white());
    push(detail);
}

void KWHomePageViewController::push(const std::shared_ptr<ViewController>& screen) {
    auto nav = navigationController();
    if (!screen || !nav)
        return;
    screen->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(screen, true);
}

// --- the edition poll ---

void KWHomePageViewController::requestDatas() {
    startRequest<KWHomePageViewController>(KWRequest::post(
        KWRequest::mainApi(kEditionsEndpoint), {{"UserID", KWSession::account()}, {"Sign", "1"}}, kEditionsTag));
}

void KWHomePageViewController::editionsArrived(FormRequest& request) {
    // A reply that is not JSON lists no edition either.
    const auto reply = KWRequest::replyObject(request);
    if (!reply)
        log("{}: the reply is not JSON", kEditionsEndpoint);
    if (reply && !json::array(*reply, "editions").empty()) {
        pollTimer_.cancel();
        return;
    }
    // One poll at most: a later empty list finds it running.
    if (pollTimer_.isValid())
        return;
    pollTimer_ = ScopedTimer(
        Context::current().runLoop().scheduleRepeating(kPollSeconds, [weak = weakSelf<KWHomePageViewController>()] {
            if (auto self = weak.lock())
                self->requestDatas();
        }));
}

// --- deleting ---

void KWHomePageViewController::delAction(const std::string& id) {
    if (!testInfoArray().find(id))
        return;
    deleteId_ = id;
    NoticeDeletion::ask(weakSelf<KWHomePageViewController>());
}

void KWHomePageViewController::alertViewClickedButtonAtIndex(AlertView& alert, int index) {
    if (NoticeDeletion::confirmed(alert, index))
        requestDeleteAction();
}

void KWHomePageViewController::requestDeleteAction() {
    showHUD(kDeletingText);
    auto request = KWRequest::post(KWRequest::legacyApi(kDeleteEndpoint),
                                   {{"UserID", KWSession::account()}, {"ID", deleteId_}, {"Sign", "1"}}, kDeleteTag);
    request->setUserInfo({{kEntryId, deleteId_}});
    startRequest<KWHomePageViewController>(request);
}

void KWHomePageViewController::deleteArrived(FormRequest& request) {
    const auto reply = KWRequest::wrapperReply(request);
    if (!reply) {
        showNetworkError();
        return;
    }
    removeHUD();
    if (!KWRequest::isSuccess(*reply, kStateRule)) {
        log("{}: not deleted", kDeleteEndpoint);
        return;
    }
    HUDHelper::showText(kDeletedText, kDeletedHUDSeconds, view());
    if (auto at = testInfoArray().find(json::text(request.userInfo(), kEntryId)))
        sections().remove(*at);
    tableList()->reloadData();
}

// --- liking ---

void KWHomePageViewController::praiseAction(const std::string& id) {
    auto at = testInfoArray().find(id);
    if (!at)
        return;
    KWRequest::Fields fields{{"UserID", KWSession::account()}, {"Type", "1"}, {"RelationID", id}};
    // Like what is not liked, take back a like; a "support" that is neither sends no choice.
    const Json& support = json::member(*testInfoArray().at(*at), "support");
    std::string opt;
    if (json::intValue(support) == 0)
        opt = "1";
    else if (json::intValue(support) == 1)
        opt = "2";
    if (!opt.empty())
        fields.emplace_back(kOpt, opt);
    fields.emplace_back("Sign", "1");
    auto request = KWRequest::post(KWRequest::legacyApi(kLikeEndpoint), fields, kLikeTag);
    request->setUserInfo({{kEntryId, id}});
    startRequest<KWHomePageViewController>(request);
}

void KWHomePageViewController::likeArrived(FormRequest& request) {
    const auto reply = KWRequest::wrapperReply(request);
    if (!reply) {
        showNetworkError();
        return;
    }
    if (!KWRequest::isSuccess(*reply, kStateRule))
        return;
    auto at = testInfoArray().find(json::text(request.userInfo(), kEntryId));
    if (!at)
        return;
    Json& entry = *sections().at(*at);
    entry["supportlist"] = json::member(*reply, "supportlist");
    entry["supportnum"] = json::member(*reply, "supportnum");
    // The like turns over what the entry holds now; a value that reads as neither stays.
    const int support = json::intValue(json::member(entry, "support"));
    if (support == 1)
        entry["support"] = "0";
    else if (support == 0)
        entry["support"] = "1";
    tableList()->reloadData();
}

void KWHomePageViewController::ownRequestFinished(FormRequest& request) {
    switch (request.tag()) {
    case kEditionsTag:
        editionsArrived(request);
        break;
    case kDeleteTag:
        deleteArrived(request);
        break;
    case kLikeTag:
        likeArrived(request);
        break;
    default:
        break;
    }
}

void KWHomePageViewController::ownRequestFailed(FormRequest& request) {
    if (request.tag() == kEditionsTag)
        log("{}: {}", kEditionsEndpoint, request.error());
    else if (request.tag() == kDeleteTag || request.tag() == kLikeTag)
        showNetworkError();
}

// --- the sign-in ---

void KWHomePageViewController::signIn() {
    // The app's daily sign-in: the points show only once the server has taken it (signupChange).
    if (auto shell = KWAppShell::current())
        shell->signup();
}

void KWHomePageViewController::signupChange() {
    if (!signInButton_ || !signInButton_->isEnabled())
        return;
    signInButton_->setBackgroundImage(Image::named(kSignedInPicture));
    signInButton_->setEnabled(false);
    const Rect points = pointsLabel_->frame();
    plusLabel_ = std::make_shared<Label>(Rect{points.maxX() - 40, nameLabel_->frame().maxY(), 30, 30});
    plusLabel_->setText(kPlusText);
    plusLabel_->setTextColor(kPlusColor);
    plusLabel_->setFont(Font::system(18));
    plusLabel_->setAlpha(0);
    view()->addSubview(plusLabel_);
    std::weak_ptr<Label> plus = plusLabel_;
    Animation::animate(
        kPlusFadeSeconds,
        [plus] {
            if (auto label = plus.lock())
                label->setAlpha(1);
        },
        [plus](bool) {
            if (auto label = plus.lock())
                label->setAlpha(0);
        });
    number_ += 2;
    pointsLabel_->setText("积分：" + std::to_string(number_));
}

// --- the sheets ---

void KWHomePageViewController::sendNotification() {
    if (classCount_ == 0) {
        showErrorHUD(kNoClassText);
        return;
    }
    auto sheet = std::make_shared<ActionSheet>("", weakSelf<KWHomePageViewController>(),
                                               std::optional<std::string>(kCancelTitle), std::nullopt,
                                               std::vector<std::string>{kClassNoticeTitle, kPersonalNoticeTitle});
    sheet->setTag(kNoticeSheetTag);
    showSheet(*sheet);
}

void KWHomePageViewController::sendHomeWork() {
    auto sheet = std::make_shared<ActionSheet>(
        "", weakSelf<KWHomePageViewController>(), std::optional<std::string>(kCancelTitle), std::nullopt,
        std::vector<std::string>{kPictureHomework, kAudioHomework, kVideoHomework});
    sheet->setTag(kHomeworkSheetTag);
    showSheet(*sheet);
}

void KWHomePageViewController::showSheet(ActionSheet& sheet) {
    auto tabs = tabBarController();
    sheet.showFromTabBar(tabs && tabs->tabBar() ? std::static_pointer_cast<View>(tabs->tabBar()) : view());
}

void KWHomePageViewController::actionSheetClickedButtonAtIndex(ActionSheet& sheet, int index) {
    buildClassLists();
    const std::string choice = sheet.buttonTitleAtIndex(index);
    if (sheet.tag() == kHomeworkSheetTag) {
        if (choice == kPictureHomework)
            openChooser(PomavTaskClassViewController::kHomeworkMode, "21");
        else if (choice == kAudioHomework)
            openChooser(PomavTaskClassViewController::kHomeworkMode, "22");
        else if (choice == kVideoHomework)
            openChooser(PomavTaskClassViewController::kHomeworkMode, "23");
    } else if (sheet.tag() == kNoticeSheetTag) {
        if (choice == kClassNoticeTitle)
            openChooser(PomavTaskClassViewController::kNoticeMode, "");
        else if (choice == kPersonalNoticeTitle)
            openPersonalNotice();
    }
}

void KWHomePageViewController::buildClassLists() {
    const auto classes = KWClassCode::classesOf(json::array(KWUserInfomation::shareInstance()->_dic(), "myclass"));
    gradeClassArray_ = classes.names;
    gradeClassStr_ = classes.codes;
    gradeClassStr_.insert(gradeClassStr_.begin(), classes.joinedCodes());
    dic_ = Json::object();
    for (std::size_t i = 0; i < classes.names.size() && i < classes.codes.size(); ++i)
        dic_[classes.names[i]] = classes.codes[i];
}

void KWHomePageViewController::openChooser(const std::string& mode, const std::string& typeCode) {
    auto chooser = std::make_shared<PomavTaskClassViewController>();
    chooser->setTaskOrMessage(mode);
    chooser->setGraClass(gradeClassArray_);
    chooser->setDic(dic_);
    if (typeCode.empty()) {
        chooser->view()->setBackgroundColor(kNoticeChooserBackground);
        chooser->setTitle(PomavTaskClassViewController::kTitle);
    } else {
        chooser->setButtonTag(typeCode);
        chooser->view()->setBackgroundColor(Color::white());
    }
    push(chooser);
}

void KWHomePageViewController::openPersonalNotice() {
    Json graClass = Json::array();
    for (const auto& name : gradeClassArray_)
        graClass.push_back(name);
    Json codes = Json::array();
    for (const auto& code : gradeClassStr_)
        codes.push_back(code);
    auto notice = KWScreenRegistry::shareInstance()->make(
        kPersonalNoticeScreen, {{"GraClass", std::move(graClass)}, {"gClassStr", std::move(codes)}, {"dic", dic_}});
    if (notice)
        notice->view()->setBackgroundColor(kPersonalNoticeBackground);
    push(notice);
}
