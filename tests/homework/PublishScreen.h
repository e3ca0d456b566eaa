#pragma once

#include "homework/KWFileDisplayView.h"
#include "homework/KWPlaceholderTextView.h"
#include "homework/PomavTaskReleaseViewController.h"
#include "homework/SelectClassViewController.h"
#include "platform/core/Config.h"
#include "platform/core/Context.h"
#include "platform/core/NotificationCenter.h"
#include "platform/media/ImageCodec.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "services/KWUploadRequestView.h"
#include "services/Singleton.h"
#include "tests/support/AppHarness.h"
#include "tests/support/FakeFileService.h"
#include "tests/support/HeldReplies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// The publish screen inside the whole app, logged in as the teacher against the fake main and upload API
// and the fake chunked file service; the camera takes a small blue photo. "SetTaskFileKey" and "SetNotice"
// answer {"state": 1} with a new id until a test says otherwise.
class PublishScreen : public ::testing::Test {
protected:
    static constexpr const char* kTaskPost = "/up/v2/SetTaskFileKey";
    static constexpr const char* kNoticePost = "/v2/SetNotice";
    static constexpr const char* kTasks = "/v2/GetMyTasks";
    static constexpr const char* kKey = "0123456789abcdef";
    using Publish = PomavTaskReleaseViewController;

