#include "platform/core/Settings.h"

#include "platform/core/PlistFile.h"
#include "platform/core/StoredPlist.h"
#include "tests/support/BadReplies.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <thread>
#include <vector>

using platform::Json;
using platform::PlistFile;
using platform::Settings;
using platform::StoredPlist;

namespace {

class SettingsTest : public testing::Test {
protected:
    std::filesystem::path file() const { return dir_ / "harbor-quill.plist"; }
    TempDir dir_;
};

TEST_F(SettingsTest, ValuesSurviveARestart) {
    const Json userDic = {
        {"state", "1"},
        {"myinfo", {{"name", "李老师"}, {"head", "a/b.png"}, {"gradeclass", "0701,0702"}, {"signup", "0"}}},
        {"myclass", {{{"grade", "七年级"}, {"name", "1班"}, {"classid", 701}}, {{"classid", -2}}}},
    };
    {
        Settings settings(file());
        settings.set("userID", "1001");
        settings.set("UserDic", userDic);
        settings.set("badge", -5);
        settings.set("volume", 0.75);
        settings.set("ratio", 2.0);
        settings.set("sound", true);
        settings.set("tags", Json::array({"数学", "English", ""}));
        ASSERT_TRUE(settings.synchronize());
    }
    Settings again(file());
    EXPECT_EQ(again.string("userID"), "1001");
    EXPECT_EQ(again.value("UserDic"), userDic);
    EXPECT_EQ(again.value("badge"), -5);
    EXPECT_EQ(again.value("volume"), 0.75);
    EXPECT_TRUE(again.value("ratio").is_number_float());
    EXPECT_EQ(again.string("ratio"), "2");
    EXPECT_EQ(again.value("sound"), true);
    EXPECT_EQ(again.string("sound"), "1");
    EXPECT_EQ(again.value("tags"), Json::array({"数学", "English", ""}));
}

TEST_F(SettingsTest, NullRemovesAndIsLeftOutOfValues) {
    Settings settings(file());
    settings.set("a", "x");
    settings.set("a", nullptr);
    EXPECT_FALSE(settings.has("a"));
    EXPECT_TRUE(settings.value("a").is_null());
    EXPECT_EQ(settings.string("a"), "");

    // What is read back is the same before and after a restart.
    settings.set("info", {{"name", "x"}, {"head", nullptr}, {"list", {1, nullptr}}});
    const Json expected = {{"name", "x"}, {"list", {1}}};
    EXPECT_EQ(settings.value("info"), expected);
    ASSERT_TRUE(settings.synchronize());
    EXPECT_EQ(Settings(file()).value("info"), expected);
    EXPECT_FALSE(Settings(file()).has("a"));
}

TEST_F(SettingsTest, RemoveAndOverwrite) {
    Settings settings(file());
    settings.set("k", 1);
    settings.set("k", "now text");
    settings.set("gone", 2);
    settings.remove("gone");
    settings.remove("never there");
    ASSERT_TRUE(settings.synchronize());
    Settings again(file());
    EXPECT_EQ(again.value("k"), "now text");
    EXPECT_FALSE(again.has("gone"));
}

TEST_F(SettingsTest, SavedWhenDestroyed) {
    { Settings(file()).set("userType", "2"); }
    EXPECT_EQ(Settings(file()).string("userType"), "2");
}

// The file is a binary property list, which reads back in time linear in its size; one an earlier version
// left in XML is read, and written binary at the first save, whether anything changed or not.
TEST_F(SettingsTest, TheFileIsABinaryPlistAndAnXmlOneIsStillRead) {
    const Json reply = {{"name", "李老师"}, {"html", "<b>&amp;</b>"}, {"ids", Json::array({701, -2})}};
    const Json stored = {{"userID", "1001"}, {"UserDic", reply}};
    for (const bool changed : {false, true}) {
        SCOPED_TRACE(changed ? "a value set" : "nothing set");
        writeFile(file(), PlistFile::toXml(stored));
        Json expected = stored;
        {
            Settings settings(file());
            EXPECT_EQ(settings.string("userID"), "1001");
            EXPECT_EQ(settings.value("UserDic"), reply);
            if (changed) {
                settings.set("badge", -1);
                expected["badge"] = -1;
            }
        }
        const std::string bytes = readFile(file());
        EXPECT_EQ(bytes.rfind("bplist00", 0), 0u);
        EXPECT_EQ(PlistFile::fromData(bytes), expected);
    }
}

TEST_F(SettingsTest, UnwritableFileKeepsValuesInMemory) {
    writeFile(dir_ / "plain", "not a folder");
    Settings settings(dir_ / "plain" / "harbor-quill.plist");
    settings.set("userID", "1001");
    EXPECT_FALSE(settings.synchronize());
    EXPECT_EQ(settings.string("userID"), "1001");
    EXPECT_EQ(readFile(dir_ / "plain"), "not a folder");
}

TEST_F(SettingsTest, DamagedFileStartsEmptyAndIsReplaced) {
    writeFile(file(), "garbage");
    Settings settings(file());
    EXPECT_FALSE(settings.has("anything"));
    settings.set("k", 1);
    ASSERT_TRUE(settings.synchronize());
    EXPECT_EQ(Settings(file()).value("k"), 1);
}

TEST_F(SettingsTest, ConcurrentWritersAndSaves) {
    Settings settings(file());
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&settings, t] {
            for (int i = 0; i < 50; ++i) {
                settings.set("t" + std::to_string(t) + "_" + std::to_string(i), i);
                if (i % 10 == 0)
                    settings.synchronize();
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    ASSERT_TRUE(settings.synchronize());
    Settings again(file());
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(again.value("t" + std::to_string(t) + "_49"), 49);
}

// A stored file that cannot be read: the app starts without it, says so once, and an empty set of settings
// never replaces it; settings that hold something do.
TEST_F(SettingsTest, AnUnreadableFileReadsAsMissingAndIsNeverEmptied) {
    const std::string deep = nestedPlist(100'000);
    const std::string arrays200k = repeated("<array>", 200'000) + repeated("</array>", 200'000);
    const std::string user = "<key>userID</key><string>1001</string>";
    struct Case {
        const char* name;
        std::string content; // empty: a folder holding one file
    } cases[] = {
        {"a folder in its place", ""},
        {"nested 100,000 deep", deep},
        {"XML nested 180,000 deep", nestedPlist(180'000)},
        {"binary nested 200,000 deep", nestedBinaryPlist(200'000)},
        {"garbage", "garbage"},
        {"an array, not a dictionary", PlistFile::toXml(Json::array({1, 2}))},
        // Nesting 200,000 deep behind double-quoted text libplist skips.
        {"behind a quoted \"?>\" in an instruction", "<?x \"?><!--\"?><plist>" + arrays200k + "</plist>-->"},
        {"behind a quoted \"]\" in the document type",
         "<!DOCTYPE plist [ \"]><!--\" ]><plist>" + arrays200k + "</plist>-->"},
        {"behind a quoted \">\" in a closing tag",
         "<plist><dict>" + user + "</dict \"><!--\">" + arrays200k + "<dict></dict></plist>-->"},
        // More than a stored dictionary ever holds.
        {"one dictionary of 10,001 keys", "<plist>" + xmlDictOfKeys(10'000, user) + "</plist>"},
        {"100,001 keys in all", "<plist><dict>" + user + "<key>all</key><array>" + repeated(xmlDictOfKeys(1'000), 100) +
                                    "</array></dict></plist>"},
        {"10,001 arrays",
         "<plist><dict>" + user + "<key>all</key><array>" + repeated("<array/>", 10'000) + "</array></dict></plist>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const auto file = dir / "harbor-quill.plist";
        if (c.content.empty()) {
            std::filesystem::create_directory(file);
            writeFile(file / "kept", "user data");
        } else {
            writeFile(file, c.content);
        }
        testing::internal::CaptureStderr();
        {
            Settings settings(file);
            EXPECT_FALSE(settings.has("userID"));
            settings.set("userID", "1001");
            settings.remove("userID");
            EXPECT_TRUE(settings.synchronize());
        }
        const std::string console = testing::internal::GetCapturedStderr();
        EXPECT_EQ(console.find(file.string()), console.rfind(file.string())) << console;
        EXPECT_NE(console.find(file.string()), std::string::npos) << console;
        if (c.content.empty())
            EXPECT_EQ(readFile(file / "kept"), "user data");
        else
            EXPECT_EQ(readFile(file), c.content);
    }
}

// Settings that hold something are saved to a new file; the unreadable one is moved aside first, to a name
// that is free: one damaged a second time goes beside the first, which is never replaced.
TEST_F(SettingsTest, AnUnreadableFileIsKeptAsideWhenSettingsAreSaved) {
    const auto aside = dir_ / "harbor-quill.plist.unreadable";
    {
        writeFile(file(), std::string(300, '[') + "not a plist");
        Settings settings(file());
        settings.set("userID", "1001");
        ASSERT_TRUE(settings.synchronize());
        EXPECT_EQ(Settings(file()).string("userID"), "1001");
        EXPECT_EQ(readFile(aside), std::string(300, '[') + "not a plist");
        settings.set("userType", "2");
        ASSERT_TRUE(settings.synchronize());
        EXPECT_EQ(readFile(aside), std::string(300, '[') + "not a plist") << "moved aside once";
    }
    std::filesystem::remove(file());
    std::filesystem::create_directory(file());
    writeFile(file() / "kept", "user data");
    {
        testing::internal::CaptureStderr();
        Settings settings(file());
        const std::string console = testing::internal::GetCapturedStderr();
        EXPECT_NE(console.find("(\"harbor-quill.plist.unreadable-2\")"), std::string::npos) << console;
        settings.set("userID", "1002");
        EXPECT_TRUE(settings.synchronize());
    }
    EXPECT_EQ(Settings(file()).string("userID"), "1002");
    EXPECT_EQ(readFile(dir_ / "harbor-quill.plist.unreadable-2" / "kept"), "user data");
    EXPECT_EQ(readFile(aside), std::string(300, '[') + "not a plist") << "an earlier one is never replaced";
    writeFile(file(), "garbage");
    {
        testing::internal::CaptureStderr();
        Settings settings(file());
        const std::string console = testing::internal::GetCapturedStderr();
        EXPECT_NE(console.find("(\"harbor-quill.plist.unreadable-3\")"), std::string::npos) << console;
        settings.set("userID", "1003");
        EXPECT_TRUE(settings.synchronize());
    }
    EXPECT_EQ(Settings(file()).string("userID"), "1003");
    EXPECT_EQ(readFile(dir_ / "harbor-quill.plist.unreadable-3"), "garbage");
    EXPECT_EQ(readFile(dir_ / "harbor-quill.plist.unreadable-2" / "kept"), "user data");
    EXPECT_EQ(readFile(aside), std::string(300, '[') + "not a plist");
}

// The file is replaced (a new inode) on every write, so an unchanged inode shows no write happened.
ino_t inodeOf(const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

TEST_F(SettingsTest, SettingTheHeldValueWritesNothing) {
    struct Case {
        const char* name;
        Json held, set;
        bool written;
    };
    const Json dict = {{"name", "李老师"}, {"classes", Json::array({701, 702})}, {"ratio", 0.5}};
    const Case cases[] = {
        {"same text", "1001", "1001", false},
        {"same dictionary", dict, dict, false},
        {"dictionary with a null, as stored", {{"a", 1}}, {{"a", 1}, {"b", nullptr}}, false},
        {"other text", "1001", "1002", true},
        {"integer to real of the same number", 2, 2.0, true},
        {"real inside a dictionary", {{"n", 1}}, {{"n", 1.0}}, true},
        {"integer inside an array", Json::array({1.5, 2.0}), Json::array({1.5, 2}), true},
        {"key renamed in a dictionary", {{"a", 1}}, {{"b", 1}}, true},
        {"text to number", "1", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(file());
        Settings settings(file());
        settings.set("other", "kept");
        settings.set("key", c.held);
        ASSERT_TRUE(settings.synchronize());
        const ino_t before = inodeOf(file());
        ASSERT_NE(before, 0u);
        settings.set("key", c.set);
        ASSERT_TRUE(settings.synchronize());
        EXPECT_EQ(inodeOf(file()) != before, c.written);
        Settings again(file());
        EXPECT_EQ(again.value("key").dump(), platform::PlistFile::withoutNulls(c.set).dump());
    }
}

TEST_F(SettingsTest, RemovingAMissingKeyWritesNothing) {
    Settings settings(file());
    settings.set("userID", "1001");
    ASSERT_TRUE(settings.synchronize());
    const ino_t before = inodeOf(file());
    settings.remove("nothing");
    settings.set("nothing", nullptr);
    ASSERT_TRUE(settings.synchronize());
    EXPECT_EQ(inodeOf(file()), before);
    settings.remove("userID");
    ASSERT_TRUE(settings.synchronize());
    EXPECT_NE(inodeOf(file()), before);
    EXPECT_FALSE(Settings(file()).has("userID"));
}

// `depth` arrays nested in one another.
Json nestedArrays(int depth) {
    Json value = Json::array();
    for (int i = 1; i < depth; ++i)
        value = Json::array({std::move(value)});
    return value;
}

// An object of `keys` keys, each holding true.
Json objectOfKeys(int keys) {
    Json object = Json::object();
    for (int i = 0; i < keys; ++i)
        object["k" + std::to_string(i)] = true;
    return object;
}

// A list of `n` empty texts: a reply of many small values.
Json emptyTexts(int n) {
    return Json(std::vector<Json>(n, ""));
}

// A list of objects of 1,000 keys each, `keys` keys in all.
Json keysInAll(int keys) {
    Json list = Json::array();
    for (; keys > 0; keys -= 1'000)
        list.push_back(objectOfKeys(std::min(keys, 1'000)));
    return list;
}

// What is written is read back: a value the file could not be read with (held beside one other key, as the
// file around them counts too) stays for the run, said once, and the file keeps what it had for its key; one
// at the bounds is written and read back whole.
TEST_F(SettingsTest, WhatTheFileCouldNotBeReadWithIsHeldForTheRunOnly) {
    const auto dictionaries = [](int n) { return Json(std::vector<Json>(n, Json::object())); };
    // A text that takes the file to its size bound, beside the file's other key: told from a file written
    // with a text of known length (a text of either length takes the same bytes to say how long it is).
    const std::size_t probe = 100'000;
    const std::uint64_t probed = PlistFile::toBinary({{"userID", "1001"}, {"UserDic", std::string(probe, 'a')}}).size();
    const std::size_t toTheBound = probe + (StoredPlist::kBounds.bytes - probed);
    struct Case {
        const char* name;
        Json value;
        bool written;
    } cases[] = {
        // The dictionary around the values, and the list, count among the 10,000 containers.
        {"9,998 dictionaries in a list", dictionaries(9'998), true},
        {"9,999 dictionaries in a list", dictionaries(9'999), false},
        {"one dictionary of 10,000 keys", objectOfKeys(10'000), true},
        {"one dictionary of 10,001 keys", objectOfKeys(10'001), false},
        // The largest dictionary counts wherever it stands, walked before a smaller one or after it.
        {"10,001 keys before a smaller dictionary", Json::array({objectOfKeys(1), objectOfKeys(10'001)}), false},
        {"10,001 keys after a smaller dictionary", Json::array({objectOfKeys(10'001), objectOfKeys(1)}), false},
        {"10,000 keys before a smaller dictionary", Json::array({objectOfKeys(1), objectOfKeys(10'000)}), true},
        // The file's size: a text that takes it to the bound, and one byte more.
        {"a text to the size bound", std::string(toTheBound, '<'), true},
        {"a text one byte past it", std::string(toTheBound + 1, '<'), false},
        // The file's own two keys count among the 100,000.
        {"99,998 keys in all", keysInAll(99'998), true},
        {"99,999 keys in all", keysInAll(99'999), false},
        // As deep as the JSON reader takes, inside the file's dictionary.
        {"nested 128 deep", nestedArrays(128), true},
        {"nested 129 deep", nestedArrays(129), false},
        // Every node counts among the 250,000, leaves as much as keys: the file's dictionary, its two keys,
        // "1001" and the list hold the other five.
        {"249,995 empty texts in a list", emptyTexts(249'995), true},
        {"249,996 empty texts in a list", emptyTexts(249'996), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(file());
        {
            Settings settings(file());
            settings.set("userID", "1001");
            settings.set("UserDic", "before");
            ASSERT_TRUE(settings.synchronize());
            testing::internal::CaptureStderr();
            settings.set("UserDic", c.value);
            EXPECT_TRUE(settings.synchronize());
            const std::string console = testing::internal::GetCapturedStderr();
            EXPECT_EQ(console.find("\"UserDic\" is kept for this run only") != std::string::npos, !c.written)
                << console;
            EXPECT_EQ(settings.value("UserDic"), c.value) << "the run goes on with it";
        }
        testing::internal::CaptureStderr();
        Settings again(file());
        const std::string console = testing::internal::GetCapturedStderr();
        EXPECT_EQ(console, "") << "the file is read";
        EXPECT_EQ(again.string("userID"), "1001");
        EXPECT_EQ(again.value("UserDic"), c.written ? c.value : Json("before"));
    }
}

// Settings read from a file know what its values take: after a relaunch a value the file could not hold
// beside them is held for the run from the start, and the saves of that run go on.
TEST_F(SettingsTest, AfterARelaunchWhatTheFileHoldsAlreadyCounts) {
    const auto dictionaries = [](int n) { return Json(std::vector<Json>(n, Json::object())); };
    const std::size_t half = StoredPlist::kBounds.bytes / 2 + 1;
    struct Case {
        const char* name;
        Json stored, more;
    } cases[] = {
        {"containers", dictionaries(5'000), dictionaries(5'000)},
        {"keys", keysInAll(60'000), keysInAll(50'000)},
        {"nodes", emptyTexts(150'000), emptyTexts(150'000)},
        {"bytes", std::string(half, 'a'), std::string(half, 'b')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(file());
        {
            Settings settings(file());
            settings.set("list", c.stored);
            ASSERT_TRUE(settings.synchronize());
        }
        {
            Settings settings(file());
            testing::internal::CaptureStderr();
            settings.set("more", c.more);
            const std::string console = testing::internal::GetCapturedStderr();
            EXPECT_NE(console.find("\"more\" is kept for this run only"), std::string::npos) << console;
            EXPECT_EQ(settings.value("more"), c.more);
            settings.set("userType", "2");
            EXPECT_TRUE(settings.synchronize());
        }
        Settings again(file());
        EXPECT_EQ(again.string("userType"), "2");
        EXPECT_EQ(again.value("list"), c.stored);
        EXPECT_FALSE(again.has("more"));
    }
}

// A value held for the run gives way to the next one set or to a removal, and is never written.
TEST_F(SettingsTest, AValueHeldForTheRunGivesWayToTheNext) {
    Settings settings(file());
    settings.set("list", "stored");
    ASSERT_TRUE(settings.synchronize());
    testing::internal::CaptureStderr();
    settings.set("list", objectOfKeys(10'001));
    settings.set("list", "stored"); // what the file holds already
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(settings.value("list"), "stored");
    testing::internal::CaptureStderr();
    settings.set("other", objectOfKeys(10'001));
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(settings.has("other"));
    settings.remove("other");
    EXPECT_FALSE(settings.has("other"));
    settings.set("list", objectOfKeys(3));
    ASSERT_TRUE(settings.synchronize());
    EXPECT_EQ(Settings(file()).value("list"), objectOfKeys(3));
    EXPECT_FALSE(Settings(file()).has("other"));
}

} // namespace
