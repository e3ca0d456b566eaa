/*
 * Tests the SQlite3 store of SourceTab rows. Each test gets a fresh app and sandbox from
 * ServicesFixture, and SetUp makes sure the table exists in the shared store before the body runs.
 * The helpers feed rows in through the store's insert, flatten its day-grouped listings, and read
 * fids straight from the file so that checks do not depend on the store's own filters. The tests
 * cover listing filters, grouping by day, updates and deletes by fid, quoting, stores that cannot
 * open, and use from many threads.
 */
#include "services/SQlite3.h"

#include "ServicesFixture.h"
#include "tests/support/TempDir.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <thread>
#include <vector>

// Rows are written with designated initializers that leave defaulted members out on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

// The defaults describe an audio row of user u1 with state "1" and user type "2", which the
// listings treat as filed. A test names only the fields that matter to it.
struct RowSpec {
    std::string userId = "u1";
    std::string type = "audio";
    // Grouping by day reads the leading eight characters of this text, so tests that care about
    // days vary only that part.
    std::string time = "20240105120000";
    std::string fid;
    std::string state = "1";
    std::string userType = "2";
    std::string sourceUrl = "/tmp/a.mp3";
    std::string name = "a";
};

class SQlite3Test : public ServicesFixture {
protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        store_ = SQlite3::defaultDBManager();
        store_->createTableSourceUrl();
    }

    // Arguments go in the store's order: userId, type, sourceUrl, time, fid, then size "1.00", an
    // empty thumbnail, state, class name, class id, ke name, ke id, file URL, userType and name.
    // The expected Row in RowsAreRecordsOfFifteenTextsNewestFirst follows the same order.
    bool insert(const RowSpec& r) {
        return store_->insertTeacherUserID(r.userId, r.type, r.sourceUrl, r.time, r.fid, "1.00", "", r.state, "ed",
                                           "e1", "unit", "u1c", "http://files/x", r.userType, r.name);
    }

    // The `time` of every listed row, by day array.
    static std::vector<std::vector<std::string>> times(const std::vector<SQlite3::Day>& days) {
        // One inner vector per day, in the listing's order, so that both the grouping and the
        // order within each day are compared.
        std::vector<std::vector<std::string>> out;
        for (const auto& day : days) {
            out.emplace_back();
            for (const auto& row : day)
                out.back().push_back(row.time);
        }
        return out;
    }

    std::vector<std::string> allFids() {
        std::vector<std::string> fids;
        // Opens a separate connection to the same file and bypasses the store's user, type and
        // state filters. Because rows come back in ID order, this shows exactly which rows were
        // deleted.
        SQLite::Database db(store_->sqliteFilePath());
        SQLite::Statement q(db, "SELECT fid FROM SourceTab ORDER BY ID");
        while (q.executeStep())
            fids.push_back(q.getColumn(0).getString());
        return fids;
    }

    // Within one app, defaultDBManager hands back this same instance, as the first test checks.
    std::shared_ptr<SQlite3> store_;
};

// createTableSourceUrl returns true only on the call that creates the table. Every later call,
// even on a new store, returns false.
TEST_F(SQlite3Test, SharedStoreLivesInDocumentsAndCreatesTableOnce) {
    EXPECT_EQ(SQlite3::defaultDBManager(), store_);
    EXPECT_EQ(std::filesystem::path(store_->sqliteFilePath()), context().sandbox().documents() / "harborQuill.db");
    EXPECT_TRUE(std::filesystem::exists(store_->sqliteFilePath()));

    // A store at another path keeps its own table, so its first create succeeds even though the
    // shared store already has one.
    SQlite3 fresh(home() / "other.db");
    EXPECT_TRUE(fresh.createTableSourceUrl());
    EXPECT_FALSE(fresh.createTableSourceUrl());
    EXPECT_FALSE(store_->createTableSourceUrl()); // made in SetUp
}