    PublishScreen() {
        auto& config = h.app().context().config();
        config.set("fileServiceBase", files.base());
        config.set("uploadSigningKey", kKey);
        const auto camera = h.app().home() / "camera.jpg";
        auto bytes =
            platform::ImageCodec::jpegData(*platform::Image::fromColor(platform::Color::blue(), {64, 48}), 0.9);
        std::ofstream(camera, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        config.set("cameraPhoto", camera.string());
        h.server().on(kTasks, FakeServer::json({{"state", "1"}, {"tasks", platform::Json::array()}}));
        h.server().on(kTaskPost, FakeServer::json({{"state", 1}, {"info", {{"id", "77"}}}}));
        h.server().on(kNoticePost, FakeServer::json({{"state", 1}, {"info", {{"id", "88"}}}}));
    }
    ~PublishScreen() override {
        held.releaseAll();
        h.server().stop();
    }

    // Logs the teacher in; `myclass` replaces the demo teacher's two classes when given.
    bool login(const platform::Json& myclass = nullptr) {
        auto reply = AppHarness::teacherReply();
        if (!myclass.is_null())
            reply["myclass"] = myclass;
        h.answerLogin(reply);
        return h.submitLogin(AppHarness::kTeacherAccount, AppHarness::kPassword) && h.settle();
    }

    // The navigation controller of the tab shown (the class tab or the homework tab).
    std::shared_ptr<platform::NavigationController> nav() {
        for (std::size_t tab : {0u, 1u})
            if (auto root = AppHarness::tabRoot(tab);
                root && root->navigationController() && h.screen().isOnScreen(*root->navigationController()->view()))
                return root->navigationController();
        return nullptr;
    }
    std::shared_ptr<platform::ViewController> top() {
        auto shown = nav();
        return shown ? shown->topViewController() : nullptr;
    }
    std::shared_ptr<Publish> publishOnTop() { return std::dynamic_pointer_cast<Publish>(top()); }

    // The homework tab's new-homework menu, then the kind's item ("录音作业", "图像作业", "录像作业").
    std::shared_ptr<Publish> openHomework(const std::string& item = "图像作业") {
        if (!h.screen().tapTab(1) || !h.settle() || !h.screen().tap("homework_button_new_normal"))
            return nullptr;
        h.screen().advance(0.2); // the menu grows
        if (!h.screen().tap(item))
            return nullptr;
        h.screen().advance(0.5); // the menu closes
        h.screen().runUntilIdle();
        return publishOnTop();
    }
    // The class tab's notice menu, then "班级通知".
    std::shared_ptr<Publish> openNotice() {
        if (!h.screen().tapTab(0) || !h.screen().tapBarButton(platform::testing::ScreenDriver::BarSide::Left) ||
            !h.screen().tapAlertButton("班级通知"))
            return nullptr;
        h.screen().runUntilIdle();
        return publishOnTop();
    }

    bool tapPicture(const std::string& name) {
        auto found = h.screen().findAllByPicture(name);
        if (found.empty())
            ADD_FAILURE() << "no picture " << name << " on\n" << h.screen().dumpScreen();
        const bool tapped = !found.empty() && h.screen().tap(found.front());
        if (!found.empty() && !tapped)
            ADD_FAILURE() << name << ": " << h.screen().lastError();
        return tapped;
    }
    // The add button, the panel's picture button, "拍摄照片", and the preview's upload button ("上传按钮").
    bool addCameraPhoto() {
        if (!tapPicture(Publish::kAddPicture) || !tapPicture("图片2.png") || !h.screen().tapAlertButton("拍摄照片"))
            return false;
        h.screen().runUntilIdle();
        if (!h.screen().tap("上传按钮"))
            return false;
        h.screen().runUntilIdle();
        return true;
    }
    // What the recorder's player hands over for a recording: the MP3 path in the record, then "voruvevuQRV".
    // The voice sheet's recorder is opened first, so the screen waits for it.
    bool handOverRecording(const std::filesystem::path& mp3, std::size_t bytes = 3000) {
        std::ofstream(mp3, std::ios::binary) << std::string(bytes, 'a');
        if (!tapPicture(Publish::kAddPicture) || !tapPicture("音频2.png") || !h.screen().tapAlertButton("录制声音"))
            return false;
        h.screen().runUntilIdle();
        Singleton::getInstance()->setAudioUrl1(mp3.string());
        platform::Context::current().notifications().post("voruvevuQRV");
        // As the player does: the bar shown again, then back to the publish screen.
        auto shown = nav();
        if (shown && shown->viewControllers().size() > 1) {
            shown->setNavigationBarHidden(false, false);
            shown->popToViewController(shown->viewControllers()[1], false);
        }
        h.screen().runUntilIdle();
        return true;
    }

    // The right button, the named classes ticked, "确定".
    bool chooseClasses(const std::vector<std::string>& names) {
        if (!h.screen().tapBarButton(platform::testing::ScreenDriver::BarSide::Right))
            return false;
        h.screen().advance(0.5); // the selection slides in
        for (const auto& name : names)
            if (!h.screen().tap(name)) {
                ADD_FAILURE() << name << ": " << h.screen().lastError();
                return false;
            }
        if (!h.screen().tap(SelectClassViewController::kDoneTitle))
            return false;
        h.screen().runUntilIdle();
        return true;
    }

    static bool onStack(const std::shared_ptr<Publish>& publish) {
        auto nav = publish->navigationController();
        if (!nav)
            return false;
        const auto& stack = nav->viewControllers();
        return std::find(stack.begin(), stack.end(), publish) != stack.end();
    }
    // Serves the app, moving the clock on in small steps and noting every HUD text, until the attempt has
    // ended: the screen idle again or gone from its stack, nothing on its way.
    bool attemptEnded(const std::shared_ptr<Publish>& publish) {
        return h.app().runUntil([&] {
            h.screen().advance(0.05);
            noteHud();
            const bool idle =
                Publish::canPublish() && !publish->requestView() && publish->view()->isUserInteractionEnabled();
            return (idle || !onStack(publish)) && publish->requests().running() == 0;
        });
    }
    // Moves the clock on in small steps for that long, noting HUD texts.
    void serve(double seconds) {
        for (double t = 0; t < seconds; t += 0.05) {
            h.screen().advance(0.05);
            noteHud();
        }
    }
    void noteHud() {
        if (const std::string hud = h.screen().hudText(); !hud.empty() && (huds.empty() || huds.back() != hud))
            huds.push_back(hud);
    }
    // Serves `path` with `reply` only once the test lets it go (held.release(path)), so a waiting HUD stays up
    // until the test has seen it, however the replies and the test's looks interleave.
    void holdReply(const std::string& path, FakeServer::Reply reply) {
        held.hold(path);
        h.server().on(path, [this, path, reply](const FakeServer::Request&) {
            return held.answer<FakeServer::Reply>(path, [&] { return reply; });
        });
    }
    // Serves the app in small clock steps, noting HUD texts, until one of them contains `text`.
    bool hudShows(const std::string& text) {
        return h.app().runUntil([&] {
            h.screen().advance(0.05);
            noteHud();
            return std::any_of(huds.begin(), huds.end(),
                               [&](const std::string& hud) { return hud.find(text) != std::string::npos; });
        });
    }
    bool sawHud(const std::string& text) const { return std::find(huds.begin(), huds.end(), text) != huds.end(); }

    std::vector<std::string> formNames(const FakeServer::Request& request) const {
        std::vector<std::string> names;
        for (const auto& [name, value] : request.form)
            names.push_back(name);
        return names;
    }

    // Before the harness: the server's threads may wait in it until the fixture lets them go.
    HeldReplies held;
    AppHarness h;
    FakeFileService files{kKey};
    std::vector<std::string> huds;
};
