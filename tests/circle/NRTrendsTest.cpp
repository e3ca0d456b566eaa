/*
 * Checks how NRTrends::objectWithKeyValues turns one server dictionary into a post record, and how
 * objectArrayWithKeyValuesArray turns a list into records. The tests cover the value each accessor
 * returns and how files split into pictures. They also cover how wrong-typed or missing keys
 * become empty values rather than failures, and which fields turn values into text while others
 * keep the server's JSON. Each test builds its own records from JSON literals; kServerPost is the
 * only shared input.
 */
#include "circle/NRTrends.h"
#include "circle/NRPhoto.h"

#include <gtest/gtest.h>

namespace {

using platform::Json;

// Sets every key the record reads. Of the two files, filetype "12" (jpg) is the only one that
// counts as a picture; "21" (mp3) does not. Type 10 makes the post a notice.
const Json kServerPost = Json::parse(R"({
    "id": "881", "userid": "52", "realname": "张老师", "head": "http://img/h.png", "content": "今天去春游",
    "time": "2025-12-05 08:05:59", "type": 10, "supportlist": "王一,李二", "supportnum": "2", "support": "1",
    "gradeclass": "0701", "gradeclassname": "七年级一班", "del": "1",
    "files": [{"smallurl": "s1", "bigurl": "b1", "ffid": "301", "filetype": "12", "extension": "jpg"},
              {"smallurl": "s2", "bigurl": "b2", "ffid": "302", "filetype": "21", "extension": "mp3"}],
    "comments": [{"id": "9", "userid": "60", "realname": "小明", "antherrealname": "", "content": "好"}]
})");

TEST(NRTrends, FillsEveryFieldFromTheServersKeys) {
    const auto post = NRTrends::objectWithKeyValues(kServerPost);
    EXPECT_EQ(post->ID(), "881");
    EXPECT_EQ(post->userid(), "52");
    EXPECT_EQ(post->realname(), "张老师");
    EXPECT_EQ(post->head(), "http://img/h.png");
    EXPECT_EQ(post->content(), "今天去春游");
    EXPECT_EQ(post->rawTime(), "2025-12-05 08:05:59");
    // type and supportnum keep the JSON value as sent, a number 10 and a text "2", where text
    // fields would turn both into strings.
    EXPECT_EQ(post->type(), Json(10));
    EXPECT_EQ(post->supportlist(), "王一,李二");
    EXPECT_EQ(post->supportnum(), Json("2"));
    EXPECT_EQ(post->support(), "1");
    EXPECT_EQ(post->gradeclass(), "0701");
    EXPECT_EQ(post->gradeclassname(), "七年级一班");
    EXPECT_EQ(post->del(), "1");
    ASSERT_EQ(post->files().size(), 2u);
    // NRPhoto fields in order: smallurl, bigurl, ffid, filetype, extension.
    EXPECT_EQ(post->files()[0], (NRPhoto{"s1", "b1", "301", "12", "jpg"}));
    EXPECT_EQ(post->files()[1], (NRPhoto{"s2", "b2", "302", "21", "mp3"}));
    // Only pictures go to the grid.
    ASSERT_EQ(post->pictureCount(), 1u);
    EXPECT_EQ(post->pictures().front().smallurl, "s1");
    // Comments stay the server's dictionaries.
    EXPECT_EQ(post->comments(), kServerPost["comments"]);
    // Type 10 makes isNotice true, and the non-empty supportlist makes hasSupportList true.
    EXPECT_TRUE(post->isNotice());
    EXPECT_TRUE(post->hasSupportList());
}

TEST(NRTrends, IdComesOnlyFromTheLowerCaseKey) {
    // An upper-case "ID" key is ignored, even when it is the only id given.
    EXPECT_EQ(NRTrends::objectWithKeyValues({{"ID", "7"}})->ID(), "");
    EXPECT_EQ(NRTrends::objectWithKeyValues({{"ID", "7"}, {"id", "8"}})->ID(), "8");
}

