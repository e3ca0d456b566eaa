#pragma once

#include "homework/AnswerView.h"
#include "homework/DetailViewController.h"
#include "platform/core/Config.h"
#include "platform/core/Context.h"
#include "platform/core/Json.h"
#include "platform/core/Sandbox.h"
#include "platform/http/HttpWorker.h"
#include "platform/media/ImageCodec.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "tests/support/AppHarness.h"
#include "ui/KWScreenRegistry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The homework detail inside the whole app, logged in against the fake main API. "GetTaskDetailNew"
// answers the homework the test sets; "GetUserTaskList" answers the answers the test sets (they may change
// between requests); the answer actions answer "state" "1" unless a test answers them itself. The screens
// the detail opens that are not built here (the attachment preview, the review, the answer preview) are
// stand-ins that keep the properties their opener gave.
class DetailScreen : public ::testing::Test {
protected:
    static constexpr const char* kDetail = "/v2/GetTaskDetailNew";
    static constexpr const char* kAnswers = "/v2/GetUserTaskList";
    static constexpr const char* kSupport = "/v2/SetSupport";
    static constexpr const char* kComment = "/v2/SetTaskFileComment";
    static constexpr const char* kDeleteAnswer = "/v2/DelMyTaskAnswers";
    static constexpr const char* kDeleteTask = "/v2/DelTask";
    static constexpr const char* kTeacher = AppHarness::kTeacherAccount;
    static constexpr const char* kStudent = AppHarness::kStudentAccount;

    // A screen of another class that keeps what it was opened with.
    class StandIn : public platform::ViewController {
    public:
        StandIn(std::string name, platform::Json properties)
            : name_(std::move(name)), properties(std::move(properties)) {}
        std::string className() const override { return name_; }
        std::string name_;
        platform::Json properties;
    };

    DetailScreen() {
        h.server().on(kDetail, [this](const FakeServer::Request&) {
            std::lock_guard lock(mutex_);
            return detailReply_;
        });
        h.server().on(kAnswers, [this](const FakeServer::Request&) {
            std::lock_guard lock(mutex_);
            return answersReply_;
        });
        for (const char* path : {kSupport, kComment, kDeleteAnswer, kDeleteTask})
            h.server().on(path, FakeServer::json({{"state", "1"}}));
    }
    // The server's threads read the replies until it stops.
    ~DetailScreen() override { h.server().stop(); }

    // The homework record of a detail reply.
    static platform::Json task(const std::string& type, platform::Json extra = platform::Json::object()) {
        platform::Json t = {{"taskid", "77"},
                            {"userid", kTeacher},
                            {"realname", "王"},
                            {"content", "背诵课文第三段"},
                            {"time", "2015-03-05 08:07:00"},
                            {"gradeclass", "2014001,2014002"},
                            {"gradeclassname", "一年级1班,一年级2班"},
                            {"type", type},
                            {"state", "1"}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            t[it.key()] = it.value();
        return t;
    }
    static platform::Json detailReply(platform::Json task, platform::Json attachments = platform::Json::array()) {
        return {{"state", "1"}, {"taskinfo", std::move(task)}, {"attachments", std::move(attachments)}};
    }
    // One answer file.
    static platform::Json answer(const std::string& id, const std::string& userid, const std::string& className,
                                 platform::Json extra = platform::Json::object()) {
        platform::Json a = {{"taskfileid", id},
                            {"userid", userid},
                            {"username", "学生" + userid},
                            {"head", ""},
                            {"gradeclassname", className},
                            {"filesize", "1536"},
                            {"time", "2015-03-06 09:10:00"},
                            {"bigurl", "http://127.0.0.1:9/answers/" + id + ".jpg"},
                            {"comment", ""},
                            {"support", "0"},
                            {"supportlist", ""},
                            {"supportnum", "0"}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            a[it.key()] = it.value();
        return a;
    }

    void answerDetail(const platform::Json& reply) { answerDetail(FakeServer::json(reply)); }
    void answerDetail(FakeServer::Reply reply) {
        std::lock_guard lock(mutex_);
        detailReply_ = std::move(reply);
    }
    void answerAnswers(const platform::Json& answers) {
        answerAnswers(FakeServer::json({{"state", "1"}, {"usertasks", answers}}));
    }
    void answerAnswers(FakeServer::Reply reply) {
        std::lock_guard lock(mutex_);
        answersReply_ = std::move(reply);
    }

    // Registers a stand-in under `name`, replacing the real screen, that records what it is opened with.
    void standIn(const std::string& name) {
        KWScreenRegistry::shareInstance()->registerClass(
            name, [name](const platform::Json& properties) { return std::make_shared<StandIn>(name, properties); });
    }

    // A red 8 by 6 PNG that the camera hands back from now on; its path.
    std::string useCameraPhoto() {
        const auto photo = h.app().context().sandbox().tmp() / "shot.png";
        std::filesystem::create_directories(photo.parent_path());
        const auto bytes = platform::ImageCodec::pngData(*platform::Image::fromColor(platform::Color::red(), {8, 6}));
        std::ofstream(photo, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        h.app().context().config().set("cameraPhoto", photo.string());
        return photo.string();
    }

    // Logs in and opens the detail as the homework lists do; waits for its replies.
    std::shared_ptr<DetailViewController> open(AppHarness::User user, const std::string& buttonTag,
                                               const std::string& taskid = "77") {
        if (!h.loginAs(user))
            return nullptr;
        for (const char* name :
             {"PomavDetailPreviewViewController", "PomavDetailsExamineViewController", "ImageSeeViewController"})
            standIn(name);
        if (!h.screen().open("DetailViewController", {{"taskid", taskid}, {"buttonTag", buttonTag}}))
            return nullptr;
        settled();
        return detail();
    }

    std::shared_ptr<DetailViewController> detail() const {
        for (const auto& screen : navigation()->viewControllers())
            if (auto found = std::dynamic_pointer_cast<DetailViewController>(screen))
                return found;
        return nullptr;
    }
    std::shared_ptr<platform::NavigationController> navigation() const {
        // The class tab's, on which the detail is opened after the login.
        auto root = h.tabRoot(0);
        return root ? root->navigationController() : nullptr;
    }
    std::shared_ptr<platform::ViewController> top() const { return navigation()->topViewController(); }
    template <class T> std::shared_ptr<T> topAs() const { return std::dynamic_pointer_cast<T>(top()); }

    // Serves the app until every request has been answered and what they posted has run.
    bool settled() {
        const bool done = h.settle();
        h.screen().runUntilIdle();
        return done;
    }

    // The cards shown, in list order.
    std::vector<std::shared_ptr<AnswerView>> shownCards() const {
        std::vector<std::shared_ptr<AnswerView>> out;
        for (const auto& card : detail()->cards())
            if (!card->isHidden())
                out.push_back(card);
        return out;
    }
    std::vector<std::string> shownAnswerIds() const {
        std::vector<std::string> ids;
        for (const auto& card : shownCards())
            ids.push_back(card->answerId());
        return ids;
    }
    std::shared_ptr<AnswerView> card(const std::string& answerId) const { return detail()->cardOfAnswer(answerId); }

    AppHarness h;

private:
    std::mutex mutex_;
    FakeServer::Reply detailReply_ = FakeServer::json({{"state", "0"}});
    FakeServer::Reply answersReply_ = FakeServer::json({{"state", "1"}, {"usertasks", platform::Json::array()}});
};
