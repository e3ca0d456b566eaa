// The filing demo script (assets/demo/filing.script) against the demo server, as scripts/run runs it: a new
// recording filed under a unit of the demo teacher's first edition.
#include "platform/core/Config.h"
#include "platform/core/Context.h"
#include "platform/core/Json.h"
#include "platform/testing/ScriptRunner.h"
#include "services/SQlite3.h"
#include "tests/support/AppHarness.h"
#include "tests/support/ScriptSteps.h"
#include "tests/support/demo/DemoServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using ::testing::HasSubstr;

class FilingScriptTest : public ::testing::Test {
protected:
    FilingScriptTest() {
        auto& config = h.app().context().config();
        config.set("mainApiBase", demo.base() + "/v2/");
        config.set("uploadApiBase", demo.base() + "/v2/");
        config.set("cloudDiskBase", demo.base() + "/");
        h.launch();
    }

    DemoServer demo{DemoServer::loadTable(DemoServer::defaultTableFile())}; // outlives the app's requests
    AppHarness h{false};
    std::ostringstream output;
    platform::testing::ScriptRunner runner{h.screen(), output};
};

TEST_F(FilingScriptTest, TheFilingScriptFilesARecordingUnderAUnit) {
    std::ifstream script(platform::Config::assetsDir() / "demo" / "filing.script");
    ASSERT_TRUE(script);
    bool ok = true;
    for (std::string line; std::getline(script, line);)
        ok = runner.runLine(line) && ok;
    ASSERT_TRUE(ok) << output.str();

    std::vector<std::string> shows;
    for (const auto& step : scriptSteps(output.str()))
        if (step.starts_with("> show"))
            shows.push_back(screenOf(step));
    ASSERT_EQ(shows.size(), 3u) << output.str();
    EXPECT_THAT(shows[0], HasSubstr("人教版七年级语文下册")) << "the editions";
    EXPECT_THAT(shows[1], HasSubstr("2 济南的冬天")) << "the units of the edition";
    EXPECT_THAT(shows[2], HasSubstr("<KWMobilePhoneResourceViewController>")) << "back on the library";
    EXPECT_THAT(shows[2], ::testing::Not(HasSubstr("<KWSoundLocalViewController>")));

    // The demo server took the MP3 under the unit, and the recording's row is filed with its id.
    const auto files = demo.filing().files();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].owner, "1001");
    EXPECT_EQ(files[0].type, ".mp3");
    EXPECT_EQ(files[0].unit, "RJ7YW0100000000000001");
    const auto days = SQlite3::defaultDBManager()->selectAllDataFromSourceTabWithType("audio", "", "teacher");
    ASSERT_EQ(days.size(), 1u);
    EXPECT_EQ(days[0][0].fid, files[0].id);
    EXPECT_EQ(days[0][0].keName, "1 春");
    EXPECT_EQ(days[0][0].audioState, "1");
    EXPECT_GT(files[0].size, 0u);
}

} // namespace
