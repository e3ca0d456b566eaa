#include "platform/core/Config.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cctype>

using platform::Config;
using platform::Json;

namespace {

class ConfigTest : public testing::Test {
protected:
    std::filesystem::path write(const std::string& name, const std::string& text) {
        writeFile(dir_ / name, text);
        return dir_ / name;
    }
    TempDir dir_;
};

TEST_F(ConfigTest, ShippedDefaults) {
    const Config config = Config::load(Config::assetsDir() / "config.json", {});
    EXPECT_EQ(config.string("mainApiBase"), "http://127.0.0.1:8080/v2/");
    EXPECT_EQ(config.string("uploadApiBase"), "http://127.0.0.1:8081/v2/");
    EXPECT_EQ(config.string("fileServiceBase"), "http://127.0.0.1:8082");
    EXPECT_EQ(config.string("cloudDiskBase"), "http://127.0.0.1:8083/");
    EXPECT_EQ(config.string("avatarBase"), "http://127.0.0.1:8084/");
    EXPECT_EQ(config.string("bundleIdentifier"), "com.harborquill.app");
    EXPECT_EQ(config.string("bundleVersion"), "6.0");
    EXPECT_FALSE(config.string("wechatAppId").empty());
    EXPECT_FALSE(config.string("qqAppId").empty());
    EXPECT_EQ(config.values()["audioInput"]["mode"], "tone");
    EXPECT_EQ(config.string("cameraPhoto"), "");
    EXPECT_EQ(config.string("cameraVideo"), "");
    EXPECT_EQ(config.string("camera"), "available");
    EXPECT_EQ(config.string("photoLibrary"), "allowed");

    const std::string analytics = config.string("analyticsKey");
    EXPECT_EQ(analytics.size(), 12u);
    for (char c : analytics)
        EXPECT_TRUE(std::isupper(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)));
    const std::string signing = config.string("uploadSigningKey");
    EXPECT_EQ(signing.size(), 16u);
    for (char c : signing)
        EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)));
}

TEST_F(ConfigTest, OverrideReplacesTopLevelKeys) {
    const auto defaults = write("defaults.json", R"({"mainApiBase":"http://a/","qqAppId":"1","port":8080,
        "audioInput":{"mode":"tone","file":"x.wav"}})");
    const auto overrides = write("override.json", R"({"mainApiBase":"http://b/","extra":true,
        "audioInput":{"mode":"silence"}})");
    const Config config = Config::load(defaults, overrides);
    EXPECT_EQ(config.string("mainApiBase"), "http://b/");
    EXPECT_EQ(config.string("qqAppId"), "1");
    EXPECT_EQ(config.string("port"), "8080");
    EXPECT_EQ(config.string("extra"), "1");
    EXPECT_EQ(config.values()["audioInput"], Json({{"mode", "silence"}}));
    EXPECT_EQ(config.string("missing"), "");
}

TEST_F(ConfigTest, UnreadableFilesAreSkipped) {
    const auto defaults = write("defaults.json", R"({"mainApiBase":"http://a/"})");
    for (const auto& bad : {write("broken.json", "{\"mainApiBase\":"), write("array.json", "[1,2]"),
                            dir_ / "missing.json", std::filesystem::path()}) {
        EXPECT_EQ(Config::load(defaults, bad).string("mainApiBase"), "http://a/") << bad;
    }
    const auto overrides = write("override.json", R"({"qqAppId":"9"})");
    const Config onlyOverride = Config::load(dir_ / "missing.json", overrides);
    EXPECT_EQ(onlyOverride.string("qqAppId"), "9");
    EXPECT_EQ(onlyOverride.string("mainApiBase"), "");
}

TEST_F(ConfigTest, SetAndConstruct) {
    Config config(Json{{"a", 1}});
    config.set("mainApiBase", "http://127.0.0.1:1234/v2/");
    EXPECT_EQ(config.string("mainApiBase"), "http://127.0.0.1:1234/v2/");
    EXPECT_EQ(config.string("a"), "1");
    EXPECT_TRUE(Config(Json::array()).values().is_object());
}

TEST_F(ConfigTest, AssetsFolderFromTheEnvironment) {
    {
        ScopedEnv env("HARBOR_QUILL_ASSETS", dir_.path().c_str());
        EXPECT_EQ(Config::assetsDir(), dir_.path());
    }
    ScopedEnv unset("HARBOR_QUILL_ASSETS", nullptr);
    EXPECT_TRUE(std::filesystem::exists(Config::assetsDir() / "config.json"));
}

} // namespace
