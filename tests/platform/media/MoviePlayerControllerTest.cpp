#include "platform/media/MoviePlayerController.h"
#include "platform/core/Url.h"
#include "tests/support/TempDir.h"
#include "tests/support/TinyVideo.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace platform;

namespace {

using State = MoviePlayerController::PlaybackState;

TEST(MoviePlayerControllerTest, AFileAddressPlaysByItsOwnControlUnlessAutoplayStartsIt) {
    TempDir dir;
    const auto video = dir.path() / "a b#1.mp4";
    ASSERT_EQ(writeTinyVideo(video), "");
    for (bool autoplay : {false, true}) {
        SCOPED_TRACE(autoplay);
        auto player = MoviePlayerController::create(url::fileUrl(video.string()));
        EXPECT_EQ(player->file(), video);
        player->setShouldAutoplay(autoplay);
        player->play();
        EXPECT_EQ(player->playbackState(), State::Stopped) << "nothing plays before it is prepared";
        player->prepareToPlay();
        ASSERT_TRUE(player->isPreparedToPlay());
        EXPECT_NEAR(player->duration(), 1.0, 0.2);
        EXPECT_TRUE(player->picture());
        EXPECT_EQ(player->playbackState(), autoplay ? State::Playing : State::Stopped);
        player->view()->setFrame({0, 0, 320, 240});
        EXPECT_TRUE(player->view()->simulateTap());
        EXPECT_EQ(player->playbackState(), autoplay ? State::Paused : State::Playing);
        player->stop();
        EXPECT_EQ(player->playbackState(), State::Stopped);
    }
}

// Only a local file that is a video plays: another address, a missing file or a file that is no video
// leaves the player unprepared, and its view takes no tap.
TEST(MoviePlayerControllerTest, WhatNamesNoVideoFileNeverPlays) {
    TempDir dir;
    std::ofstream(dir.path() / "not.mp4") << "text";
    for (const std::string& address :
         {std::string("http://127.0.0.1/a.mp4"), dir.path().string() + "/a.mp4",
          url::fileUrl((dir.path() / "missing.mp4").string()), url::fileUrl((dir.path() / "not.mp4").string())}) {
        SCOPED_TRACE(address);
        auto player = MoviePlayerController::create(address);
        player->prepareToPlay();
        EXPECT_FALSE(player->isPreparedToPlay());
        player->play();
        EXPECT_EQ(player->playbackState(), State::Stopped);
        player->view()->setFrame({0, 0, 320, 240});
        EXPECT_FALSE(player->view()->simulateTap());
    }
}

} // namespace
