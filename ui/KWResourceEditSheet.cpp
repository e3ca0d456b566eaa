/*
 * Runs the edit sheet of one resource. show records the file's ids and puts up a three-button
 * action sheet whose delegate is this object; a tap either runs the move action or opens a rename
 * or delete alert. Confirming that alert posts a form request through send, whose reply reaches
 * renameFinished or deleteFinished only while both the sheet and the screen live. The ids and the
 * typed name stay in members between the taps and the reply.
 */
#include "ui/KWResourceEditSheet.h"

#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/http/FormRequest.h"
#include "platform/ui/TextField.h"
#include "services/KWFailureTexts.h"
#include "services/KWSession.h"
#include "services/KWSettingsKeys.h"
#include "services/SQlite3.h"
#include "ui/KWDocumentsFile.h"
#include "ui/KWScreenOwnHUD.h"
#include "ui/UIViewControllerExtend.h"

using namespace platform;

// make_shared is needed: show and send call weak_from_this, which stays empty unless a shared_ptr
// owns the object; the Key type keeps outside code from calling the constructor directly.
std::shared_ptr<KWResourceEditSheet> KWResourceEditSheet::create(const std::shared_ptr<UIViewControllerExtend>& screen,
                                                                 Actions actions) {
    return std::make_shared<KWResourceEditSheet>(Key{}, screen, std::move(actions));
}

KWResourceEditSheet::KWResourceEditSheet(Key, std::weak_ptr<UIViewControllerExtend> screen, Actions actions)
    : screen_(std::move(screen)), actions_(std::move(actions)) {}

// Takes the deleting HUD off the screen if the sheet goes before the reply does.
KWResourceEditSheet::~KWResourceEditSheet() {
    removeHUD();
}

void KWResourceEditSheet::show(const std::string& fileID, const std::string& localPath) {
    auto screen = screen_.lock();
    if (!screen)
        return;
    // Kept for the alerts and replies that follow; when the screen has gone, nothing is stored and
    // no sheet shows.
    fileID_ = fileID;
    localPath_ = localPath;
    auto sheet = std::make_shared<ActionSheet>("", weak_from_this(), std::string("取消"), std::nullopt,
                                               std::vector<std::string>{"重命名", "修改目录", "删除"});
    sheet->showInView(screen->view());
}

void KWResourceEditSheet::removeHUD() {
    KWScreenOwnHUD::remove(hud_);
}

void KWResourceEditSheet::actionSheetClickedButtonAtIndex(ActionSheet& sheet, int index) {
    log("index:{}", index);
    log("{}", sheet.buttonTitleAtIndex(index));
    std::shared_ptr<AlertView> alert;
    // Indices 0 to 2 follow the three titles in order; move needs no alert and returns, as does
    // any other index, so alert is always set when it reaches show.
    switch (index) {
    case 0:
        alert = std::make_shared<AlertView>("重命名", " ", weak_from_this(), std::string("取消"),
                                            std::vector<std::string>{"确定"});
        alert->setAlertViewStyle(AlertViewStyle::PlainTextInput);
        alert->setTag(kRenameTag);
        break;
    case 1:
        if (actions_.move)
            actions_.move();
        return;
    case 2:
        alert = std::make_shared<AlertView>("提示", "你确定要删除这个资源吗？", weak_from_this(), std::string("取消"),
                                            std::vector<std::string>{"确定"});
        alert->setTag(kDeleteTag);
        break;
    default:
        return;
    }
    alert->show();
}

void KWResourceEditSheet::alertViewClickedButtonAtIndex(AlertView& alert, int index) {
    // Only button index 1 goes on; any other index leaves the alert without effect.
    if (index != 1)
        return;
    if (alert.tag() == kRenameTag) {
        // Sent as typed, an empty name too: the server decides.
        auto field = alert.textFieldAtIndex(0);
        // Stored before sending because renameFinished writes this name into the local rows; a
        // missing field sends an empty name.
        modifyName_ = field ? field->text() : std::string();
        send("SetMyFileName",
             {{"UserID", KWSession::account()}, {"Name", modifyName_}, {"FID", fileID_}, {"Sign", "1"}},
             &KWResourceEditSheet::renameFinished);
    } else if (alert.tag() == kDeleteTag) {
        send("DelMyFileName", {{"UserID", KWSession::account()}, {"FID", fileID_}, {"Sign", "1"}},
             &KWResourceEditSheet::deleteFinished);
        // hud_ is about to be overwritten, so any earlier HUD is taken down first; if the screen
        // has gone, send did nothing and no HUD is shown.
        removeHUD();
        if (auto screen = screen_.lock())
            hud_ = KWScreenOwnHUD::show(screen->view(), kDeletingText, true);
    }
}

void KWResourceEditSheet::send(const std::string& endpoint, const FormRequest::Fields& fields,
                               void (KWResourceEditSheet::*finished)(UIViewControllerExtend&, const FormRequest&)) {
    auto screen = screen_.lock();
    if (!screen)
        return;
    auto request = KWRequest::post(KWRequest::mainApi(endpoint), fields);
    // The screen's scope holds the request: neither handler runs once the screen has gone.
    request->onFinished = [weak = weak_from_this(), screen = screen_, finished](FormRequest& done) {
        auto self = weak.lock();
        auto owner = screen.lock();
        if (!self || !owner)
            return;
        // The waiting HUD goes before any result HUD, since the shared HUD does not hide an
        // earlier one.
        self->removeHUD();
        ((*self).*finished)(*owner, done);
    };
    request->onFailed = [weak = weak_from_this(), screen = screen_](FormRequest&) {
        auto self = weak.lock();
        auto owner = screen.lock();
        if (!self || !owner)
            return;
        self->removeHUD();
        owner->showErrorHUD(KWFailureTexts::kNetwork);
    };
    screen->requests().start(request);
}

void KWResourceEditSheet::renameFinished(UIViewControllerExtend& screen, const FormRequest& request) {
    const auto reply = KWRequest::replyObject(request);
    // A reply that cannot be read counts as a failure, as does one whose state fails kStateRule.
    if (!reply || !KWRequest::isSuccess(*reply, kStateRule)) {
        screen.showErrorHUD("修改失败");
        return;
    }
    screen.showSuccessHUD("修改成功");
    // Only on success are the local rows of fileID_ renamed, scoped by the user type kept in the
    // settings.
    SQlite3::defaultDBManager()->updateSoureWithFidWithName(fileID_, modifyName_,
                                                            Context::current().settings().string(KWUserTypeKey));
}

void KWResourceEditSheet::deleteFinished(UIViewControllerExtend& screen, const FormRequest& request) {
    const auto reply = KWRequest::replyObject(request);
    if (!reply || !KWRequest::isSuccess(*reply, kStateRule)) {
        screen.showErrorHUD("删除资源失败");
        return;
    }
    // The file goes with its rows only: a row the store keeps (no file id to name it by) keeps its file.
    // Only a regular file of the app's Documents folder is removed, whatever path the row held.
    if (SQlite3::defaultDBManager()->deleteFromSourceTabWithUserID(KWSession::account(), fileID_))
        KWDocumentsFile::removeIfOwned(localPath_);
    // Runs on every accepted delete, whether or not the local rows and file went.
    if (actions_.deleted)
        actions_.deleted();
}