TEST(NRTrends, WrongTypedAndMissingKeysNeverCrash) {
    // Each case gives the expected id, the file, picture and comment counts, and the notice flag;
    // every input, even null, must still yield a record.
    struct Case {
        const char* what;
        Json post;
        std::string id;
        std::size_t files;
        std::size_t pictures;
        std::size_t comments;
        bool notice;
    };
    // Of the five "files" elements, only the two dictionaries become files; the one with numeric
    // filetype 12 is a picture, "21" is not. Comments keep their non-dictionary elements (count 2)
    // but are dropped whole when not a list. Type counts as a notice for 10, "10" and 10.0, but
    // not for 1, "100", "abc" or a list.
    const Case cases[] = {
        {"empty dictionary", Json::object(), "", 0, 0, 0, false},
        {"not a dictionary", Json("post"), "", 0, 0, 0, false},
        {"null", Json(), "", 0, 0, 0, false},
        {"list instead of dictionary", Json::array({kServerPost}), "", 0, 0, 0, false},
        {"number id", {{"id", 881}}, "881", 0, 0, 0, false},
        {"real id", {{"id", 12.5}}, "12.5", 0, 0, 0, false},
        {"list id", {{"id", Json::array({1})}}, "", 0, 0, 0, false},
        {"dictionary id", {{"id", Json::object()}}, "", 0, 0, 0, false},
        {"null id", {{"id", nullptr}}, "", 0, 0, 0, false},
        {"files as text", {{"files", "s1"}}, "", 0, 0, 0, false},
        {"files as dictionary", {{"files", {{"smallurl", "s1"}, {"filetype", "12"}}}}, "", 0, 0, 0, false},
        {"files with junk elements",
         {{"files", Json::array({"junk", nullptr, 12, {{"filetype", 12}, {"ffid", 301}}, {{"filetype", "21"}}})}},
         "",
         2,
         1,
         0,
         false},
        {"comments as text", {{"comments", "好"}}, "", 0, 0, 0, false},
        {"comments as dictionary", {{"comments", {{"content", "好"}}}}, "", 0, 0, 0, false},
        {"comments with junk kept", {{"comments", Json::array({"junk", {{"content", "好"}}})}}, "", 0, 0, 2, false},
        {"type as text", {{"type", "10"}}, "", 0, 0, 0, true},
        {"type as real", {{"type", 10.0}}, "", 0, 0, 0, true},
        {"type other", {{"type", 1}}, "", 0, 0, 0, false},
        {"type 100", {{"type", "100"}}, "", 0, 0, 0, false},
        {"type not a number", {{"type", "abc"}}, "", 0, 0, 0, false},
        {"type list", {{"type", Json::array({10})}}, "", 0, 0, 0, false},
    };
    for (const auto& c : cases) {
        const auto post = NRTrends::objectWithKeyValues(c.post);
        ASSERT_TRUE(post) << c.what;
        EXPECT_EQ(post->ID(), c.id) << c.what;
        EXPECT_EQ(post->files().size(), c.files) << c.what;
        EXPECT_EQ(post->pictureCount(), c.pictures) << c.what;
        // pictures() and pictureCount() must agree in every case.
        EXPECT_EQ(post->pictures().size(), c.pictures) << c.what;
        EXPECT_EQ(post->comments().size(), c.comments) << c.what;
        // comments() is a list even when the key is missing or of the wrong type.
        EXPECT_TRUE(post->comments().is_array()) << c.what;
        EXPECT_EQ(post->isNotice(), c.notice) << c.what;
    }
}

TEST(NRTrends, TextFieldsReadValuesAsTextAndNumberFieldsKeepThem) {
    // Numbers become their text ("10000"), null and lists become "", and true becomes "1".
    // supportnum keeps the number 3.
    const auto post = NRTrends::objectWithKeyValues(
        {{"userid", 10000},
         {"realname", nullptr},
         {"supportlist", Json::array({"王一"})},
         {"del", true},
         {"supportnum", 3},
         {"files", Json::array({{{"ffid", 301}, {"filetype", 12}, {"bigurl", Json::object()}}})}});
    EXPECT_EQ(post->userid(), "10000");
    EXPECT_EQ(post->realname(), "");
    EXPECT_EQ(post->supportlist(), "");
    EXPECT_FALSE(post->hasSupportList());
    EXPECT_EQ(post->del(), "1");
    EXPECT_EQ(post->supportnum(), Json(3));
    // A missing type stays null rather than becoming 0 or "".
    EXPECT_TRUE(post->type().is_null());
    ASSERT_EQ(post->files().size(), 1u);
    EXPECT_EQ(post->files()[0], (NRPhoto{"", "", "301", "12", ""}));
    // A numeric filetype 12 still marks the file as a picture.
    EXPECT_TRUE(post->files()[0].isPicture());
}

TEST(NRTrends, ListGivesOneRecordPerElementInOrder) {
    // Any input that is not a list gives no records, even a single dictionary.
    EXPECT_TRUE(NRTrends::objectArrayWithKeyValuesArray(Json()).empty());
    EXPECT_TRUE(NRTrends::objectArrayWithKeyValuesArray(Json::object({{"id", "1"}})).empty());
    EXPECT_TRUE(NRTrends::objectArrayWithKeyValuesArray(Json("1")).empty());

    const auto records =
        NRTrends::objectArrayWithKeyValuesArray(Json::array({{{"id", "1"}}, "junk", {{"id", "3"}}, nullptr}));
    // Junk and null elements still give a record with empty fields, so record i matches list
    // element i.
    ASSERT_EQ(records.size(), 4u); // index-aligned with the list
    EXPECT_EQ(records[0]->ID(), "1");
    EXPECT_EQ(records[1]->ID(), "");
    EXPECT_EQ(records[2]->ID(), "3");
    EXPECT_EQ(records[3]->ID(), "");
}

} // namespace
