// Several pictures filed at once: how many go to the cloud disk at the same time, what the progress says,
// and what a failed one does to the others. The handler holds its answers until the test lets them go.
#include "tests/resources/FilingFixture.h"

#include "platform/http/HttpWorker.h"
#include "platform/ui/AlertView.h"
#include "tests/support/HeldReplies.h"

#include <atomic>
#include <set>

namespace {

using namespace platform;

class FilingQueueTest : public FilingFixture {
protected:
    FilingQueueTest() {
        const auto roll = h.app().context().sandbox().media() / PhotoAlbum::kSavedPhotos;
        writeBluePhoto(roll / "IMG_0005.jpg", {1605, 1200});
        writeBluePhoto(roll / "IMG_0006.jpg", {1606, 1200});
        // Every picture waits until the test lets its name go; a name set to fail drops the connection.
        held.hold("all");
        disk.server().on("/muploadv2.ashx", "POST", [this](const FakeServer::Request& request) {
            const std::string name = request.queryValue("Name");
            {
                std::lock_guard lock(held.mutex());
                if (failing.count(name))
                    return FakeServer::fault(FakeServer::Fault::DropConnection);
            }
            const int now = ++inside;
            for (int seen = most.load(); now > seen && !most.compare_exchange_weak(seen, now);) {
            }
            auto reply = held.answer<FakeServer::Reply>("all", [&] {
                return FakeServer::json({{"state", "1"}, {"id", "ID-" + name}, {"url", "u"}, {"msg", ""}});
            });
            --inside;
            ++answered;
            return reply;
        });
    }
    // The handler uses this fixture: its server stops before the fixture goes.
    ~FilingQueueTest() override {
        held.releaseAll();
        disk.server().stop();
    }

    std::vector<std::string> fivePhotosAtUnits() {
        return photosAtUnits({"IMG_0001.jpg", "IMG_0002.jpg", "IMG_0003.jpg", "IMG_0005.jpg", "IMG_0006.jpg"});
    }
    // Taps the button and moves the clock on until `n` pictures have reached the handler.
    bool startUpload(std::size_t n) {
        if (!screen().tap(KWchooseCourseCatologViewController::kUploadTitle))
            return false;
        return h.app().runUntil([&] {
            screen().advance(0.25);
            return disk.requests().size() >= n;
        });
    }

    HeldReplies held;
    std::set<std::string> failing;
    std::atomic<int> inside = 0;
    std::atomic<int> most = 0;
    std::atomic<int> answered = 0;
};

TEST_F(FilingQueueTest, AtMostFourPicturesGoAtOnceAndTheProgressSaysHowMuchIsSent) {
    const auto saved = fivePhotosAtUnits();
    ASSERT_EQ(saved.size(), 5u);
    auto chooser = top();
    ASSERT_TRUE(startUpload(4));
    // Four of five pictures of nearly the same size are sent whole: 80 per cent, in whole numbers.
    // The server logs a request before its handler runs: wait for the handlers too.
    ASSERT_TRUE(h.app().runUntil([&] {
        screen().advance(0.05);
        return screen().hudText() == "已经上传:80%" && inside.load() == 4;
    })) << screen().hudText()
        << ", inside the handler: " << inside.load();
    screen().runUntilIdle();
    EXPECT_EQ(disk.requests().size(), 4u) << "the fifth waits for a place";
    EXPECT_EQ(most.load(), 4);

    held.release("all");
    ASSERT_TRUE(h.app().runUntil([&] {
        screen().advance(0.25);
        return top() != chooser;
    }));
    EXPECT_EQ(disk.requests().size(), 5u);
    EXPECT_LE(most.load(), 4);
    EXPECT_EQ(filedRows("image").size(), 5u);
}

TEST_F(FilingQueueTest, AFailedPictureCancelsTheOthersOnTheirWayAndThoseNotSentYet) {
    const auto saved = fivePhotosAtUnits();
    ASSERT_EQ(saved.size(), 5u);
    {
        std::lock_guard lock(held.mutex());
        failing.insert(nameOf(saved[0]));
    }
    auto chooser = top();
    ASSERT_TRUE(startUpload(1));
    ASSERT_TRUE(h.app().runUntil([&] {
        screen().advance(0.05);
        return screen().hudText() == KWchooseCourseCatologViewController::kDisconnectedText;
    })) << screen().hudText();

    // The held answers come once the app has given their requests up: nothing is filed for them. Checked
    // once no request of the app is in flight, so that an answer not given up would have been taken.
    held.release("all");
    auto& worker = *HttpWorker::of(h.app().context());
    const auto nothingInFlight = [&] {
        return h.app().runUntil([&] {
            screen().advance(0.05);
            return std::size_t(answered.load()) + 1 == disk.requests().size() && worker.pendingCount() == 0;
        });
    };
    ASSERT_TRUE(nothingInFlight());
    screen().advance(1);
    screen().runUntilIdle();
    ASSERT_TRUE(nothingInFlight()) << "nothing was started after the failure";
    EXPECT_TRUE(filedRows("image").empty());
    EXPECT_LE(disk.requests().size(), 4u) << "the fifth picture is never sent";
    EXPECT_EQ(top(), chooser);
    EXPECT_FALSE(AlertView::topAlert());
}

} // namespace
