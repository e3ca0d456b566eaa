// The resource library's demo script (assets/demo/library.script) against the demo server, as scripts/run
// runs it.
#include "platform/core/Config.h"
#include "platform/core/Sandbox.h"
#include "platform/testing/ScriptRunner.h"
#include "tests/support/AppHarness.h"
#include "tests/support/ScriptSteps.h"
#include "tests/support/demo/DemoServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class LibraryScriptTest : public ::testing::Test {
protected:
    LibraryScriptTest() {
        auto& config = h.app().context().config();
        config.set("mainApiBase", demo.base() + "/v2/");
        config.set("uploadApiBase", demo.base() + "/v2/");
        // As scripts/run does: the photo library starts as a copy of the demo album.
        std::filesystem::copy(platform::Config::assetsDir() / "demo" / "album", h.app().context().sandbox().media(),
                              std::filesystem::copy_options::recursive);
        h.launch();
    }

    DemoServer demo{DemoServer::loadTable(DemoServer::defaultTableFile())}; // outlives the app's requests
    AppHarness h{false};
    std::ostringstream output;
    platform::testing::ScriptRunner runner{h.screen(), output, platform::testing::ScriptRunner::Options{10.0, 0.0}};
};

TEST_F(LibraryScriptTest, TheLibraryScriptRecordsFromTheAudioSheetAndPicksFromThePictureSheet) {
    std::ifstream script(platform::Config::assetsDir() / "demo" / "library.script");
    ASSERT_TRUE(script);
    ASSERT_TRUE(runner.run(script)) << output.str();
    const auto printed = scriptSteps(output.str());
    ASSERT_EQ(printed.size(), 18u) << output.str(); // one block per step
    EXPECT_THAT(printed[3], HasSubstr("<KWMobilePhoneResourceViewController>"));
    EXPECT_THAT(printed[3], HasSubstr("手机资源"));
    EXPECT_THAT(printed[3], HasSubstr("image=提示")) << "the empty list";
    EXPECT_THAT(printed[5], HasSubstr("录制声音"));
    EXPECT_THAT(printed[10], HasSubstr("<KWSoundPlayViewController>")) << "recorded, converted, playing";
    EXPECT_THAT(printed[13], HasSubstr("<KWMobilePhoneResourceViewController>"));
    EXPECT_THAT(printed[13], Not(HasSubstr("<KWSoundLocalViewController>")));
    EXPECT_THAT(printed[14], HasSubstr("从手机选择"));
    EXPECT_THAT(printed.back(), HasSubstr("<FenkAssetsPickerControllerOne>"));
    for (const auto& step : printed)
        EXPECT_THAT(step, Not(HasSubstr("! "))) << "every step was done";
}

} // namespace
