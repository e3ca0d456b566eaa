// The harbor-quill binary as a person starts it: arguments that cannot be used are refused with one line
// and status 2 before the app starts; a usable home keeps the session from one run to the next.
#include "tests/support/BadReplies.h"
#include "tests/support/demo/DemoServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

namespace {

namespace fs = std::filesystem;

std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// How many times `what` occurs in `text`.
std::size_t mentions(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

class HarborQuillCommandLineTest : public ::testing::Test {
protected:
    struct Run {
        int status = -1;
        std::string out, err;
        // For a failed run: the console, then the end of the screen, where a failed step says why.
        std::string said() const {
            const std::size_t keep = 4000;
            return err + "\n--- end of the screen ---\n" + (out.size() > keep ? out.substr(out.size() - keep) : out);
        }
    };

    HarborQuillCommandLineTest() {
        std::string pattern = (fs::temp_directory_path() / "hq-cli-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            dir = pattern;
        // Neither the person's settings nor their home are used.
        ::unsetenv("HARBOR_QUILL_CONFIG");
        ::unsetenv("HARBOR_QUILL_HOME");
    }
    ~HarborQuillCommandLineTest() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // The configuration for `demo`, and the scripts "show.script" and "login.script" (a teacher logs in).
    void writeShowAndLogin(const DemoServer& demo) const {
        writeFile(dir / "demo.json",
                  "{\"mainApiBase\": \"" + demo.base() + "/v2/\", \"uploadApiBase\": \"" + demo.base() + "/v2/\"}");
        writeFile(dir / "show.script", "show\n");
        writeFile(dir / "login.script", "type 请输入Tesslink账号 teacher\n"
                                        "type 请输入Tesslink密码 demo123\n"
                                        "tap 登录\n");
    }

    // Runs one of those scripts on `home` against the demo server, on the manual clock.
    Run runOn(const fs::path& home, const char* script, const std::string& environment = "") {
        return run({"--home", home.string(), "--config", (dir / "demo.json").string(), "--manual-clock", "--script",
                    (dir / script).string()},
                   environment);
    }

    // Runs the binary with the arguments (each quoted) after `environment` as given ("NAME=value ...", or a
    // command that runs it, such as "timeout 300"), standard input from /dev/null unless a script is given.
    Run run(const std::vector<std::string>& args, const std::string& environment = "") {
        std::string command = environment + " " + quoted(HQ_DRIVER_BINARY);
        for (const auto& arg : args)
            command += " " + quoted(arg);
        command += " </dev/null >" + quoted((dir / "out").string()) + " 2>" + quoted((dir / "err").string());
        Run result;
        const int status = std::system(command.c_str());
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = readFile(dir / "out");
        result.err = readFile(dir / "err");
        return result;
    }

    fs::path dir;
};

TEST_F(HarborQuillCommandLineTest, WhatCannotBeUsedIsRefusedWithOneLine) {
    writeFile(dir / "broken.json", "{\"mainApiBase\": ");
    writeFile(dir / "list.json", "[\"mainApiBase\"]");
    writeFile(dir / "number.json", "{\"mainApiBase\": 8080}");
    writeFile(dir / "audio.json", "{\"audioInput\": \"tone\"}");
    writeFile(dir / "camera.json", "{\"camera\": \"NONE\"}");
    writeFile(dir / "no-camera-text.json", "{\"camera\": \"\"}");
    writeFile(dir / "network.json", "{\"network\": \"lte\"}");
    writeFile(dir / "photos.json", "{\"photoLibrary\": \"refused\"}");
    writeFile(dir / "mode.json", "{\"audioInput\": {\"mode\": \"noise\"}}");
    writeFile(dir / "mode-number.json", "{\"audioInput\": {\"mode\": 1}}");
    writeFile(dir / "a-file", "not a folder");
    writeFile(dir / "steps.script", "show\n");
    fs::create_directories(dir / "folder");
    const std::string home = (dir / "home").string();
    const std::string script = (dir / "steps.script").string();
    struct Case {
        std::vector<std::string> args;
        std::string environment;
        std::string line;
    };
    const Case cases[] = {
        {{"--config", (dir / "missing.json").string()},
         "",
         "--config " + (dir / "missing.json").string() + ": cannot be read"},
        {{"--config", (dir / "broken.json").string()}, "", "broken.json: is not JSON"},
        {{"--config", (dir / "list.json").string()}, "", "list.json: is not a JSON object"},
        {{"--config", (dir / "number.json").string()}, "", "number.json: \"mainApiBase\" is not a text"},
        {{"--config", (dir / "audio.json").string()}, "", "audio.json: \"audioInput\" is not an object"},
        {{"--config", (dir / "camera.json").string()}, "", "camera.json: \"camera\" takes \"available\" or \"none\""},
        {{"--config", (dir / "no-camera-text.json").string()}, "", "\"camera\" takes \"available\" or \"none\""},
        {{"--config", (dir / "network.json").string()},
         "",
         "network.json: \"network\" takes \"wifi\", \"cellular\" or \"none\""},
        {{"--config", (dir / "photos.json").string()},
         "",
         "photos.json: \"photoLibrary\" takes \"allowed\" or \"denied\""},
        {{"--config", (dir / "mode.json").string()},
         "",
         "mode.json: \"mode\" of \"audioInput\" takes \"tone\", \"silence\" or \"file\""},
        {{"--config", (dir / "mode-number.json").string()}, "", "\"mode\" of \"audioInput\" takes \"tone\""},
        {{"--home", home},
         "HARBOR_QUILL_CONFIG=" + quoted((dir / "camera.json").string()),
         "$HARBOR_QUILL_CONFIG " + (dir / "camera.json").string() + ": \"camera\" takes"},
        {{"--config", (dir / "folder").string()}, "", "folder: is a folder, not a file"},
        {{"--home", home},
         "HARBOR_QUILL_CONFIG=" + quoted((dir / "broken.json").string()),
         "$HARBOR_QUILL_CONFIG " + (dir / "broken.json").string() + ": is not JSON"},
        {{"--home", (dir / "a-file").string()}, "", "--home " + (dir / "a-file").string() + ": cannot be made"},
        {{"--home", (dir / "a-file" / "home").string()}, "", "a-file/home: cannot be made"},
        {{"--script", script},
         "HARBOR_QUILL_HOME=" + quoted((dir / "a-file").string()),
         "$HARBOR_QUILL_HOME " + (dir / "a-file").string() + ": cannot be made"},
        {{"--home", home, "--script", (dir / "folder").string()}, "", "folder: is a folder, not a file"},
        {{"--home", home, "--script", (dir / "none.script").string()}, "", "none.script: cannot be read"},
        {{"--home", home, "--frobnicate"}, "", "unknown argument: --frobnicate"},
        {{"--home"}, "", "missing value for --home"},
        {{"--config", ""}, "", "missing value for --config"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const Run r = run(c.args, c.environment);
        EXPECT_EQ(r.status, 2);
        EXPECT_THAT(r.err, StartsWith("harbor-quill: "));
        EXPECT_THAT(r.err, HasSubstr(c.line));
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.out, "") << "the app never started";
    }
}

// Every value of a setting's set is taken, and so is a setting left out.
TEST_F(HarborQuillCommandLineTest, EveryValueOfASettingsSetStartsTheApp) {
    DemoServer demo(DemoServer::loadTable(DemoServer::defaultTableFile()));
    writeShowAndLogin(demo);
    const std::string bases =
        "\"mainApiBase\": \"" + demo.base() + "/v2/\", \"uploadApiBase\": \"" + demo.base() + "/v2/\"";
    const char* settings[] = {
        "\"camera\": \"available\"",
        "\"camera\": \"none\"",
        "\"network\": \"wifi\"",
        "\"network\": \"cellular\"",
        "\"network\": \"none\"",
        "\"audioInput\": {\"mode\": \"tone\"}",
        "\"audioInput\": {\"mode\": \"silence\"}",
        "\"audioInput\": {\"mode\": \"file\", \"file\": \"voice.wav\"}",
        "\"audioInput\": {\"frequency\": 220}",
    };
    for (const char* setting : settings) {
        SCOPED_TRACE(setting);
        writeFile(dir / "demo.json", "{" + bases + ", " + setting + "}");
        const Run r = runOn(dir / "home", "show.script");
        EXPECT_EQ(r.status, 0) << r.said();
        EXPECT_THAT(r.out, HasSubstr("登录"));
    }
}

TEST_F(HarborQuillCommandLineTest, HelpListsTheOptionsAndEveryStep) {
    const Run r = run({"--help"});
    EXPECT_EQ(r.status, 0);
    for (const char* word : {"--home DIR",
                             "--config FILE",
                             "--script FILE",
                             "--manual-clock",
                             "mainApiBase",
                             "standard error",
                             "tap TEXT",
                             "pick WHEEL ROW",
                             "swipe TARGET left|right|up|down",
                             "pinch TARGET in|out [FACTOR]",
                             "scroll [TARGET] up|down|left|right [POINTS]",
                             "pull-down [TARGET]",
                             "pull-up [TARGET]",
                             "double-tap TARGET",
                             "long-press TARGET",
                             "clear FIELD",
                             "replace FIELD TEXT",
                             "choose-photo PHOTO",
                             "advance SECONDS",
                             "turn landscape|portrait",
                             "open-url URL [APP]",
                             "quit"})
        EXPECT_THAT(r.out, HasSubstr(word));
}

// Two runs on one home against the demo server: the second finds the first account in the field, and
// only `replace` (not `type`, which adds to it) logs another account in.
TEST_F(HarborQuillCommandLineTest, ASecondRunOnTheSameHomeCanChangeTheAccount) {
    DemoServer demo(DemoServer::loadTable(DemoServer::defaultTableFile()));
    writeFile(dir / "demo.json",
              "{\"mainApiBase\": \"" + demo.base() + "/v2/\", \"uploadApiBase\": \"" + demo.base() + "/v2/\"}");
    writeFile(dir / "first.script", "type 请输入Tesslink账号 teacher\n"
                                    "type 请输入Tesslink密码 demo123\n"
                                    "tap 登录\n");
    writeFile(dir / "second.script", "show\n"
                                     "replace 请输入Tesslink账号 student\n"
                                     "replace 请输入Tesslink密码 demo123\n"
                                     "tap 登录\n");
    const std::vector<std::string> common = {
        "--home", (dir / "home").string(), "--config", (dir / "demo.json").string(), "--manual-clock", "--script"};
    auto args = [&](const char* script) {
        auto all = common;
        all.push_back((dir / script).string());
        return all;
    };

    Run first = run(args("first.script"));
    ASSERT_EQ(first.status, 0) << first.out << first.err;
    EXPECT_THAT(first.out, HasSubstr("<MainTabBarViewController>"));
    auto login = demo.server().lastRequest("/v2/Login");
    ASSERT_TRUE(login);
    EXPECT_EQ(login->field("UserID"), "teacher");

    Run second = run(args("second.script"));
    ASSERT_EQ(second.status, 0) << second.out << second.err;
    EXPECT_THAT(second.out, HasSubstr("TextField \"teacher\"")) << "the home kept the account";
    EXPECT_THAT(second.out, HasSubstr("> replace 请输入Tesslink密码 •••••••\n"));
    EXPECT_THAT(second.out, Not(HasSubstr("demo123")));
    EXPECT_THAT(second.out, HasSubstr("<MainTabBarViewController>"));
    login = demo.server().lastRequest("/v2/Login");
    ASSERT_TRUE(login);
    EXPECT_EQ(login->field("UserID"), "student");
    EXPECT_EQ(login->field("PWD"), "demo123");
}

// A home whose stored settings cannot be read: the app starts on the login screen and says so once; what
// was there is never written over but kept aside, whole, and a login still gets to the tab bar.
TEST_F(HarborQuillCommandLineTest, StoredSettingsThatCannotBeReadAreNoSettingsAndAreLeftAsTheyAre) {
    DemoServer demo(DemoServer::loadTable(DemoServer::defaultTableFile()));
    writeShowAndLogin(demo);
    const std::string deep = nestedPlist(100'000);
    const std::string arrays = repeated("<array>", 200'000) + repeated("</array>", 200'000);
    struct Case {
        const char* name;
        std::string content;        // empty: a folder
        bool damagedBefore = false; // an earlier unreadable file is kept aside already
    } cases[] = {{"folder", ""},
                 {"deep", deep},
                 {"garbage", "garbage"},
                 {"xml-180000-deep", nestedPlist(180'000)},
                 {"binary-200000-deep", nestedBinaryPlist(200'000)},
                 // Nested 200,000 deep behind double-quoted text that libplist skips.
                 {"quoted-in-an-instruction", "<?x \"?><!--\"?><plist>" + arrays + "</plist>-->"},
                 {"quoted-in-the-internal-subset", "<!DOCTYPE plist [ \"]><!--\" ]><plist>" + arrays + "</plist>-->"},
                 {"quoted-in-a-closing-tag",
                  "<plist><dict><key>userID</key><string>1001</string></dict \"><!--\">" + arrays + "</plist>-->"},
                 {"10001-keys", "<plist><dict>" + repeated("<key>k</key><true/>", 10'001) + "</dict></plist>"},
                 {"damaged-again", "garbage", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path home = dir / (std::string("home-") + c.name);
        const fs::path settings = home / "Library" / "Preferences" / "harbor-quill.plist";
        fs::create_directories(settings.parent_path());
        if (c.content.empty()) {
            fs::create_directory(settings);
            writeFile(settings / "kept", "user data");
        } else {
            writeFile(settings, c.content);
        }
        const fs::path earlier = settings.string() + ".unreadable";
        if (c.damagedBefore)
            writeFile(earlier, "damaged before");

        const Run shown = runOn(home, "show.script");
        EXPECT_EQ(shown.status, 0) << shown.said();
        EXPECT_THAT(shown.out, HasSubstr("请输入Tesslink账号"));
        EXPECT_EQ(mentions(shown.err, settings.string()), 1u) << shown.err;
        const fs::path aside = settings.string() + (c.damagedBefore ? ".unreadable-2" : ".unreadable");
        // Where it was, or aside once something was saved.
        auto expectKept = [&] {
            const fs::path kept = fs::exists(aside) ? aside : settings;
            if (c.content.empty())
                EXPECT_EQ(readFile(kept / "kept"), "user data");
            else
                EXPECT_TRUE(readFile(kept) == c.content) << "the stored file was written over";
        };
        expectKept();

        const Run login = runOn(home, "login.script");
        EXPECT_EQ(login.status, 0) << login.said();
        EXPECT_THAT(login.out, HasSubstr("<MainTabBarViewController>"));
        EXPECT_TRUE(fs::exists(aside)) << "the login was saved";
        expectKept();
        if (c.damagedBefore) {
            EXPECT_EQ(readFile(earlier), "damaged before") << "an earlier one is never replaced";
        }
    }
}

// Stored files that take a few kB on the disk, the rest a hole: one of 100 MB with one object, then an
// offset table of zeros and a trailer claiming 10^8 objects, which once sized the check at 3.6 GB; one of
// 1.6 GB, which once took more memory to read than a phone has. Under a phone's address space (3 GB) the
// app starts on the login screen, and the file is kept aside.
TEST_F(HarborQuillCommandLineTest, AStoredFileLargerThanAPhonesMemoryTakesIsKeptAside) {
    DemoServer demo(DemoServer::loadTable(DemoServer::defaultTableFile()));
    writeShowAndLogin(demo);
    const std::string settings = "Library/Preferences/harbor-quill.plist";
    struct Case {
        std::string stored;
        std::uint64_t bytes;
        bool claimsObjects; // else "bplist00" before the hole
    } cases[] = {{settings, 100'000'000, true}, {"Library/Keychain/items.plist", 100'000'000, true}};
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    const std::string phone; // the sanitizers reserve terabytes of address space for themselves
#else
    const std::string phone = "prlimit --as=3000000000";
#endif
    std::vector<Case> all(std::begin(cases), std::end(cases));
    if (!phone.empty())
        all.push_back({settings, 1'600'000'000, false}); // without the limit it would be read whole
    for (const auto& c : all) {
        SCOPED_TRACE(c.stored + " of " + std::to_string(c.bytes));
        const fs::path home = dir / ("home-" + std::to_string(&c - all.data()));
        const fs::path file = home / c.stored;
        fs::create_directories(file.parent_path());
        if (c.claimsObjects) {
            writeSparseBinaryPlist(file, c.bytes);
        } else {
            writeFile(file, "bplist00");
            fs::resize_file(file, c.bytes);
        }

        const Run shown = runOn(home, "show.script", phone);
        EXPECT_EQ(shown.status, 0) << shown.said();
        EXPECT_THAT(shown.out, HasSubstr("请输入Tesslink账号"));
        const Run login = runOn(home, "login.script", phone);
        EXPECT_EQ(login.status, 0) << login.said();
        EXPECT_THAT(login.out, HasSubstr("<MainTabBarViewController>"));
        // Said once by each launch that found it.
        EXPECT_EQ(mentions(shown.err, file.string()), 1u) << shown.err;
        EXPECT_LE(mentions(login.err, file.string()), 1u) << login.err;
        std::error_code ec;
        EXPECT_EQ(fs::file_size(file.string() + ".unreadable", ec), c.bytes) << "kept aside, whole";
        fs::remove_all(home, ec);
    }
}

// A home where the resource store or one of SQLite's files beside it is a FIFO (which once held every
// launch in SQLite's start-up check): the app starts on the login screen, says once that the store is not
// opened, and leaves the FIFO, the store and the recordings as they were. The run is bounded by `timeout`
// only so that a hang fails the test instead of holding it.
TEST_F(HarborQuillCommandLineTest, AStoreFileThatIsAFifoLeavesTheStoreUnreadableAndTheLaunchGoesOn) {
    DemoServer demo(DemoServer::loadTable(DemoServer::defaultTableFile()));
    writeShowAndLogin(demo);
    for (const char* suffix : {"-journal", "-wal", "-shm", ""}) {
        SCOPED_TRACE(suffix);
        const fs::path home = dir / (std::string("home") + suffix);
        const fs::path documents = home / "Documents";
        const fs::path store = documents / "harborQuill.db";
        // A first launch makes the store.
        ASSERT_EQ(runOn(home, "show.script").status, 0);
        const std::string stored = readFile(store);
        ASSERT_FALSE(stored.empty());
        writeFile(documents / "20251201101010.mp3", "a recording");
        const fs::path fifo = store.string() + suffix;
        fs::remove(fifo);
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

        const Run shown = runOn(home, "show.script", "timeout 300");
        ASSERT_EQ(shown.status, 0) << "124: it hung\n" << shown.err;
        EXPECT_THAT(shown.out, HasSubstr("请输入Tesslink账号"));
        EXPECT_EQ(mentions(shown.err, fifo.string()), 1u) << shown.err;
        EXPECT_TRUE(fs::is_fifo(fifo));
        if (*suffix) {
            EXPECT_TRUE(readFile(store) == stored) << "the store was changed";
        }
        EXPECT_EQ(readFile(documents / "20251201101010.mp3"), "a recording");
    }
}

// A home whose credential items cannot be read (nested 200,000 deep, which once ran the stack out at every
// launch): the app starts with no stored password, says so once, and the login keeps the file aside, whole.
TEST_F(HarborQuillCommandLineTest, CredentialItemsThatCannotBeReadAreNoPasswordAndAreKeptAside) {
    DemoServer demo(DemoServer::loadTable(DemoServer::defaultTableFile()));
    writeShowAndLogin(demo);
    const fs::path home = dir / "home";
    const fs::path items = home / "Library" / "Keychain" / "items.plist";
    fs::create_directories(items.parent_path());
    const std::string deep = nestedBinaryPlist(200'000);
    writeFile(items, deep);
    const Run shown = runOn(home, "show.script");
    EXPECT_EQ(shown.status, 0) << shown.said();
    EXPECT_THAT(shown.out, HasSubstr("请输入Tesslink账号"));
    const Run login = runOn(home, "login.script");
    EXPECT_EQ(login.status, 0) << login.said();
    EXPECT_THAT(login.out, HasSubstr("<MainTabBarViewController>"));
    EXPECT_NE(login.err.find(items.string()), std::string::npos) << login.err;
    EXPECT_EQ(login.err.find(items.string()), login.err.rfind(items.string())) << login.err;
    EXPECT_TRUE(readFile(items.string() + ".unreadable") == deep) << "kept aside, whole";
}

} // namespace
