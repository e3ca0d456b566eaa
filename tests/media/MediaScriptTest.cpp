// The demo scripts of the album picker's marks (assets/demo/marks.script) and of the recording players
// (assets/demo/player.script) against the demo server, as scripts/run runs them.
#include "tests/support/DemoScriptApp.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The printed line of the grid cell showing the photo's thumbnail, by its place in the grid (newest
// first, four a row).
std::string cellLine(const std::string& shown, int index) {
    const std::string frame =
        "(" + std::to_string((index % 4) * 79) + "," + std::to_string(1 + (index / 4) * 79) + ",78,78)";
    std::istringstream lines(shown);
    for (std::string line; std::getline(lines, line);)
        if (line.find("Button") != std::string::npos && line.find(frame) != std::string::npos)
            return line;
    return "(no cell at " + frame + ")";
}

TEST(MediaScriptTest, TheMarksScriptShowsEachChosenPhotoMarkedAndTheBadgeCountingThem) {
    DemoScriptApp run;
    ASSERT_TRUE(run.runScript("marks.script")) << run.printed();
    const auto shows = run.shows();
    ASSERT_EQ(shows.size(), 3u) << run.printed();
    EXPECT_THAT(shows[0], HasSubstr("<FenkAssetsPickerController>")) << "the publish screen's picker";
    // Newest first: IMG_0003 is the first cell, IMG_0001 the third.
    EXPECT_THAT(cellLine(shows[0], 0), HasSubstr("[selected]"));
    EXPECT_THAT(cellLine(shows[0], 1), Not(HasSubstr("[selected]")));
    EXPECT_THAT(cellLine(shows[0], 2), HasSubstr("[selected]"));
    EXPECT_THAT(shows[0], HasSubstr("Label \"2\" (235,2,22,22)"));
    EXPECT_THAT(cellLine(shows[1], 0), Not(HasSubstr("[selected]"))) << "let go of";
    EXPECT_THAT(cellLine(shows[1], 2), HasSubstr("[selected]"));
    EXPECT_THAT(shows[1], HasSubstr("Label \"1\" (235,2,22,22)"));
    EXPECT_THAT(shows[2], HasSubstr("\"Saved Photos\""));
    EXPECT_THAT(shows[2], HasSubstr("\"3\"")) << "the camera roll's photos";
}

TEST(MediaScriptTest, ThePlayerScriptShowsTheDiscUnderThePlayButtonAndTheSecondPlayerTurningItsPicture) {
    DemoScriptApp run;
    ASSERT_TRUE(run.runScript("player.script")) << run.printed();
    const auto shows = run.shows();
    ASSERT_EQ(shows.size(), 4u) << run.printed();
    EXPECT_THAT(shows[0], HasSubstr("<KWSoundPlayViewController>"));
    EXPECT_THAT(shows[0], HasSubstr("image=录用"));
    EXPECT_THAT(shows[1], HasSubstr("<SoundClassViewController>"));
    EXPECT_THAT(shows[1], HasSubstr("\"播放\""));
    EXPECT_THAT(shows[1], HasSubstr("image=录用"));
    EXPECT_THAT(shows[1], Not(HasSubstr("目录修改"))) << "hidden";
    EXPECT_THAT(shows[1], HasSubstr("Button image=播放"));
    // The play picture turns to the pause picture, and back.
    EXPECT_THAT(shows[2], HasSubstr("Button image=暂停"));
    EXPECT_THAT(shows[2], Not(HasSubstr("Button image=播放")));
    EXPECT_THAT(shows[3], HasSubstr("Button image=播放"));
    EXPECT_THAT(shows[3], Not(HasSubstr("Button image=暂停")));
}

} // namespace