// Two rows from the same day fall into one day array. The later-inserted row comes first.
TEST_F(SQlite3Test, RowsAreRecordsOfFifteenTextsNewestFirst) {
    ASSERT_TRUE(insert({.time = "20240105100000", .fid = "f1"}));
    ASSERT_TRUE(insert({.time = "20240105110000", .fid = "f2"}));
    auto days = store_->selectAllDataFromSourceTabWithType("audio", "", "u1");
    ASSERT_EQ(days.size(), 1u);
    ASSERT_EQ(days[0].size(), 2u);
    // Every column in its own member: a column read into its neighbour's place shows here.
    const SQlite3::Row newest{.userId = "u1",
                              .type = "audio",
                              .sourceurl = "/tmp/a.mp3",
                              .time = "20240105110000",
                              .fid = "f2",
                              .size = "1.00",
                              .Thumimage = "",
                              .audioState = "1",
                              .className = "ed",
                              .classId = "e1",
                              .keName = "unit",
                              .keId = "u1c",
                              .fileurl = "http://files/x",
                              .usertype = "2",
                              .filename = "a"};
    EXPECT_EQ(days[0][0], newest);
    EXPECT_EQ(days[0][1].fid, "f1");
    EXPECT_EQ(days[0][1].time, "20240105100000");
}

// The raw inserts leave columns NULL, which the store reads back as empty texts. The row with no
// time was inserted last, so it is listed first. Its empty time keeps it in a day of its own.
TEST_F(SQlite3Test, MissingColumnsReadAsEmptyTexts) {
    {
        SQLite::Database db(store_->sqliteFilePath(), SQLite::OPEN_READWRITE);
        db.exec("INSERT INTO SourceTab(userId,type,time) VALUES('u1','audio','20240105')");
        db.exec("INSERT INTO SourceTab(userId,type) VALUES('u1','audio')"); // time NULL
    }
    auto days = store_->selectAllDataFromSourceTabWithType("audio", "", "u1");
    ASSERT_EQ(days.size(), 2u);
    EXPECT_EQ(days[0][0].time, "");
    EXPECT_EQ(days[1][0].fid, "");
    EXPECT_EQ(days[1][0].filename, "");
    EXPECT_EQ(days[1][0].usertype, "");
}

// The u2 row checks that the user id is always applied, whichever filter form is used.
TEST_F(SQlite3Test, ListingFiltersByTypeOrByStateAndUserType) {
    insert({.type = "audio", .fid = "a-filed", .state = "1", .userType = "2"});
    insert({.type = "audio", .fid = "a-local", .state = "0", .userType = "1"});
    insert({.type = "image", .fid = "i-filed", .state = "1", .userType = "2"});
    insert({.userId = "u2", .type = "audio", .fid = "other-user", .state = "1", .userType = "2"});

    // Flattens the day arrays so that only the set of rows and their order are compared, not how
    // they were grouped.
    auto fidsOf = [](const std::vector<SQlite3::Day>& days) {
        std::vector<std::string> fids;
        for (const auto& d : days)
            for (const auto& r : d)
                fids.push_back(r.fid);
        return fids;
    };
    // Empty second text: type and user only, whatever the state and user type.
    EXPECT_EQ(fidsOf(store_->selectAllDataFromSourceTabWithType("audio", "", "u1")),
              (std::vector<std::string>{"a-local", "a-filed"}));
    // Second text given: the first is the user type, the type is not looked at.
    EXPECT_EQ(fidsOf(store_->selectAllDataFromSourceTabWithType("2", "1", "u1")),
              (std::vector<std::string>{"i-filed", "a-filed"}));
    // When no rows match, the result is an empty vector, not a vector holding one empty day.
    EXPECT_TRUE(store_->selectAllDataFromSourceTabWithType("video", "", "u1").empty());
}

// One grouping case: a name for test listings, the input times in listing order, and the expected
// day arrays.
struct GroupCase {
    const char* name;
    std::vector<std::string> times; // newest first
    std::vector<std::vector<std::string>> days;
};

