#include "platform/core/Url.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace url = platform::url;

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;

TEST(UrlTest, PercentDecodingKeepsWhatIsNotAValidEscape) {
    struct Case {
        std::string text, keep, space;
    } cases[] = {
        {"", "", ""},
        {"%E5%BD%95%E9%9F%B3.mp4", "录音.mp4", "录音.mp4"},
        {"%2f%2F", "//", "//"},                 // either case of hex digits
        {"a+b%2Bc", "a+b+c", "a b+c"},          // an escaped plus is always a plus
        {"100%", "100%", "100%"},               // a lone percent at the end
        {"%4", "%4", "%4"},                     // one digit short
        {"x%41", "xA", "xA"},                   // an escape that ends the text
        {"%G1%1g%%41", "%G1%1g%A", "%G1%1g%A"}, // not hex digits; the second % starts a valid one
        {std::string("%00z", 4), std::string("\0z", 2), std::string("\0z", 2)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(url::percentDecode(c.text), c.keep) << c.text;
        EXPECT_EQ(url::percentDecode(c.text, url::Plus::Space), c.space) << c.text;
    }
}

TEST(UrlTest, QueriesKeepTheirOrderRepeatsAndEmptyValues) {
    EXPECT_THAT(url::parseQuery("b=2&a=1&b=3"), ElementsAre(Pair("b", "2"), Pair("a", "1"), Pair("b", "3")));
    EXPECT_THAT(url::parseQuery("flag&&x=&=v&"), ElementsAre(Pair("flag", ""), Pair("x", ""), Pair("", "v")));
    EXPECT_THAT(url::parseQuery("q=a%3Db%26c&n=%E8%80%81+师", url::Plus::Space),
                ElementsAre(Pair("q", "a=b&c"), Pair("n", "老 师")));
    EXPECT_THAT(url::parseQuery("n=a+b"), ElementsAre(Pair("n", "a+b")));
    EXPECT_THAT(url::parseQuery("k=v=w"), ElementsAre(Pair("k", "v=w"))); // only the first "=" splits
    EXPECT_THAT(url::parseQuery(""), IsEmpty());
    EXPECT_THAT(url::parseQuery("&&"), IsEmpty());
}

} // namespace

TEST(UrlWebAddress, OnlyHttpAndHttpsWithAHost) {
    struct Case {
        const char* text;
        bool web;
    } cases[] = {
        {"http://example.org/a", true},
        {"HTTPS://example.org", true},
        {"https://h?q=1", true},
        {"http://", false},
        {"https:///path", false},
        {"ftp://example.org", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"http://a b", false},
        {"http://a\nb", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::url::isWebAddress(c.text), c.web) << c.text;
}

// A file address made from a path names that very path again, whatever characters the file name holds.
TEST(UrlFileAddress, PathsRoundTripThroughTheirFileAddress) {
    struct Case {
        const char* path;
        const char* address;
    } cases[] = {
        {"/home/u/Documents/20240105.mp4", "file:///home/u/Documents/20240105.mp4"},
        {"/d/a b#c?d%e.mp4", "file:///d/a%20b%23c%3Fd%25e.mp4"},
        {"/d/录像.mp4", "file:///d/%E5%BD%95%E5%83%8F.mp4"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::url::fileUrl(c.path), c.address);
        EXPECT_EQ(platform::url::filePath(c.address), c.path);
    }
    EXPECT_EQ(platform::url::fileUrl("relative/x.mp4"), "");
    EXPECT_EQ(platform::url::fileUrl(""), "");
}

// A text made one path segment keeps every character that would end or leave the segment ("/", "?", "#",
// "%", a blank) inside it; the dot segments cannot be made one at all.
TEST(UrlPathSegment, EverythingButUnreservedCharactersIsEscaped) {
    const std::pair<const char*, const char*> cases[] = {
        {"25", "25"},
        {"a-b.c_d~e", "a-b.c_d~e"},
        {"a b/../x?y#z%", "a%20b%2F..%2Fx%3Fy%23z%25"},
        {"文", "%E6%96%87"},
        {"+&=;", "%2B%26%3D%3B"},
        {"...", "..."},
        {"..", ""},
        {".", ""},
        {"", ""},
    };
    for (const auto& [text, segment] : cases)
        EXPECT_EQ(platform::url::pathSegment(text), segment) << text;
    EXPECT_EQ(platform::url::pathSegment(std::string_view("a\0b", 3)), "a%00b");
}

TEST(UrlFileAddress, OnlyLocalFileAddressesNameAPath) {
    struct Case {
        const char* address;
        const char* path;
    } cases[] = {
        {"file:///a/b.mp4", "/a/b.mp4"}, {"FILE:///a", "/a"},    {"file://localhost/a/b", "/a/b"},
        {"file://other/a", ""},          {"http://h/a.mp4", ""}, {"/a/b.mp4", ""},
        {"file:///a%00b", ""},           {"file://", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::url::filePath(c.address), c.path) << c.address;
}
