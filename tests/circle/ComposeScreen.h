#pragma once

#include "circle/DQAssetsPickerController.h"
#include "circle/NRComposePhotosView.h"
#include "circle/NRComposePhotosViewController.h"
#include "platform/core/Config.h"
#include "platform/core/Sandbox.h"
#include "platform/media/ImageCodec.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "services/KWUploadRequestView.h"
#include "tests/circle/CircleScreen.h"
#include "tests/circle/ClassTab.h"
#include "tests/support/FakeFileService.h"
#include "tests/support/TestPhotos.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// The compose screen pushed over the teacher's class tab, as its delegate, against the fake main API and
// the fake chunked file service. The camera roll holds `kAlbumPhotos` photos (IMG_0001.jpg ..., 700 + i
// by 500 pixels); the camera takes a photo of 3264 x 2448.
class ComposeScreen : public ClassTab {
protected:
    static constexpr const char* kPost = "/v2/SetFeedFileKey";
    static constexpr const char* kKey = "0123456789abcdef";
    static constexpr int kAlbumPhotos = 10;

    ComposeScreen() {
        auto& config = h.app().context().config();
        config.set("fileServiceBase", files.base());
        config.set("uploadSigningKey", kKey);
        const auto camera = h.app().home() / "camera.jpg";
        writeBluePhoto(camera, {3264, 2448});
        config.set("cameraPhoto", camera.string());
        std::filesystem::create_directories(cameraRoll());
        for (int i = 1; i <= kAlbumPhotos; ++i)
            writeBluePhoto(cameraRoll() / photoName(i), {700.0 + i, 500});
        h.server().on(kPost, FakeServer::json({{"state", "1"}}));
    }

    static std::string photoName(int i) { return fmt::format("IMG_{:04}.jpg", i); }
    std::filesystem::path cameraRoll() {
        return h.app().context().sandbox().media() / platform::PhotoAlbum::kSavedPhotos;
    }

    // Logs the teacher in and pushes the compose screen over the class tab with the tab as its delegate.
    std::shared_ptr<NRComposePhotosViewController> openCompose() {
        if (!loginWithFeed(AppHarness::User::Teacher, page(platform::Json::array())))
            return nullptr;
        auto compose = std::make_shared<NRComposePhotosViewController>();
        compose->setDelegate(feed());
        feed()->navigationController()->pushViewController(compose, false);
        h.screen().runUntilIdle();
        return compose;
    }
    std::shared_ptr<platform::ViewController> top() const {
        auto nav = feed()->navigationController();
        return nav ? nav->topViewController() : nullptr;
    }

    // The add button, then a choice of the sheet.
    bool addFromCamera() {
        return h.screen().tap(h.screen().findAllByPicture(NRComposePhotosView::kAddPicture).at(0)) &&
               h.screen().tapAlertButton(NRComposePhotosViewController::kCameraTitle) && settledUi();
    }
    // The add button, "从手机选择", the camera roll, the named photos and "确认".
    bool addFromAlbum(const std::vector<int>& photos) {
        auto& s = h.screen();
        if (!s.tap(s.findAllByPicture(NRComposePhotosView::kAddPicture).at(0)) ||
            !s.tapAlertButton(NRComposePhotosViewController::kAlbumTitle) || !s.tap(platform::PhotoAlbum::kSavedPhotos))
            return false;
        for (int i : photos)
            if (!s.choosePhoto(photoName(i)))
                return false;
        return s.tap("确认") && settledUi();
    }
    bool tapAddButton(const std::shared_ptr<NRComposePhotosViewController>& compose) {
        return h.screen().tap(std::static_pointer_cast<platform::View>(compose->photosView()->addImageBtn()));
    }
    bool settledUi() {
        h.screen().runUntilIdle();
        return true;
    }

    // Taps "发布" and serves the app (moving the clock on in small steps) until the send has ended, noting
    // every HUD text shown on the way.
    bool send(const std::shared_ptr<NRComposePhotosViewController>& compose) {
        if (!h.screen().tap(h.screen().findAllByPicture(NRComposePhotosViewController::kSendPicture).at(0)))
            return false;
        return finishSend(compose);
    }
    bool finishSend(const std::shared_ptr<NRComposePhotosViewController>& compose) {
        return h.app().runUntil([&] {
            h.screen().advance(0.05);
            if (const std::string hud = h.screen().hudText(); !hud.empty())
                huds.push_back(hud);
            return !compose->isSending() && compose->requests().running() == 0;
        });
    }
    bool sawHud(const std::string& text) const { return std::find(huds.begin(), huds.end(), text) != huds.end(); }
    nlohmann::json postedFiles() {
        auto request = h.server().lastRequest(kPost);
        return request && request->hasField("files") ? nlohmann::json::parse(request->field("files"))
                                                     : nlohmann::json();
    }
    static std::optional<platform::Size> pixelSize(const std::string& bytes) {
        return platform::ImageCodec::decodedPixelSize(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                                      bytes.size());
    }

    FakeFileService files{kKey};
    std::vector<std::string> huds;
};
