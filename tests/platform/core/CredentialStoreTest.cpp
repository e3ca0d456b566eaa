#include "platform/core/CredentialStore.h"

#include "platform/core/Context.h"
#include "platform/core/Crypto.h"
#include "platform/core/PlistFile.h"
#include "platform/core/Settings.h"

#include "tests/support/BadReplies.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using platform::CredentialStore;

namespace {

const std::string kSecret = "S3cret-Pa55word";

class CredentialStoreTest : public testing::Test {
protected:
    std::filesystem::path folder() const { return dir_ / "Keychain"; }
    TempDir dir_;
};

TEST_F(CredentialStoreTest, SetGetRemove) {
    CredentialStore store(folder());
    EXPECT_FALSE(store.get("password").has_value());
    ASSERT_TRUE(store.set("password", kSecret));
    ASSERT_TRUE(store.set("other", "密码 with ünïcode"));
    EXPECT_EQ(store.get("password"), kSecret);
    ASSERT_TRUE(store.set("password", "changed"));
    EXPECT_EQ(store.get("password"), "changed");

    // Another store over the same folder (the next launch) reads the same items.
    CredentialStore next(folder());
    EXPECT_EQ(next.get("password"), "changed");
    EXPECT_EQ(next.get("other"), "密码 with ünïcode");

    EXPECT_TRUE(next.remove("password"));
    EXPECT_TRUE(next.remove("password")); // already gone is fine
    EXPECT_FALSE(store.get("password").has_value());
    EXPECT_EQ(store.get("other"), "密码 with ünïcode");
}

TEST_F(CredentialStoreTest, EmptyAndBinarySecrets) {
    CredentialStore store(folder());
    ASSERT_TRUE(store.set("empty", ""));
    const std::string binary("a\0b\xff", 4);
    ASSERT_TRUE(store.set("binary", binary));
    EXPECT_EQ(store.get("empty"), "");
    EXPECT_EQ(store.get("binary"), binary);
}

TEST_F(CredentialStoreTest, SecretIsNotInTheClearOnDisk) {
    CredentialStore store(folder());
    ASSERT_TRUE(store.set("password", kSecret));
    const std::string items = readFile(store.itemsFile());
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.find(kSecret), std::string::npos);
    EXPECT_EQ(items.find(platform::crypto::base64Encode(kSecret)), std::string::npos);
    EXPECT_EQ(readFile(store.keyFile()).find(kSecret), std::string::npos);

    struct stat key {};
    ASSERT_EQ(::stat(store.keyFile().c_str(), &key), 0);
    EXPECT_EQ(key.st_size, 32);
    EXPECT_EQ(key.st_mode & 0777, 0600u);
    struct stat folderInfo {};
    ASSERT_EQ(::stat(folder().c_str(), &folderInfo), 0);
    EXPECT_EQ(folderInfo.st_mode & 0077, 0u);
}

TEST_F(CredentialStoreTest, SameSecretSealsDifferentlyEachTime) {
    CredentialStore store(folder());
    ASSERT_TRUE(store.set("a", kSecret));
    const std::string first = readFile(store.itemsFile());
    ASSERT_TRUE(store.set("a", kSecret));
    EXPECT_NE(readFile(store.itemsFile()), first); // a fresh nonce every time
}

TEST_F(CredentialStoreTest, WrongOrDamagedKeyGivesNoSecret) {
    struct Case {
        const char* name;
        std::string key; // empty: the key file is removed
    };
    const Case cases[] = {
        {"another key", std::string(32, '\x5a')},
        {"short key", "12345"},
        {"long key", std::string(33, '\x01')},
        {"no key", ""},
    };
    for (const auto& c : cases) {
        TempDir dir;
        CredentialStore store(dir / "Keychain");
        ASSERT_TRUE(store.set("password", kSecret));
        if (c.key.empty())
            std::filesystem::remove(store.keyFile());
        else
            writeFile(store.keyFile(), c.key);
        EXPECT_FALSE(store.get("password").has_value()) << c.name;
        EXPECT_FALSE(CredentialStore(dir / "Keychain").get("password").has_value()) << c.name;
    }
}

TEST_F(CredentialStoreTest, NewSecretAfterTheKeyWasLost) {
    CredentialStore store(folder());
    ASSERT_TRUE(store.set("old", "sealed under the lost key"));
    writeFile(store.keyFile(), "broken");
    ASSERT_TRUE(store.set("password", kSecret));
    EXPECT_EQ(store.get("password"), kSecret);
    EXPECT_FALSE(store.get("old").has_value());
}

