#include "services/KWClassCode.h"

#include <gtest/gtest.h>

namespace {

using platform::Json;

TEST(KWClassCode, TheGradeIsFollowedByTheClassNumberInThreeDigits) {
    struct Case {
        Json entry;
        const char* code;
    };
    const Case cases[] = {
        {{{"grade", "2014"}, {"classid", "5"}}, "2014005"},
        {{{"grade", "2014"}, {"classid", 12}}, "2014012"},
        {{{"grade", "2014"}, {"classid", "123"}}, "2014123"},
        {{{"grade", "2014"}, {"classid", "1234"}}, "20141234"},
        {{{"grade", "2014"}, {"classid", "07abc"}}, "2014007"},
        {{{"grade", "2014"}}, "2014000"},
        {{{"classid", "3"}}, "003"},
        {"not an entry", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.dump());
        EXPECT_EQ(KWClassCode::code(c.entry), c.code);
    }
}

TEST(KWClassCode, AListKeepsItsOrderAndSkipsWhatIsNotAClass) {
    const auto list = KWClassCode::classesOf(Json::array({{{"grade", "0007"}, {"classid", "7"}, {"name", "七班"}},
                                                          42,
                                                          {{"grade", "0007"}, {"classid", "42"}, {"name", "四十二班"}},
                                                          {{"grade", "0007"}, {"classid", "105"}}}));
    EXPECT_EQ(list.codes, (std::vector<std::string>{"0007007", "0007042", "0007105"}));
    EXPECT_EQ(list.names, (std::vector<std::string>{"七班", "四十二班", ""}));
    EXPECT_EQ(list.joinedCodes(), "0007007,0007042,0007105");
    EXPECT_EQ(list.nameOfCode.at("0007042"), "四十二班");

    for (const Json& none : {Json::array(), Json(), Json("0007007"), Json::object()}) {
        SCOPED_TRACE(none.dump());
        const auto empty = KWClassCode::classesOf(none);
        EXPECT_TRUE(empty.codes.empty());
        EXPECT_EQ(empty.joinedCodes(), "");
    }
}

TEST(KWClassCode, ACodeReadsBackAsItsEntryAndShortCodesNeverBreakIt) {
    struct Case {
        const char* code;
        const char* grade;
        const char* classid;
    } cases[] = {
        {"2014012", "2014", "12"},
        {"7001", "7", "1"},
        {"2015100", "2015", "100"},
        {"2014000", "2014", "0"},
        {"123", "", "123"},
        {"7", "", "7"},
        {"", "", "0"},
        {"2014abc", "2014", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const Json entry = KWClassCode::entryOfCode(c.code, "班");
        EXPECT_EQ(entry, Json({{"grade", c.grade}, {"name", "班"}, {"classid", c.classid}}));
    }
    // A code of a grade and a class number comes back the same through the rule.
    EXPECT_EQ(KWClassCode::code(KWClassCode::entryOfCode("2014012", "")), "2014012");
}

TEST(KWClassCode, ARecordHasItsOwnCodeOrOneByTheRule) {
    EXPECT_EQ(KWClassCode::codeOfRecord({{"gradeClass", "2014003"}, {"grade", "9"}, {"classid", "9"}}), "2014003");
    EXPECT_EQ(KWClassCode::codeOfRecord({{"grade", "2014"}, {"classid", "5"}}), "2014005");
    EXPECT_EQ(KWClassCode::codeOfRecord({{"gradeClass", ""}, {"grade", "2014"}, {"classid", 42}}), "2014042");
    EXPECT_EQ(KWClassCode::codeOfRecord(Json("2014001")), "");
}

} // namespace
