#include "media/FenkAssetsPickerControllerOne.h"

#include "platform/core/Context.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Sandbox.h"
#include "platform/core/Settings.h"
#include "platform/core/WritableFile.h"
#include "platform/http/JsonClient.h"
#include "platform/media/Asset.h"
#include "platform/media/ImageCodec.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "services/KWAnswerHandIn.h"
#include "services/KWFailureTexts.h"
#include "services/KWFileEntity.h"
#include "services/KWRequest.h"
#include "services/KWSettingsKeys.h"
#include "services/KWUploadRequestView.h"
#include "ui/KWFilesUpload.h"
#include "ui/KWMediaFiles.h"
#include "ui/KWPictureWork.h"
#include "ui/KWScreenRegistry.h"
#include "ui/KWUnusablePictures.h"

#include <algorithm>

using namespace platform;

void FenkAssetsPickerControllerOne::finishPickingAssets(int tag, const Assets& picked) {
    if (tag == 102) {
        openScreen("ImageSeeViewController", picked, "");
        return;
    }
    if (tag != 104 || sendFlag_)
        return;
    sendFlag_ = true; // set only now that something is picked
    const bool student = Context::current().settings().string(KWUserTypeKey) == "1";
    if (picked.front()->isPhoto()) {
        if (!student) {
            openScreen("KWchooseCourseViewController", picked, "");
            return;
        }
        savePhotos(picked);
        return;
    }
    exportVideo(picked.front(), [weak = weakSelf<FenkAssetsPickerControllerOne>(), student,
                                 video = picked.front()](const std::string& path) {
        auto self = weak.lock();
        if (!self)
            return;
        if (self->ownHUD())
            self->ownHUD()->setDetailsLabelText("压缩成功正在上传");
        if (student) {
            self->upload({path}, "mp4", "23");
        } else {
            self->removeHUD();
            self->openScreen("KWchooseCourseViewController", {video}, path);
        }
    });
}

void FenkAssetsPickerControllerOne::savePhotos(const Assets& picked) {
    struct Saved {
        std::vector<std::string> paths, unusable;
    };
    // A large photo takes seconds to scale: they are written on a thread of their own, and handed in from
    // the main thread once all are there.
    KWPictureWork::start<FenkAssetsPickerControllerOne, Saved>(
        weakSelf<FenkAssetsPickerControllerOne>(),
        [picked, time = KWMediaFiles::timeText(),
         documents = Context::current().sandbox().documents()](const KWPictureWork::HandBack<Saved>& handBack) {
            Saved saved;
            for (std::size_t i = 0; i < picked.size(); ++i) {
                auto image = picked[i]->scaledImage(1100);
                // Quality 0: the smallest file the server is sent.
                const auto jpeg = image ? ImageCodec::jpegData(*image, 0.0) : ImageCodec::Bytes{};
                if (jpeg.empty()) {
                    saved.unusable.push_back(picked[i]->name()); // named below, never handed in without a word
                    continue;
                }
                auto path = KWMediaFiles::freePathIn(documents, time + "-" + std::to_string(i), "jpg");
                WritableFile::save(path, jpeg.data(), jpeg.size());
                saved.paths.push_back(path.string());
            }
            handBack(std::move(saved));
        },
        [](FenkAssetsPickerControllerOne& self, Saved saved) {
            KWUnusablePictures::tell(self, saved.unusable);
            if (saved.paths.empty()) {
                self.sendFlag_ = false; // nothing to hand in: the picker stays for another choice
                return;
            }
            self.upload(std::move(saved.paths), "jpg", "21");
        });
}

void FenkAssetsPickerControllerOne::openScreen(const std::string& className, const Assets& picked,
                                               const std::string& videoUrl) {
    Json properties = Json::object();
    Json urls = Json::array();
    for (const auto& a : picked)
        urls.push_back(a->url());
    properties["_array"] = urls;
    if (!videoUrl.empty())
        properties["_videoUrl"] = videoUrl;
    auto screen = KWScreenRegistry::shareInstance()->make(className, properties);
    if (!screen) {
        log("{} is not available; the picker stays", className);
        return;
    }
    screen->view()->setBackgroundColor(Color::white());
    if (auto nav = navigationController())
        nav->pushViewController(screen, true);
}

void FenkAssetsPickerControllerOne::upload(std::vector<std::string> paths, const std::string& fileType,
                                           const std::string& typeCode) {
    auto weak = weakSelf<FenkAssetsPickerControllerOne>();
    requestView_ = KWFilesUpload::start(
        view(), paths, fileType,
        [typeCode](const KWFileEntity& e) {
            return KWFileEntity::FilesMember{e.nowTime(), typeCode};
        },
        [weak](const std::string& list, bool stored) {
            auto self = weak.lock();
            if (!self)
                return;
            self->requestView_->removeFromSuperview();
            if (!stored) {
                self->showErrorHUD(KWFailureTexts::kUpload);
                MainQueue::after(0.25, [weak] {
                    if (auto s = weak.lock())
                        s->removeHUD();
                });
                return;
            }
            self->finishHomeWork(list);
        });
}

void FenkAssetsPickerControllerOne::finishHomeWork(const std::string& files) {
    // Sent as the JSON wrapper sends: its time-out, and its reading of the reply.
    auto request =
        KWAnswerHandIn::request(files, KWAnswerHandIn::MissingKey::LeftOut, JsonClient::kDefaultTimeOutSeconds);
    startRequest<FenkAssetsPickerControllerOne>(
        request,
        [](FenkAssetsPickerControllerOne& self, FormRequest& done) {
            Json reply;
            std::string error;
            if (!JsonClient::readReply(done, reply, error)) {
                self.showErrorHUD(KWFailureTexts::kServerConnectError);
                return;
            }
            if (json::text(reply, "state") != "1") {
                std::make_shared<AlertView>("", json::text(reply, "msg"), std::weak_ptr<AlertViewDelegate>{}, "确定")
                    ->show();
                return;
            }
            Analytics::shared()->event("wczy");
            self.returnToHomeworkDetail();
        },
        [](FenkAssetsPickerControllerOne& self, FormRequest&) {
            self.showErrorHUD(KWFailureTexts::kServerConnectError);
        });
}
