// The demo scripts of the album picker's marks (assets/demo/marks.script) and look (assets/demo/albums.script)
// and of the recording players (assets/demo/player.script) against the demo server, as scripts/run runs them.
#include "tests/support/DemoScriptApp.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The printed lines from `first` on that lie deeper than the line it is on.
std::string linesUnder(const std::string& shown, std::string::size_type first) {
    if (first == std::string::npos)
        return "(nothing)";
    const auto lineStart = shown.rfind('\n', first) + 1;
    const auto depth = shown.find_first_not_of(' ', lineStart) - lineStart;
    std::string out;
    std::istringstream lines(shown.substr(lineStart));
    std::string line;
    std::getline(lines, line);
    out += line + "\n";
    while (std::getline(lines, line) && line.find_first_not_of(' ') > depth)
        out += line + "\n";
    return out;
}

// The printed line of the grid cell showing the photo's thumbnail, by its place in the grid (newest
// first, four a row).
std::string cellLine(const std::string& shown, int index) {
    const std::string frame =
        "(" + std::to_string((index % 4) * 79) + "," + std::to_string(1 + (index / 4) * 79) + ",78,78)";
    std::istringstream lines(shown);
    for (std::string line; std::getline(lines, line);)
        if (line.find("FenkAssetsViewCell") != std::string::npos && line.find(frame) != std::string::npos)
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

TEST(MediaScriptTest, TheAlbumsScriptShowsTheVideosBandTheBounceTheMarksAndTheTurningArrow) {
    DemoScriptApp run;
    ASSERT_TRUE(run.runScript("albums.script")) << run.printed();
    const auto shows = run.shows();
    ASSERT_EQ(shows.size(), 6u) << run.printed();
    EXPECT_THAT(shows[0], HasSubstr("<FenkAssetsPickerController>"));
    const auto cell = linesUnder(shows[0], shows[0].find("FenkAssetsViewCell"));
    EXPECT_THAT(cell, HasSubstr("gradient clear to black 0.8, stops 0 and 0.75"));
    EXPECT_THAT(cell, HasSubstr("fenkAP_ico_assets_video"));
    EXPECT_THAT(cell, HasSubstr("Label \"0:01\"")) << "1.9 seconds in whole seconds";
    EXPECT_THAT(cell, HasSubstr("fenkAP_ico_photo_thumb_uncheck"));
    EXPECT_THAT(cell, Not(HasSubstr("fenkAP_ico_photo_thumb_check ")));
    EXPECT_THAT(cell, Not(HasSubstr(" View (0,0,78,78)"))) << "no veil";

    EXPECT_THAT(shows[1], HasSubstr("transform=(0.97,0,0,0.97,0,0)")) << "picked: the cell shrinks";
    const auto picked = linesUnder(shows[2], shows[2].find("FenkAssetsViewCell"));
    EXPECT_THAT(picked, Not(HasSubstr("transform="))) << "and comes back";
    EXPECT_THAT(picked, HasSubstr("[selected]"));
    EXPECT_THAT(picked, HasSubstr("fenkAP_ico_photo_thumb_check "));
    EXPECT_THAT(picked, HasSubstr(" View (0,0,78,78)")) << "the veil";

    const auto arrowLine = [](const std::string& shown) {
        return linesUnder(shown, shown.find("fenkAP_ico_arrow_down"));
    };
    EXPECT_THAT(arrowLine(shows[3]), HasSubstr("transform=(-1,0,0,-1,0,0)")) << "half a turn while open";
    const auto list = linesUnder(shows[3], shows[3].find("FenkGroupPickerView"));
    EXPECT_THAT(list, HasSubstr("\"Saved Photos\""));
    EXPECT_THAT(list, HasSubstr("fenkAP_ico_checkMark")) << "the album on show";
    EXPECT_LT(shows[3].find("完成"), shows[3].find("FenkGroupPickerView")) << "the list lies over the bottom bar";
    EXPECT_THAT(arrowLine(shows[4]), Not(HasSubstr("transform="))) << "upright again";

    EXPECT_THAT(shows[5], HasSubstr("<PomavTaskReleaseViewController>")) << "the video handed over";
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
