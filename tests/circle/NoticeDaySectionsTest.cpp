// The day rule of the sent-notice lists: records grouped by calendar day in reply order, the current day
// carried from one page to the next.
#include "ui/NoticeDaySections.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::Json;

// Records with these times, ids "0", "1", ... in order.
Json records(const std::vector<std::string>& times, int firstId = 0) {
    // Builds a page of {id, time} records; firstId lets later pages continue the ids, so ids stay
    // distinct across appends.
    Json out = Json::array();
    for (const auto& time : times)
        out.push_back({{"id", std::to_string(firstId++)}, {"time", time}});
    return out;
}

// The ids of each section.
std::vector<std::vector<std::string>> ids(const NoticeDaySections& sections) {
    // Flattens the sections into lists of ids, so whole groupings compare as nested vectors.
    std::vector<std::vector<std::string>> out;
    for (const auto& section : sections.sections()) {
        out.emplace_back();
        for (const auto& record : section)
            out.back().push_back(platform::json::text(record, "id"));
    }
    return out;
}

using Ids = std::vector<std::vector<std::string>>;

TEST(NoticeDaySectionsTest, APageIsGroupedByConsecutiveDays) {
    struct Case {
        const char* name;
        std::vector<std::string> times;
        Ids expected;
    };
    // Only neighbouring records with the same year, month and day join a section; a day that comes
    // back after another starts anew. "6" joins "06" because the parts are compared as numbers.
    // Unreadable dates (empty, "06-12 x", day 00) each stand alone, even when identical.
    const Case cases[] = {
        {"three, three and one",
         {"2025-12-06 09:00:00", "2025-12-06 08:00:00", "2025-12-06 07:00:00", "2025-12-05 22:00:00",
          "2025-12-05 10:00:00", "2025-12-05 00:00:01", "2025-12-01 12:00:00"},
         {{"0", "1", "2"}, {"3", "4", "5"}, {"6"}}},
        {"a day that comes back starts again",
         {"2025-12-06 09:00:00", "2025-12-05 09:00:00", "2025-12-06 08:00:00"},
         {{"0"}, {"1"}, {"2"}}},
        {"same day of another month", {"2025-12-06 09:00:00", "2025-11-06 09:00:00"}, {{"0"}, {"1"}}},
        {"unreadable days never join",
         {"", "", "06-12 x", "2025-12-00 01:00:00", "2025-12-00 01:00:00"},
         {{"0"}, {"1"}, {"2"}, {"3"}, {"4"}}},
        {"leading zeros read as numbers", {"2025-12-06 09:00:00", "2025-12-6 08:00:00"}, {{"0", "1"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NoticeDaySections sections;
        sections.replace(records(c.times));
        EXPECT_EQ(ids(sections), c.expected);
    }
}

TEST(NoticeDaySectionsTest, ANextPageContinuesTheDayOfTheLastRecord) {
    NoticeDaySections sections;
    sections.replace(records({"2025-12-06 09:00:00", "2025-12-05 09:00:00"}));
    // The first appended record joins the section of id "1" because the last day of the page
    // before is carried over; lastTime is then the time of the final record.
    sections.append(records({"2025-12-05 08:00:00", "2025-12-04 08:00:00"}, 2));
    EXPECT_EQ(ids(sections), (Ids{{"0"}, {"1", "2"}, {"3"}}));
    EXPECT_EQ(sections.lastTime(), "2025-12-04 08:00:00");

    // A newest page starts afresh: the day of the old last record is forgotten.
    sections.replace(records({"2025-12-04 07:00:00"}, 9));
    EXPECT_EQ(ids(sections), (Ids{{"9"}}));
    sections.replace(Json::array());
    EXPECT_TRUE(sections.empty());
    // After an empty replace, append has no carried day and starts a fresh section.
    sections.append(records({"2025-12-04 06:00:00"}, 10));
    EXPECT_EQ(ids(sections), (Ids{{"10"}}));
}

TEST(NoticeDaySectionsTest, RecordsThatAreNotObjectsAreLeftOut) {
    NoticeDaySections sections;
    // Non-dictionary elements are skipped; appending something that is not a list leaves the
    // sections unchanged.
    sections.replace(Json::array({1, "x", nullptr, {{"id", "7"}, {"time", "2025-12-06 09:00:00"}}}));
    EXPECT_EQ(ids(sections), (Ids{{"7"}}));
    sections.append(Json("not a list"));
    EXPECT_EQ(ids(sections), (Ids{{"7"}}));
}

TEST(NoticeDaySectionsTest, RemovingKeepsTheSectionAndTheCursorSkipsEmptiedDays) {
    NoticeDaySections sections;
    sections.replace(records({"2025-12-06 09:00:00", "2025-12-06 08:00:00", "2025-12-05 09:00:00"}));
    // remove takes {section, row}. The emptied section stays, so sectionCount is still 2, and
    // lastTime skips it back to the last record still listed. An empty section, a section past the
    // end or a negative one all return false.
    ASSERT_TRUE(sections.remove({1, 0}));
    EXPECT_EQ(ids(sections), (Ids{{"0", "1"}, {}}));
    EXPECT_EQ(sections.sectionCount(), 2);
    EXPECT_EQ(sections.lastTime(), "2025-12-06 08:00:00") << "the last record still listed";
    EXPECT_FALSE(sections.remove({1, 0}));
    EXPECT_FALSE(sections.remove({2, 0}));
    EXPECT_FALSE(sections.remove({-1, 0}));
    ASSERT_TRUE(sections.remove({0, 0}));
    EXPECT_EQ(ids(sections), (Ids{{"1"}, {}}));
    // find maps an id to its current index path; removed ids and the empty id give nullopt.
    EXPECT_EQ(sections.find("1"), (platform::IndexPath{0, 0}));
    EXPECT_EQ(sections.find("0"), std::nullopt);
    EXPECT_EQ(sections.find(""), std::nullopt);
    ASSERT_TRUE(sections.remove({0, 0}));
    // With every record removed, lastTime is empty.
    EXPECT_EQ(sections.lastTime(), "") << "nothing listed: no cursor";
}

TEST(NoticeDaySectionsTest, DatePartsAreKeptAsWritten) {
    // dateParts splits the date into three texts with their leading zeros kept; missing parts
    // become empty strings.
    EXPECT_EQ(NoticeDaySections::dateParts("2025-12-06 08:05:59"), (std::vector<std::string>{"2025", "12", "06"}));
    EXPECT_EQ(NoticeDaySections::dateParts("2025-12"), (std::vector<std::string>{"2025", "12", ""}));
    EXPECT_EQ(NoticeDaySections::dateParts(""), (std::vector<std::string>{"", "", ""}));
}

} // namespace
