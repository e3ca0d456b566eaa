/*
 * Checks the folder dependency table in four ways. A walk of the whole repository must find no
 * violation and must have reached files of each kind of folder. unitOf must map sample paths to
 * the longest matching folder. whyNot runs over a parameterized table of from/to pairs.
 * checkSource gets a planted text, and the test checks which of its includes it reports and with
 * what reason.
 */
#include "tests/structure/IncludeRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

namespace {

// The repository root that the walk covers and that includes are resolved against; the
// HQ_SOURCE_DIR macro must be defined when this file is compiled.
const std::filesystem::path kRoot = HQ_SOURCE_DIR;

// Gives one line per violation in the form file:line: "include": reason, so a failure message
// reads like compiler diagnostics; with no violations the text is empty, so a passing run streams
// nothing.
std::string describe(const std::vector<IncludeRules::Violation>& violations) {
    std::string text;
    for (const auto& v : violations)
        text += v.file + ":" + std::to_string(v.line) + ": \"" + v.include + "\": " + v.reason + "\n";
    return text;
}

TEST(IncludeRules, EveryIncludeOfTheRepositoryKeepsTheFolderTable) {
    const auto report = IncludeRules::checkTree(kRoot);
    // The whole list goes into the failure message, so one run shows every bad include rather than
    // only that some exist.
    EXPECT_TRUE(report.violations.empty()) << describe(report.violations);

    // The walk reaches every kind of folder (and so could see a wrong include in each), and no build folder.
    for (const char* file :
         {"platform/core/Json.h", "services/KWRequest.h", "ui/HUDHelper.h", "app/main.cpp",
          "me/KWMyStudentViewController.cpp", "media/MediaScreens.cpp", "resources/ResourceScreens.cpp",
          "tests/support/AppHarness.cpp", "tests/platform/http/HttpFixture.h", "bench/bench_http.cpp"}) {
        // binary_search assumes checkTree returns report.files sorted in plain string order; if it
        // stopped sorting, these lookups could miss files that are there.
        EXPECT_TRUE(std::binary_search(report.files.begin(), report.files.end(), file)) << file;
    }
    // A repository-relative path starting with build means a build folder was walked. The prefix
    // test catches only such folders at the top of the repository, for example build/ or
    // build-debug/.
    for (const auto& file : report.files)
        EXPECT_FALSE(file.starts_with("build")) << file;
}

// Shows the longest-prefix rule. tests/support/demo/DemoServer.h stays in tests/support because no
// deeper folder is listed, while AppHarness.h and DemoScriptApp.cpp go to the harness unit.
// mediaplayer/Player.h gets no unit although it starts with the letters of media, so a folder
// matches only up to a path separator. platform/KWStray.h sits directly in platform, a folder no
// unit covers.
TEST(IncludeRules, EachFileBelongsToTheLongestFolderOfTheTable) {
    const std::pair<const char*, const char*> cases[] = {
        {"platform/media/ImageCodec.h", "platform/media"},
        {"media/MediaScreens.h", "media"},
        {"tests/platform/http/HttpFixture.h", "tests/platform/http"},
        {"tests/support/FakeServer.cpp", "tests/support"},
        {"tests/support/demo/DemoServer.h", "tests/support"},
        {"tests/support/AppHarness.h", "tests/support/AppHarness"},
        {"tests/support/DemoScriptApp.cpp", "tests/support/AppHarness"},
        {"tests/me/SomeTest.cpp", "tests/me"},
        {"mediaplayer/Player.h", ""},
        {"notice/KWNoticeViewController.h", ""},
        {"platform/KWStray.h", ""},
    };
    for (const auto& [path, unit] : cases)
        EXPECT_EQ(IncludeRules::unitOf(path), unit) << path;
}

// One row of the table: the including file, the included file, and whether whyNot should let the
// include through.
struct IncludeCase {
    const char* from;
    const char* to;
    bool allowed;
};

// gtest finds this PrintTo by argument-dependent lookup when it prints a parameter, so a failing
// case shows as "from -> to" rather than raw bytes.
void PrintTo(const IncludeCase& c, std::ostream* out) {
    *out << c.from << " -> " << c.to;
}

class IncludeTable : public ::testing::TestWithParam<IncludeCase> {};

TEST_P(IncludeTable, AllowsOnlyIncludesDownTheLayers) {
    const auto& c = GetParam();
    const auto reason = IncludeRules::whyNot(c.from, c.to);
    // whyNot gives a reason only when it refuses, so an empty optional must go with allowed. On
    // failure the reason is printed, or "allowed" when there is none, which shows which way the
    // decision went wrong.
    EXPECT_EQ(!reason, c.allowed) << reason.value_or("allowed");
}

// The name generator calls the cases Case0, Case1 and so on in list order, because gtest accepts
// only letters, digits and underscores in these names; PrintTo supplies the paths.
INSTANTIATE_TEST_SUITE_P(
    Folders, IncludeTable,
    ::testing::Values(
        // platform/core is below everything; the platform folders above it keep their own order.
        IncludeCase{"platform/core/Json.cpp", "platform/core/Context.h", true},
        IncludeCase{"platform/core/Json.cpp", "platform/http/FormRequest.h", false},
        IncludeCase{"platform/http/JsonClient.cpp", "platform/core/Json.h", true},
        IncludeCase{"platform/http/JsonClient.cpp", "platform/ui/View.h", false},
        IncludeCase{"platform/ui/ImageCache.cpp", "platform/http/FormRequest.h", true},
        IncludeCase{"platform/ui/View.cpp", "platform/media/ImageCodec.h", false},
        IncludeCase{"platform/media/ImageCodec.h", "platform/ui/Image.h", true},
        IncludeCase{"platform/media/ImageCodec.h", "platform/sdk/Pasteboard.h", false},
        IncludeCase{"platform/sdk/QQApi.cpp", "platform/media/ImageCodec.h", false},
        IncludeCase{"platform/testing/ScreenDriver.cpp", "platform/sdk/Analytics.h", true},
        IncludeCase{"platform/ui/View.cpp", "platform/testing/ScreenDriver.h", false},
        IncludeCase{"platform/core/Json.cpp", "services/KWRequest.h", false},
        // services above platform, ui above services, the screens above ui.
        IncludeCase{"services/KWRequest.h", "platform/http/FormRequest.h", true},
        IncludeCase{"services/KWRequest.h", "platform/testing/ScreenDriver.h", false},
        IncludeCase{"services/KWRequest.cpp", "ui/HUDHelper.h", false},
        IncludeCase{"ui/KWUpdatePresenter.h", "services/KWVersionCheck.h", true},
        IncludeCase{"ui/HUDHelper.cpp", "me/KWMyViewController.h", false},
        IncludeCase{"me/KWMyStudentViewController.cpp", "services/KWRequest.h", true},
        IncludeCase{"me/KWMyStudentViewController.h", "ui/UIViewControllerExtend.h", true},
        IncludeCase{"media/MediaScreens.cpp", "platform/media/ImageCodec.h", true},
        // Screen folders never include each other, and nothing but app includes app.
        IncludeCase{"circle/NRClassesViewController.cpp", "homework/KWHomeWorkViewController.h", false},
        IncludeCase{"me/KWMyViewController.cpp", "resources/ResourceScreens.h", false},
        IncludeCase{"resources/ResourceScreens.cpp", "media/MediaScreens.h", false},
        IncludeCase{"circle/NRClassesViewController.cpp", "app/KWAppDelegate.h", false},
        IncludeCase{"ui/KWSharedHUD.cpp", "app/KWAppDelegate.h", false},
        IncludeCase{"services/KWSignUp.cpp", "app/KWUserInfomation.h", false},
        IncludeCase{"app/KWAppDelegate.cpp", "app/KWViewController.h", true},
        IncludeCase{"app/MainTabBarViewController.cpp", "circle/NRClassesViewController.h", true},
        IncludeCase{"app/main.cpp", "platform/testing/ScriptRunner.h", true},
        // tests/support stays apart from the screens; only its app harness links the app.
        IncludeCase{"tests/support/FakeServer.cpp", "platform/core/Url.h", true},
        IncludeCase{"tests/support/TestApp.h", "services/KWRequest.h", true},
        IncludeCase{"tests/support/FakeServer.cpp", "ui/HUDHelper.h", false},
        IncludeCase{"tests/support/TestApp.cpp", "me/KWMyViewController.h", false},
        IncludeCase{"tests/support/TestApp.cpp", "app/KWAppDelegate.h", false},
        IncludeCase{"tests/support/AppHarness.cpp", "app/KWAppDelegate.h", true},
        // A folder's tests: what the folder may use, itself, the test support; the harness for screens.
        IncludeCase{"tests/me/PollTest.cpp", "tests/support/AppHarness.h", true},
        IncludeCase{"tests/me/PollTest.cpp", "me/KWMyStudentViewController.h", true},
        IncludeCase{"tests/me/PollTest.cpp", "homework/KWHomeWorkViewController.h", false},
        IncludeCase{"tests/services/KWRequestTest.cpp", "tests/support/AppHarness.h", false},
        IncludeCase{"tests/services/KWRequestTest.cpp", "ui/HUDHelper.h", false},
        IncludeCase{"tests/ui/PdMenuTest.cpp", "platform/testing/ScreenDriver.h", true},
        IncludeCase{"tests/ui/PdMenuTest.cpp", "app/KWViewController.h", false},
        IncludeCase{"tests/app/LoginTest.cpp", "me/KWMyStudentViewController.h", true},
        IncludeCase{"tests/app/LoginTest.cpp", "tests/ui/Helpers.h", false},
        IncludeCase{"tests/platform/core/SettingsTest.cpp", "tests/platform/core/TempDir.h", true},
        IncludeCase{"tests/platform/core/SettingsTest.cpp", "tests/support/TempDir.h", true},
        // A helper shared by the tests of several folders lives in the test support, not in one folder's tests.
        IncludeCase{"tests/circle/NRTrendsCacheTest.cpp", "tests/platform/core/TempDir.h", false},
        IncludeCase{"tests/platform/core/SettingsTest.cpp", "platform/http/FormRequest.h", false},
        IncludeCase{"bench/bench_upload.cpp", "tests/support/FakeFileService.h", true},
        // Folders the table does not know, on either side.
        IncludeCase{"notice/KWNoticeViewController.cpp", "ui/HUDHelper.h", false},
        IncludeCase{"ui/HUDHelper.cpp", "notice/KWNoticeViewController.h", false}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(IncludeRules, APlantedIncludeIsReportedWhereItIs) {
    // Three of the seven lines must be reported. The first include is allowed for me. The comment
    // line and the angle-bracket include are skipped. The fourth line shows that spaces around the
    // # still make an include. The fifth resolves beside me/Planted.cpp to an existing file of me.
    // The sixth reaches app/ through the including file's folder, and the seventh names no file.
    const std::string text = "#include \"ui/HUDHelper.h\"\n"
                             "// #include in a comment is no include\n"
                             "#include <vector>\n"
                             "  #  include \"homework/KWHomeWorkViewController.h\"\n"
                             "#include \"KWMyViewController.h\"\n"
                             "#include \"../app/KWAppDelegate.h\"\n"
                             "#include \"me/NoSuchFile.h\"\n";
    // The including file is only a name here: it gives the unit and the folder that relative
    // includes start from, and only the included files are looked up under kRoot.
    const auto found = IncludeRules::checkSource(kRoot, "me/Planted.cpp", text);
    // ASSERT stops the test when the count differs, so the indexing of found[0] to found[2] below
    // never reads past the vector.
    ASSERT_EQ(found.size(), 3u) << describe(found);
    EXPECT_EQ(found[0].line, 4);
    EXPECT_EQ(found[0].include, "homework/KWHomeWorkViewController.h");
    // Reasons are compared word for word, so any change to their wording in IncludeRules must be
    // made here too.
    EXPECT_EQ(found[0].reason, "me may not include homework (screen folders reach each other through the screen "
                               "registry in ui/)");
    EXPECT_EQ(found[1].line, 6); // resolved beside the including file, as the compiler does
    EXPECT_EQ(found[1].reason, "me may not include app (only app reaches app/; the app shell is an interface in ui/)");
    EXPECT_EQ(found[2].line, 7);
    EXPECT_EQ(found[2].reason, "no such file in the repository");
}

} // namespace