// Names the case in test listings (otherwise printed as raw bytes).
void PrintTo(const GroupCase& c, std::ostream* os) {
    *os << c.name;
}

class SQlite3GroupTest : public ::testing::TestWithParam<GroupCase> {};

// groupByDay is called directly on rows that only have a time set, so no database is involved.
TEST_P(SQlite3GroupTest, GroupsNeighbouringRowsOfOneDay) {
    std::vector<SQlite3::Row> rows;
    for (const auto& t : GetParam().times)
        rows.push_back({.time = t});
    std::vector<std::vector<std::string>> got;
    for (const auto& day : SQlite3::groupByDay(rows)) {
        got.emplace_back();
        for (const auto& r : day)
            got.back().push_back(r.time);
    }
    EXPECT_EQ(got, GetParam().days);
}

// Only neighbouring rows with the same leading eight characters merge. A different day in between
// splits them, and a day part of 00, a short text or a non-digit text always stands alone, even
// next to an equal text. Matching day digits in a different month or year never merge.
INSTANTIATE_TEST_SUITE_P(
    Days, SQlite3GroupTest,
    ::testing::Values(
        GroupCase{"Empty", {}, {}},
        GroupCase{"SeparatedDaysStayApart",
                  {"20240105a", "20240105b", "20240104", "20240105c"},
                  {{"20240105a", "20240105b"}, {"20240104"}, {"20240105c"}}},
        GroupCase{"DayZeroStandsAloneAndSoDoesItsSuccessor",
                  {"20240100", "20240100", "20240105", "20240105"},
                  {{"20240100"}, {"20240100"}, {"20240105", "20240105"}}},
        GroupCase{"ShortAndMalformedTimesNeverMerge",
                  {"", "2024", "2024010", "abcdefgh", "abcdefgh", "20240105"},
                  {{""}, {"2024"}, {"2024010"}, {"abcdefgh"}, {"abcdefgh"}, {"20240105"}}},
        GroupCase{"NumbersCompareAsNumbers", {"20240105x.mp3", "2024010599"}, {{"20240105x.mp3", "2024010599"}}},
        GroupCase{
            "MonthAndYearCount", {"20240105", "20230105", "20240205"}, {{"20240105"}, {"20230105"}, {"20240205"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Rows are listed newest-inserted first, not sorted by time. The earliest-inserted row therefore
// ends up after the row from the day before and forms a separate day, even though it shares its
// day with the first group.
TEST_F(SQlite3Test, ListingGroupsThroughTheDatabase) {
    for (const char* t : {"20240105090000", "20240104090000", "20240105100000", "20240105110000"})
        insert({.time = t});
    EXPECT_EQ(times(store_->selectAllDataFromSourceTabWithType("audio", "", "u1")),
              (std::vector<std::vector<std::string>>{
                  {"20240105110000", "20240105100000"}, {"20240104090000"}, {"20240105090000"}}));
}

// updateWitype matches on type, source URL and user type. It sets the state to "1" and fills in
// the fid, class, ke and file URL fields. Both rows share a source URL, so the user type is what
// picks one of them.
TEST_F(SQlite3Test, UpdatesChangeOnlyMatchingRowsAndReportThatTheyRan) {
    insert({.type = "audio", .fid = "", .state = "0", .userType = "2", .sourceUrl = "/d/r.mp3"});
    insert({.type = "audio", .fid = "", .state = "0", .userType = "1", .sourceUrl = "/d/r.mp3"});

    EXPECT_TRUE(store_->updateWitype("audio", "F9", "/d/r.mp3", "cn", "ci", "kn", "ki", "http://s/F9", "2"));
    auto teacher = store_->selectAllDataFromSourceTabWithType("audio", "", "u1");
    ASSERT_EQ(teacher.size(), 1u);
    // Index 1 because listings put the later insert first.
    const auto& filed = teacher[0][1]; // older row, user type 2
    EXPECT_EQ(filed.audioState, "1");
    EXPECT_EQ(filed.fid, "F9");
    EXPECT_EQ(filed.className, "cn");
    EXPECT_EQ(filed.classId, "ci");
    EXPECT_EQ(filed.keName, "kn");
    EXPECT_EQ(filed.keId, "ki");
    EXPECT_EQ(filed.fileurl, "http://s/F9");
    EXPECT_EQ(teacher[0][0].audioState, "0"); // user type 1 untouched

    // These three updates find the row by its new fid. The last argument is the user type, and the
    // thumbnail and source path are replaced in one call.
    EXPECT_TRUE(store_->updateSoureWithFidWithKeyId("F9", "k2", "unit 2", "2"));
    EXPECT_TRUE(store_->updateSoureWithFidWithName("F9", "new name", "2"));
    EXPECT_TRUE(store_->updateSoureWithFidWithType("F9", "2", "/d/downloaded.mp3", "/d/thumb.jpg"));
    EXPECT_TRUE(store_->updateSoureWithFidWithName("no-such-fid", "x", "2")); // ran, matched nothing
    // After the update only this row has state "1" and user type "2", so it is the single row in
    // the single day.
    const auto row = store_->selectAllDataFromSourceTabWithType("2", "1", "u1").at(0).at(0);
    EXPECT_EQ(row.keId, "k2");
    EXPECT_EQ(row.keName, "unit 2");
    EXPECT_EQ(row.filename, "new name");
    EXPECT_EQ(row.sourceurl, "/d/downloaded.mp3");
    EXPECT_EQ(row.Thumimage, "/d/thumb.jpg");
}

// The text holds quotes and a complete SQL statement. It has to round-trip through insert,
// listing, rename and delete as plain data, and the table must still be there afterwards.
TEST_F(SQlite3Test, QuotesAreStoredAndMatchedUnchanged) {
    const std::string tricky = "it's \"x\"'); DROP TABLE SourceTab;--";
    ASSERT_TRUE(insert({.userId = tricky, .fid = tricky, .name = tricky}));
    auto days = store_->selectAllDataFromSourceTabWithType("audio", "", tricky);
    ASSERT_EQ(days.size(), 1u);
    EXPECT_EQ(days[0][0].filename, tricky);
    EXPECT_TRUE(store_->updateSoureWithFidWithName(tricky, tricky + "2", "2"));
    EXPECT_EQ(store_->selectAllDataFromSourceTabWithType("audio", "", tricky)[0][0].filename, tricky + "2");
    // The delete takes the user id first, then the fid.
    store_->deleteFromSourceTabWithUserID(tricky, tricky);
    EXPECT_TRUE(store_->selectAllDataFromSourceTabWithType("audio", "", tricky).empty());
}

// A delete needs both the user id and the fid to match. The u2 row with the same fid stays.
TEST_F(SQlite3Test, DeleteByFidRemovesOnlyThatUsersRows) {
    insert({.fid = "f1"});
    insert({.userId = "u2", .fid = "f1"});
    insert({.fid = "f2"});
    // A fid that matches nothing leaves every row in place.
    store_->deleteFromSourceTabWithUserID("u1", "nobody");
    EXPECT_EQ(allFids(), (std::vector<std::string>{"f1", "f1", "f2"}));
    store_->deleteFromSourceTabWithUserID("u1", "f1");
    EXPECT_EQ(allFids(), (std::vector<std::string>{"f1", "f2"}));
}

// Every recording not yet filed has an empty fid: an update or delete by "" would reach all of them.
TEST_F(SQlite3Test, UpdatesAndDeletesByAnEmptyFidAreRefusedAndChangeNothing) {
    // Both unfiled rows share the empty fid, so a match on "" would reach both of them.
    insert({.fid = "", .state = "0", .sourceUrl = "/d/one.mp3", .name = "one"});
    insert({.fid = "", .state = "0", .sourceUrl = "/d/two.mp3", .name = "two"});
    insert({.fid = "F1", .name = "filed"});
    // Rows compare whole with ==, so this snapshot catches a change to any column of any row.
    const auto before = store_->selectAllDataFromSourceTabWithType("audio", "", "u1");

    EXPECT_FALSE(store_->updateSoureWithFidWithName("", "renamed", "2"));
    EXPECT_FALSE(store_->updateSoureWithFidWithKeyId("", "k", "unit", "2"));
    EXPECT_FALSE(store_->updateSoureWithFidWithType("", "2", "/d/other.mp3", "/d/t.jpg"));
    EXPECT_FALSE(store_->deleteFromSourceTabWithUserID("u1", ""));
    EXPECT_EQ(store_->selectAllDataFromSourceTabWithType("audio", "", "u1"), before);

    // A real fid still reaches its own row only.
    EXPECT_TRUE(store_->updateSoureWithFidWithName("F1", "renamed", "2"));
    EXPECT_TRUE(store_->deleteFromSourceTabWithUserID("u1", "F1"));
    // Only the two unfiled rows are left. The rename and delete of F1 touched nothing else.
    EXPECT_EQ(allFids(), (std::vector<std::string>{"", ""}));
}

// The day delete reads the signed-in user id and user type from settings, so they must be set
// before the call. Of the rows below, only those with that user, that user type, state "1" and a
// time starting with the given day are removed.
TEST_F(SQlite3Test, DayDeleteRemovesTheSignedInUsersFiledRowsOfThatDayOnly) {
    context().settings().set("userID", "u1");
    context().settings().set("userType", "2");
    insert({.time = "20240105090000", .fid = "gone"});
    insert({.time = "20240105100000", .fid = "unfiled", .state = "0"});
    insert({.userId = "u2", .time = "20240105090000", .fid = "other-user"});
    insert({.time = "20240105090000", .fid = "student-type", .userType = "1"});
    insert({.time = "20240104090000", .fid = "other-day"});
    // The time contains an underscore, so a literal match on the prefix with the underscore
    // removes this row. A wildcard reading of that prefix would have removed the day's other rows
    // too.
    insert({.time = "2024010_090000", .fid = "underscore"});

    // "_" and "%" match only themselves: "2024010_" removes the row whose time begins with it literally.
    for (const char* wildcard : {"2024010_", "%", "2024%", "20240_05"})
        store_->deleteFromSourceTabLikeTime(wildcard);
    // After the wildcard prefixes only the underscore row is gone. The bare "%" and the other
    // prefixes removed nothing.
    EXPECT_EQ(allFids(), (std::vector<std::string>{"gone", "unfiled", "other-user", "student-type", "other-day"}));

    // unfiled, other-user, student-type and other-day each fail one condition, so only gone is
    // removed.
    store_->deleteFromSourceTabLikeTime("20240105");
    EXPECT_EQ(allFids(), (std::vector<std::string>{"unfiled", "other-user", "student-type", "other-day"}));
}

// The parent folder does not exist, so the file cannot be opened. Every call reports false or an
// empty listing, and the delete returns without throwing.
TEST_F(SQlite3Test, AStoreThatCannotOpenDoesNothing) {
    SQlite3 broken(home() / "no-such-folder" / "x.db");
    EXPECT_FALSE(broken.createTableSourceUrl());
    EXPECT_FALSE(
        broken.insertTeacherUserID("u", "audio", "", "20240105", "", "", "", "0", "", "", "", "", "", "1", ""));
    EXPECT_TRUE(broken.selectAllDataFromSourceTabWithType("audio", "", "u").empty());
    EXPECT_FALSE(broken.updateSoureWithFidWithName("f", "n", "1"));
    broken.deleteFromSourceTabWithUserID("u", "f");
}

// A database or companion file that is there but is not a regular file (here a link to a database
// elsewhere, or a folder): the store is not opened, which is said once, and reads as unreadable; what is at
// those names, and what a link leads to, stays as it was. (A FIFO, which once held every launch, is tried on
// the app itself, where a hang is bounded.)
TEST_F(SQlite3Test, AFileThatIsNotARegularFileLeavesTheStoreUnreadable) {
    namespace fs = std::filesystem;
    // A real database with a table, which the links below point at. Its bytes are kept so that any
    // write through a link would show.
    const auto elsewhere = home() / "elsewhere.db";
    {
        SQlite3 other(elsewhere);
        ASSERT_TRUE(other.createTableSourceUrl());
    }
    const std::string before = readFile(elsewhere);
    // The suffix picks the main file or a journal, WAL or shared-memory companion. folder chooses
    // a directory at that name instead of a symlink.
    struct Case {
        const char* suffix;
        bool folder;
    } cases[] = {{"", false}, {"-journal", false}, {"-wal", false}, {"", true}, {"-journal", true}, {"-shm", true}};
    int n = 0;
    for (const auto& c : cases) {
        // Each case gets a fresh database name so that what one case leaves behind cannot affect
        // the next.
        const fs::path db = home() / ("store-" + std::to_string(++n) + ".db");
        const fs::path odd = db.string() + c.suffix;
        SCOPED_TRACE(odd.filename().string() + (c.folder ? " (folder)" : " (link)"));
        if (c.folder) {
            fs::create_directory(odd);
            writeFile(odd / "kept", "kept");
        } else {
            fs::create_symlink(elsewhere, odd);
        }
        // The three calls below run while stderr is captured, so the count checks that the refusal
        // is reported exactly once, not once per call.
        testing::internal::CaptureStderr();
        SQlite3 store(db);
        EXPECT_FALSE(store.createTableSourceUrl());
        EXPECT_FALSE(store.insertTeacherUserID("u", "audio", "/a.mp3", "20240105", "", "", "", "0", "", "", "", "", "",
                                               "1", ""));
        EXPECT_TRUE(store.selectAllDataFromSourceTabWithType("audio", "", "u").empty());
        const std::string console = testing::internal::GetCapturedStderr();
        std::size_t mentions = 0;
        for (auto at = console.find(odd.string()); at != std::string::npos; at = console.find(odd.string(), at + 1))
            ++mentions;
        EXPECT_EQ(mentions, 1u) << console;
        // localFiles reports false, so an unreadable store is not mistaken for an empty one.
        EXPECT_FALSE(store.localFiles()) << "unreadable is not empty";
        EXPECT_TRUE(readFile(elsewhere) == before) << "written through the link";
        if (c.folder)
            EXPECT_EQ(readFile(odd / "kept"), "kept");
        else
            EXPECT_TRUE(fs::is_symlink(odd));
    }
}

// The file opens, but createTableSourceUrl is never called. Every statement then fails against the
// missing table and reports false or an empty listing.
TEST_F(SQlite3Test, AFailedStatementReportsNo) {
    SQlite3 noTable(home() / "empty.db");
    EXPECT_FALSE(
        noTable.insertTeacherUserID("u", "audio", "", "20240105", "", "", "", "0", "", "", "", "", "", "1", ""));
    EXPECT_FALSE(noTable.updateWitype("a", "f", "s", "", "", "", "", "", "1"));
    EXPECT_TRUE(noTable.selectAllDataFromSourceTabWithType("audio", "", "u").empty());
}

// Eight threads each insert 25 rows and list after each insert. Exactly 200 fids at the end means
// no insert was lost while the calls interleaved.
TEST_F(SQlite3Test, OperationsFromManyThreadsNeverOverlap) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([this, t] {
            for (int i = 0; i < 25; ++i) {
                insert({.fid = std::to_string(t) + "-" + std::to_string(i)});
                store_->selectAllDataFromSourceTabWithType("audio", "", "u1");
            }
        });
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(allFids().size(), 200u);
}

} // namespace
