#include "platform/core/Json.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

using platform::Json;
namespace json = platform::json;

namespace {

constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();

struct ReadingCase {
    const char* name;
    Json value;
    std::string text;
    std::int32_t intValue;
    bool success; // as a reply's "state"
};

void PrintTo(const ReadingCase& c, std::ostream* os) {
    *os << c.name;
}

// The same value read the three ways every screen reads a reply.
class JsonReadingTest : public testing::TestWithParam<ReadingCase> {};

TEST_P(JsonReadingTest, TextIntValueAndState) {
    const ReadingCase& c = GetParam();
    EXPECT_EQ(json::text(c.value), c.text);
    EXPECT_EQ(json::intValue(c.value), c.intValue);
    const Json reply = {{"state", c.value}};
    EXPECT_EQ(json::isSuccess(reply), c.success);
    EXPECT_EQ(json::text(reply, "state"), c.text);
    EXPECT_EQ(json::intValue(reply, "state"), c.intValue);
}

INSTANTIATE_TEST_SUITE_P(
    Values, JsonReadingTest,
    testing::Values(
        // success: the text "1" or the number 1 in any number form
        ReadingCase{"text1", "1", "1", 1, true}, ReadingCase{"int1", 1, "1", 1, true},
        ReadingCase{"real1", 1.0, "1", 1, true}, ReadingCase{"unsigned1", Json(std::uint64_t{1}), "1", 1, true},
        ReadingCase{"true", true, "1", 1, true},
        // near misses: intValue reads 1, the text is not "1"
        ReadingCase{"leadingZero", "01", "01", 1, false}, ReadingCase{"trailingSpace", "1 ", "1 ", 1, false},
        ReadingCase{"leadingSpace", " 1", " 1", 1, false}, ReadingCase{"real1_5", 1.5, "1.5", 1, false},
        ReadingCase{"text1_0", "1.0", "1.0", 1, false},
        // empty and containers
        ReadingCase{"emptyText", "", "", 0, false}, ReadingCase{"null", nullptr, "", 0, false},
        ReadingCase{"emptyArray", Json::array(), "", 0, false},
        ReadingCase{"emptyObject", Json::object(), "", 0, false}, ReadingCase{"array1", Json::array({1}), "", 0, false},
        ReadingCase{"false", false, "0", 0, false},
        // texts: leading sign and digits after white space, else 0
        ReadingCase{"letters", "abc", "abc", 0, false}, ReadingCase{"digitsThenLetters", "12abc", "12abc", 12, false},
        ReadingCase{"negativeText", "-3", "-3", -3, false}, ReadingCase{"plusText", "+7", "+7", 7, false},
        ReadingCase{"whiteSpaceFirst", "\t\n 42x", "\t\n 42x", 42, false}, ReadingCase{"signAlone", "-", "-", 0, false},
        ReadingCase{"spaceAfterSign", "- 5", "- 5", 0, false}, ReadingCase{"hex", "0x1A", "0x1A", 0, false},
        ReadingCase{"decimalText", "2.9", "2.9", 2, false}, ReadingCase{"unicodeText", "班级", "班级", 0, false},
        // numbers: integers as digits, reals in their shortest form and truncated toward zero
        ReadingCase{"negativeInt", -3, "-3", -3, false}, ReadingCase{"real2", 2.0, "2", 2, false},
        ReadingCase{"negativeReal", -1.9, "-1.9", -1, false}, ReadingCase{"smallReal", 0.1, "0.1", 0, false},
        // 32-bit bounds, both sides
        ReadingCase{"intMaxText", "2147483647", "2147483647", kIntMax, false},
        ReadingCase{"aboveIntMaxText", "2147483648", "2147483648", kIntMax, false},
        ReadingCase{"intMinText", "-2147483648", "-2147483648", kIntMin, false},
        ReadingCase{"belowIntMinText", "-2147483649", "-2147483649", kIntMin, false},
        ReadingCase{"hugeText", "99999999999999999999999", "99999999999999999999999", kIntMax, false},
        ReadingCase{"intMax", kIntMax, "2147483647", kIntMax, false},
        ReadingCase{"aboveIntMax", std::int64_t{4294967296}, "4294967296", kIntMax, false},
        ReadingCase{"belowIntMin", std::int64_t{-4294967296}, "-4294967296", kIntMin, false},
        ReadingCase{"hugeUnsigned", Json(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615", kIntMax,
                    false},
        ReadingCase{"hugeReal", 1e20, "1e+20", kIntMax, false},
        ReadingCase{"hugeNegativeReal", -1e20, "-1e+20", kIntMin, false}),
    [](const testing::TestParamInfo<ReadingCase>& info) { return std::string(info.param.name); });

TEST(JsonTest, MissingKeysAndNonObjectsReadAsEmpty) {
    const Json reply = {{"state", "1"}, {"list", {1, 2}}, {"info", {{"name", "x"}}}};
    EXPECT_EQ(json::text(reply, "missing"), "");
    EXPECT_EQ(json::intValue(reply, "missing"), 0);
    EXPECT_TRUE(json::member(reply, "missing").is_null());
    EXPECT_EQ(json::text(Json::array({1}), "state"), "");
    EXPECT_EQ(json::text(Json("state"), "state"), "");
    EXPECT_FALSE(json::isSuccess(Json::object()));
    EXPECT_FALSE(json::isSuccess(Json::array({"1"})));
    EXPECT_FALSE(json::isSuccess(nullptr));
    EXPECT_EQ(json::state(Json::object()), "");

    EXPECT_EQ(json::array(reply, "list").size(), 2u);
    EXPECT_TRUE(json::array(reply, "info").is_array());
    EXPECT_TRUE(json::array(reply, "info").empty());
    EXPECT_EQ(json::object(reply, "info").value("name", ""), "x");
    EXPECT_TRUE(json::object(reply, "list").is_object());
    EXPECT_TRUE(json::object(reply, "list").empty());
    EXPECT_TRUE(json::object(Json(5), "info").empty());
}

TEST(JsonTest, LongValueSaturatesAt64Bits) {
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    constexpr auto min = std::numeric_limits<std::int64_t>::min();
    EXPECT_EQ(json::longValue("9223372036854775807"), max);
    EXPECT_EQ(json::longValue("9223372036854775808"), max);
    EXPECT_EQ(json::longValue("-9223372036854775808"), min);
    EXPECT_EQ(json::longValue("-9223372036854775809"), min);
    EXPECT_EQ(json::longValue(Json(std::numeric_limits<std::uint64_t>::max())), max);
    EXPECT_EQ(json::longValue(1e19), max);
    EXPECT_EQ(json::longValue(std::int64_t{4294967296}), 4294967296);
    EXPECT_EQ(json::longValue("1400000000123abc"), 1400000000123);
    EXPECT_EQ(json::longValue(Json::object()), 0);
}

TEST(JsonTest, ParseNeverThrows) {
    EXPECT_EQ(json::parse(R"({"state":"1","n":[1,2.5,null]})")->at("n").size(), 3u);
    EXPECT_EQ(*json::parse("[1]"), Json::array({1}));
    EXPECT_EQ(*json::parse(" 7 "), Json(7));
    for (const char* bad : {"", " ", "{", "nul", R"({"a":1} x)", "{'a':1}", "\"\xff\"", "<html></html>"})
        EXPECT_FALSE(json::parse(bad).has_value()) << bad;
    EXPECT_FALSE(json::parse(std::string("{\"a\":1}\0", 8)).has_value());

    EXPECT_TRUE(json::parseObject(R"({"state":1})").has_value());
    EXPECT_FALSE(json::parseObject("[1]").has_value());
    EXPECT_FALSE(json::parseObject("\"text\"").has_value());
    EXPECT_FALSE(json::parseObject("{").has_value());
}

// A reply nested thousands deep would run the recursive code that walks values out of stack: the reader
// refuses anything deeper than its limit, wherever the nesting sits.
TEST(JsonTest, NestingPastTheLimitIsNotJson) {
    const auto arrays = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    const auto objects = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += R"({"a":)";
        return text + "1" + std::string(depth, '}');
    };
    std::string longList;
    for (int i = 0; i < 100'000; ++i)
        longList += R"({"id":1},)";
    struct Case {
        const char* name;
        std::string body;
        bool read;
    } cases[] = {
        {"a feed-like reply", R"({"state":"1","list":[{"files":[{"bigurl":"x"}],"likes":[{"id":1}]}]})", true},
        {"arrays at the limit", arrays(json::kMaxDepth), true},
        {"objects at the limit", objects(json::kMaxDepth), true},
        {"arrays one past", arrays(json::kMaxDepth + 1), false},
        {"objects one past", objects(json::kMaxDepth + 1), false},
        {"20,000 deep (40 KB)", arrays(20'000), false},
        {"a million deep (2 MB)", arrays(1'000'000), false},
        {"a million open arrays, never closed", std::string(1'000'000, '['), false},
        {"a million deep after a long list", "[" + longList + arrays(1'000'000) + "]", false},
        {"deep inside a member", R"({"state":"1","info":)" + objects(500) + "}", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_EQ(json::parse(c.body, &error).has_value(), c.read);
        EXPECT_EQ(error, c.read ? "" : "it nests deeper than 128 levels");
    }
    EXPECT_FALSE(json::parseObject(R"({"state":"1","info":)" + objects(200) + "}").has_value());
}

// A bounded list is the member of the top object: that array alone counts its entries, and one past the bound
// stops the reading, however long the rest.
TEST(JsonTest, AListPastItsBoundIsNotJson) {
    const json::ListBound bound{"list", 3};
    std::string millionMore = R"({"list":[)";
    for (int i = 0; i < 1'000'000; ++i)
        millionMore += "{},";
    struct Case {
        const char* name;
        std::string body;
        bool read;
    } cases[] = {
        {"at the bound", R"({"state":"1","list":[{},{},{}]})", true},
        {"one past", R"({"list":[{},{},{},{}],"state":"1"})", false},
        {"one past, of plain values", R"({"list":[1,null,"x",[]]})", false},
        // Never closed: the reading stops at the bound, before it could find the text cut short.
        {"one past, then a million more", millionMore, false},
        {"a repeated key: the last list counts", R"({"list":[1],"list":[1,2,3]})", true},
        {"the entries' own lists", R"({"list":[{"list":[1,2,3,4,5]},[1,2,3,4,5]]})", true},
        {"another member's list", R"({"other":[1,2,3,4,5],"list":[]})", true},
        {"a later member's list", R"({"list":[],"other":[1,2,3,4,5]})", true},
        {"a later member's list, the bounded one not a list", R"({"list":1,"other":[1,2,3,4,5]})", true},
        {"a later member's list, the bounded one an object",
         R"({"list":{"a":[1,2,3,4,5]},"other":[1,2,3,4,5],"more":[[1,2,3,4,5]]})", true},
        {"a list of that name deeper down", R"({"info":{"list":[1,2,3,4,5]}})", true},
        {"a top array", "[1,2,3,4,5]", true},
        {"the list not an array", R"({"list":{"a":1,"b":2,"c":3,"d":4}})", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_EQ(json::parse(c.body, &error, bound).has_value(), c.read);
        EXPECT_EQ(error, c.read ? "" : "its list \"list\" holds more than 3 entries");
        EXPECT_EQ(json::parseObject(c.body, bound).has_value(), c.read && c.body.front() == '{');
    }
    // Without a bound, any length reads.
    EXPECT_TRUE(json::parse(R"({"list":[1,2,3,4]})").has_value());
}

// The entries of a bounded list may bound lists of their own: the array under a named key of an entry (an
// object right inside the list) counts its entries, and one past its bound stops the reading as the list's
// does; the same names anywhere else are not counted.
TEST(JsonTest, AListOfAnEntryPastItsBoundIsNotJson) {
    static constexpr json::EntryListBound kEntryLists[] = {{"comments", 2}, {"files", 1}};
    const json::ListBound bound{"list", 3, kEntryLists};
    const std::string comments = R"(an entry of its list "list" holds more than 2 entries in "comments")";
    std::string millionMore = R"({"list":[{"comments":[)";
    for (int i = 0; i < 1'000'000; ++i)
        millionMore += "{},";
    struct Case {
        const char* name;
        std::string body;
        std::string error; // "": read
    } cases[] = {
        {"at the bounds", R"({"list":[{"comments":[1,2],"files":[{}]},{"comments":[{},{}]},{}]})", ""},
        {"comments one past", R"({"list":[{},{"id":1,"comments":[1,2,3]}]})", comments},
        {"files one past", R"({"state":"1","list":[{"files":[{},[]]}]})",
         R"(an entry of its list "list" holds more than 1 entries in "files")"},
        {"one past, then a million more", millionMore, comments},
        {"the list itself one past", R"({"list":[{},{},{},{"comments":[]}]})",
         R"(its list "list" holds more than 3 entries)"},
        {"a repeated key: each list counts alone", R"({"list":[{"comments":[1,2],"comments":[1,2]}]})", ""},
        {"an entry's later member", R"({"list":[{"comments":[],"likes":[1,2,3]},{"files":1,"likes":[1,2]}]})", ""},
        {"the names at the top", R"({"comments":[1,2,3],"list":[],"files":[1,2]})", ""},
        {"the names deeper in an entry", R"({"list":[{"info":{"comments":[1,2,3]}},[{"comments":[1,2,3]}]]})", ""},
        {"the names in another list's entries", R"({"other":[{"comments":[1,2,3]}],"list":[]})", ""},
        {"the bounded list an object", R"({"list":{"x":{"comments":[1,2,3]}}})", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_EQ(json::parse(c.body, &error, bound).has_value(), c.error.empty());
        EXPECT_EQ(error, c.error);
    }
    // Without entry lists, an entry's lists are not counted.
    EXPECT_TRUE(json::parse(R"({"list":[{"comments":[1,2,3]}]})", nullptr, json::ListBound{"list", 3}).has_value());
}

// The reader keeps the library's own reading of every value: which kind of number, the last of a repeated
// key, escapes and text as UTF-8, white space around; what the library refuses stays refused.
TEST(JsonTest, ParseReadsAsTheLibraryDoes) {
    const char* const texts[] = {
        R"({"state":"1","state":"0"})",
        R"({"a":{"x":1},"a":[2],"b":null,"a":"last"})",
        R"([0,-0,1,-1,9223372036854775807,-9223372036854775808,9223372036854775808,18446744073709551615])",
        R"([18446744073709551616,1.0,1.5e3,-2.5E-3,1e308,0.1])",
        R"(["\u4e2d\u6587","\ud83d\ude00","a\"b\\c\/d\n","中文",""])",
        R"({"":true,"f":false,"n":null,"e":{},"l":[]})",
        " \t\r\n[ {\"k\" : [ 1 , { } ] } ]\n ",
        "7",
        "\"text\"",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const auto read = json::parse(text);
        ASSERT_TRUE(read.has_value());
        const Json expected = Json::parse(text);
        EXPECT_EQ(read->dump(), expected.dump()); // the dump tells an integer from a real
        EXPECT_EQ(read->type(), expected.type());
    }
    EXPECT_EQ(json::text(*json::parse(R"({"state":"1","state":"0"})"), "state"), "0");
    EXPECT_EQ(json::parse("[9223372036854775808]")->at(0).type(), Json::value_t::number_unsigned);
    EXPECT_EQ(json::parse("[1.0]")->at(0).type(), Json::value_t::number_float);
}

// A body that is not JSON says where it went wrong, in the library's words; one with a NUL (which the
// library would take for the end of the text) says so.
TEST(JsonTest, ParseSaysWhyABodyIsNotJson) {
    struct Case {
        std::string body;
        const char* why;
    } cases[] = {
        {"", "unexpected end of input"},
        {"<html>busy</html>", "syntax error while parsing value - invalid literal"},
        {R"({"list":[{"id":1},{"id":2})", "unexpected end of input; expected ']'"},
        {R"({"a":1} x)", "expected end of input"},
        {"\"\xff\"", "invalid string: ill-formed UTF-8 byte"},
        {"[1e400]", "number overflow parsing '1e400'"},
        {std::string("{\"a\":1}\0 trailing", 17), "it holds a NUL character"},
        {std::string("{\"a\":\"\0\"}", 9), "it holds a NUL character"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        std::string error;
        EXPECT_FALSE(json::parse(c.body, &error).has_value());
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
}

} // namespace
