// The resource library's demo script (assets/demo/library.script) against the demo server, as scripts/run
// runs it.
#include "platform/core/Config.h"
#include "platform/testing/ScriptRunner.h"
#include "tests/support/DemoScriptApp.h"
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
    DemoScriptApp run; // the app against the demo server, as scripts/run starts it
    DemoServer& demo = run.demo;
    platform::testing::ScriptRunner& runner = run.runner();
};

TEST_F(LibraryScriptTest, TheLibraryScriptRecordsFromTheAudioSheetAndPicksFromThePictureSheet) {
    std::ifstream script(platform::Config::assetsDir() / "demo" / "library.script");
    ASSERT_TRUE(script);
    ASSERT_TRUE(runner.run(script)) << run.printed();
    const auto printed = scriptSteps(run.printed());
    ASSERT_EQ(printed.size(), 20u) << run.printed(); // one block per step
    EXPECT_THAT(printed[5], HasSubstr("<KWMobilePhoneResourceViewController>"));
    EXPECT_THAT(printed[5], HasSubstr("手机资源"));
    EXPECT_THAT(printed[5], HasSubstr("image=提示")) << "the empty list";
    EXPECT_THAT(printed[7], HasSubstr("录制声音"));
    EXPECT_THAT(printed[12], HasSubstr("<KWSoundPlayViewController>")) << "recorded, converted, playing";
    EXPECT_THAT(printed[15], HasSubstr("<KWMobilePhoneResourceViewController>"));
    EXPECT_THAT(printed[15], Not(HasSubstr("<KWSoundLocalViewController>")));
    EXPECT_THAT(printed[16], HasSubstr("从手机选择"));
    EXPECT_THAT(printed.back(), HasSubstr("<FenkAssetsPickerControllerOne>"));
    for (const auto& step : printed)
        EXPECT_THAT(step, Not(HasSubstr("! "))) << "every step was done";
}

} // namespace