// A key that is there but cannot be read at the moment (here: a user who may not read it) is not a lost
// key: storing fails, and the secrets sealed under it stay. A FIFO at the key's name is no key, and does
// not hold the store up.
TEST_F(CredentialStoreTest, AKeyThatCannotBeReadNowIsNotReplaced) {
    CredentialStore store(folder());
    ASSERT_TRUE(store.set("password", kSecret));
    const bool root = ::geteuid() == 0;
    ASSERT_EQ(::chmod(store.keyFile().c_str(), 0), 0);
    if (root) {
        // Root reads any file: the attempt is made as another user, who may reach and write the folder.
        ASSERT_EQ(::chmod(folder().parent_path().c_str(), 0711), 0);
        ASSERT_EQ(::chmod(folder().c_str(), 0777), 0);
        ASSERT_EQ(::seteuid(65534), 0);
    }
    const bool stored = store.set("other", "not now");
    if (root) {
        ASSERT_EQ(::seteuid(0), 0);
    }
    ASSERT_EQ(::chmod(store.keyFile().c_str(), 0600), 0);
    EXPECT_FALSE(stored);
    EXPECT_EQ(store.get("password"), kSecret);

    std::filesystem::remove(store.keyFile());
    ASSERT_EQ(::mkfifo(store.keyFile().c_str(), 0600), 0);
    EXPECT_TRUE(store.set("password", kSecret));
    EXPECT_EQ(store.get("password"), kSecret);
}

TEST_F(CredentialStoreTest, AlteredItemGivesNoSecret) {
    CredentialStore store(folder());
    ASSERT_TRUE(store.set("password", kSecret));
    // The sealed bytes' Base64 text stands in the file as it is.
    const auto stored = platform::PlistFile(store.itemsFile()).read();
    ASSERT_TRUE(stored.has_value());
    std::string items = readFile(store.itemsFile());
    const auto text = items.find((*stored)["password"]["box"].get<std::string>());
    ASSERT_NE(text, std::string::npos);
    items[text] = items[text] == 'A' ? 'B' : 'A';
    writeFile(store.itemsFile(), items);
    EXPECT_FALSE(store.get("password").has_value());

    writeFile(store.itemsFile(), "not a plist");
    EXPECT_FALSE(store.get("password").has_value());
}

// Through the running app: the secret reaches neither the settings file nor any other file in clear.
std::size_t mentions(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// An items file that cannot be read follows the stored settings' rule: it holds no secret, it is said
// once, and the next set() moves it aside, to a free name, instead of writing over it.
TEST_F(CredentialStoreTest, AnUnreadableItemsFileIsSaidOnceAndMovedAsideNeverWrittenOver) {
    struct Case {
        const char* name;
        std::string content;
    } cases[] = {
        {"garbage", "garbage"},
        {"binary nested 200,000 deep", nestedBinaryPlist(200'000)},
        {"XML nested 180,000 deep", nestedPlist(180'000)},
        {"XML nested 200,000 deep behind a quoted \"?>\"", "<?x \"?><!--\"?>" + nestedPlist(200'000) + "-->"},
        {"10,001 items",
         [] {
             std::string dict = "<plist><dict>";
             for (int i = 0; i <= 10'000; ++i)
                 dict += "<key>item" + std::to_string(i) + "</key><string>sealed</string>";
             return dict + "</dict></plist>";
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const auto folder = dir / "Keychain";
        ASSERT_TRUE(CredentialStore(folder).set("password", kSecret));
        const auto items = folder / "items.plist";
        writeFile(items, c.content);

        testing::internal::CaptureStderr();
        CredentialStore store(folder);
        EXPECT_FALSE(store.get("password").has_value());
        EXPECT_FALSE(store.get("password").has_value());
        EXPECT_TRUE(store.remove("other"));
        EXPECT_TRUE(readFile(items) == c.content) << "written over";
        ASSERT_TRUE(store.set("password", "new"));
        const std::string console = testing::internal::GetCapturedStderr();
        EXPECT_EQ(mentions(console, items.string()), 1u) << console;
        EXPECT_TRUE(readFile(folder / "items.plist.unreadable") == c.content);
        EXPECT_EQ(store.get("password"), "new");

        // Damaged a second time: beside the first, which stays.
        writeFile(items, "garbage again");
        ASSERT_TRUE(store.set("password", "newer"));
        EXPECT_EQ(readFile(folder / "items.plist.unreadable-2"), "garbage again");
        EXPECT_TRUE(readFile(folder / "items.plist.unreadable") == c.content);
        EXPECT_EQ(CredentialStore(folder).get("password"), "newer");
    }
}

TEST(CredentialStoreContextTest, SecretStaysOutOfTheSettings) {
    TempDir home;
    std::filesystem::path settingsFile;
    {
        auto context = platform::Context::create({.home = home.path(), .clock = {}, .configFile = {}});
        context->credentials().set("password", kSecret);
        context->settings().set("userID", "1001");
        settingsFile = context->settings().file();
    }
    const std::string settings = readFile(settingsFile);
    EXPECT_NE(settings.find("1001"), std::string::npos);
    EXPECT_EQ(settings.find(kSecret), std::string::npos);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home.path())) {
        if (entry.is_regular_file()) {
            EXPECT_EQ(readFile(entry.path()).find(kSecret), std::string::npos) << entry.path();
        }
    }
}

} // namespace
