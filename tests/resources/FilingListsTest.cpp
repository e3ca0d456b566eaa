// The edition and unit lists of filing: the choice of a unit, the edition whose unit is preset, moving a
// filed resource, and lists that are refused or cannot be read.
#include "tests/resources/FilingFixture.h"

#include "platform/ui/Image.h"
#include "platform/ui/TableViewCell.h"
#include "tests/support/BadReplies.h"
#include "tests/support/ListRows.h"

#include <gmock/gmock.h>

namespace {

using namespace platform;
using ::testing::ElementsAre;
using ::testing::Pair;

using Catolog = KWchooseCourseCatologViewController;

class FilingListsTest : public FilingFixture {
protected:
    // The circle each unit row shows ("" for none), in row order.
    std::vector<std::string> circles() const {
        std::vector<std::string> names;
        auto table = units()->pTableView();
        for (int row = 0; row < table->numberOfRowsInSection(0); ++row) {
            auto image = scrollToCell(*table, {0, row})->imageView()->image();
            names.push_back(image ? image->name() : "");
        }
        return names;
    }
    // Forty units, kSpring first: far more than the list shows at once.
    void answerFortyUnits() {
        Json many = Json::array({{{"ucode", kSpringCode}, {"uname", kSpring}}});
        for (int i = 1; i < 40; ++i)
            many.push_back({{"ucode", "2" + std::string(18, '0') + (i < 10 ? "0" : "") + std::to_string(i)},
                            {"uname", "单元 " + std::to_string(i)}});
        ASSERT_EQ(json::text(many[39], "ucode").size(), Catolog::kUnitCodeLength);
        h.server().on("/v2/GetMyEditionUnits", FakeServer::json({{"state", "1"}, {"units", many}}));
    }
    // A filed picture of the teacher, fid "F7", under kSpring.
    void insertFiledPicture() {
        SQlite3::defaultDBManager()->insertTeacherUserID("t1001", "image", "/nowhere/a.jpg", "20251206080559-0.jpg",
                                                         "F7", "100", "", "1", kEdition, kEditionCode, kSpring,
                                                         kSpringCode, "http://x/F7.jpg", "2", "20251206080559-0");
    }
};

TEST_F(FilingListsTest, OnlyAUnitWithAFullCodeCanBeChosenAndOnlyTheLastChoiceIsMarked) {
    recordingAtUnits();
    // recordingAtUnits chose kSpring; the heading has a short code and no circle.
    EXPECT_THAT(circles(), ElementsAre(Catolog::kFilledCircle, "", Catolog::kEmptyCircle));
    ASSERT_TRUE(screen().tap(kHeading));
    EXPECT_EQ(units()->keyName(), kSpring);
    EXPECT_THAT(circles(), ElementsAre(Catolog::kFilledCircle, "", Catolog::kEmptyCircle));
    ASSERT_TRUE(screen().tap(kSummer));
    EXPECT_EQ(units()->keyName(), kSummer);
    EXPECT_EQ(units()->keyId(), std::optional<std::string>(kSummerCode));
    EXPECT_THAT(circles(), ElementsAre(Catolog::kEmptyCircle, "", Catolog::kFilledCircle));
}

TEST_F(FilingListsTest, TheChosenUnitKeepsItsCircleWhenItsRowComesBackIntoView) {
    answerFortyUnits();
    recordingAtUnits();
    auto table = units()->pTableView();
    ASSERT_EQ(table->numberOfRowsInSection(0), 40);
    ASSERT_EQ(table->cellForRowAtIndexPath({0, 39}), nullptr) << "the last unit is out of view";
    // Down to the last unit, whose row takes a cell the chosen one had, and back up.
    ASSERT_EQ(scrollToCell(*table, {0, 39})->imageView()->image()->name(), Catolog::kEmptyCircle);
    ASSERT_EQ(table->cellForRowAtIndexPath({0, 0}), nullptr);
    EXPECT_EQ(scrollToCell(*table, {0, 0})->imageView()->image()->name(), Catolog::kFilledCircle);
    EXPECT_EQ(units()->keyName(), kSpring);
}

TEST_F(FilingListsTest, AFreshUnitListShowsEveryCircleEmptyAndKeepsTheChosenUnit) {
    answerFortyUnits();
    recordingAtUnits();
    // The screen shows again (back from a screen above it) and asks for the list anew.
    ASSERT_TRUE(screen().open("KWSoundFromListViewController"));
    ASSERT_TRUE(screen().tapBack());
    ASSERT_TRUE(settle());
    auto table = units()->pTableView();
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0})->imageView()->image()->name(), Catolog::kEmptyCircle);
    // Down to the last unit, in a reused cell, and back up: no row carries the filled circle.
    ASSERT_EQ(scrollToCell(*table, {0, 39})->imageView()->image()->name(), Catolog::kEmptyCircle);
    ASSERT_EQ(table->cellForRowAtIndexPath({0, 0}), nullptr);
    EXPECT_EQ(scrollToCell(*table, {0, 0})->imageView()->image()->name(), Catolog::kEmptyCircle);
    EXPECT_EQ(units()->keyName(), kSpring);
    EXPECT_EQ(units()->keyId(), std::optional<std::string>(kSpringCode));
    // The files still go under the unit chosen before.
    ASSERT_TRUE(upload());
    ASSERT_EQ(disk.stored().size(), 1u);
    EXPECT_EQ(disk.stored().front().unit, kSpringCode);
}

TEST_F(FilingListsTest, WithoutAChosenUnitTheButtonDoesNothing) {
    ASSERT_TRUE(recordAndPlay(1));
    ASSERT_TRUE(screen().tap("录音-上传按钮"));
    ASSERT_TRUE(chooseUnit(kEdition, ""));
    ASSERT_TRUE(screen().tap(Catolog::kUploadTitle));
    screen().advance(5);
    EXPECT_EQ(screen().hudText(), "");
    EXPECT_TRUE(disk.requests().empty());
}

TEST_F(FilingListsTest, TheOtherTeachingWorkEditionHasItsUnitPreset) {
    h.server().on("/v2/GetMyEditionUnits", FakeServer::json({{"state", "1"}, {"units", Json::array()}}));
    ASSERT_TRUE(recordAndPlay(1));
    ASSERT_TRUE(screen().tap("录音-上传按钮"));
    ASSERT_TRUE(chooseUnit("其他教学工作", ""));
    EXPECT_EQ(h.server().lastRequest("/v2/GetMyEditionUnits")->field("UnitCode"), Catolog::kOtherEditionCode);
    ASSERT_TRUE(upload());
    ASSERT_EQ(disk.stored().size(), 1u);
    EXPECT_EQ(disk.stored().front().unit, Catolog::kOtherEditionCode);
    EXPECT_EQ(recordings().front().keName, Catolog::kOtherUnitName);
    EXPECT_EQ(recordings().front().className, "其他教学工作");
}

TEST_F(FilingListsTest, AFiledResourceIsMovedNotUploaded) {
    insertFiledPicture();
    ASSERT_TRUE(screen().open("KWSoundFromListViewController"));
    auto library = top();
    ASSERT_TRUE(screen().open("KWchooseCourseViewController", {{"fileID", "F7"}}));
    ASSERT_TRUE(chooseUnit(kEdition, kSummer));
    EXPECT_TRUE(screen().isShowing(Catolog::kMoveTitle));

    h.server().on("/v2/SetMyFileUnitCode", FakeServer::json({{"state", "0"}}));
    ASSERT_TRUE(screen().tap(Catolog::kMoveTitle));
    ASSERT_TRUE(settle());
    EXPECT_EQ(screen().hudText(), Catolog::kMoveRefusedText);
    EXPECT_EQ(filedRows("image").front().keName, kSpring);
    EXPECT_EQ(top()->className(), "KWchooseCourseCatologViewController");
    screen().advance(3);

    h.server().on("/v2/SetMyFileUnitCode", FakeServer::json({{"state", "1"}}));
    ASSERT_TRUE(screen().tap(Catolog::kMoveTitle));
    ASSERT_TRUE(settle());
    EXPECT_THAT(
        h.server().lastRequest("/v2/SetMyFileUnitCode")->form,
        ElementsAre(Pair("UserID", "t1001"), Pair("UnitCode", kSummerCode), Pair("FID", "F7"), Pair("Sign", "1")));
    EXPECT_EQ(screen().hudText(), Catolog::kMovedText);
    const auto row = filedRows("image").front();
    EXPECT_EQ(row.keName, kSummer);
    EXPECT_EQ(row.keId, kSummerCode);
    EXPECT_EQ(row.className, kEdition) << "the edition fields stay";
    EXPECT_EQ(top(), library);
    EXPECT_TRUE(disk.requests().empty());
}

std::vector<BadReply> listReplies() {
    auto cases = badReplies(false); // the lists keep the client's 10-second time-out
    cases.push_back(
        {"Refused", BadReply::Kind::BadObject, FakeServer::json({{"state", "0"}, {"units", Json::array()}})});
    cases.push_back({"ItemsNotObjects", BadReply::Kind::BadObject,
                     FakeServer::json({{"state", "1"},
                                       {"units", Json::array({1, "two", nullptr, {{"ucode", 3}}})},
                                       {"editions", Json::array({1, "two", nullptr, {{"ename", 3}}})}})});
    return cases;
}

bool accepted(const BadReply& bad) {
    return bad.name == "WrongTypes" || bad.name == "ItemsNotObjects";
}
std::string expectedHud(const BadReply& bad, const char* refused) {
    if (bad.kind == BadReply::Kind::Transport)
        return "网络错误,连接不到服务器";
    return accepted(bad) ? "" : refused;
}

// A unit list that comes back bad when the screen shows again: the rows already shown may stay, but none
// of them reads past the list now kept, and the unit chosen before is still the one filed under.
class FilingUnitListBadReplyTest : public FilingListsTest, public ::testing::WithParamInterface<BadReply> {};

TEST_P(FilingUnitListBadReplyTest, StaleRowsNeverReadPastTheKeptList) {
    recordingAtUnits();
    installBadReply(h.server(), "/v2/GetMyEditionUnits", GetParam());
    ASSERT_TRUE(screen().open("KWSoundFromListViewController"));
    ASSERT_TRUE(screen().tapBack());
    ASSERT_TRUE(settle());
    EXPECT_EQ(screen().hudText(), expectedHud(GetParam(), Catolog::kRefusedText));
    screen().advance(3);

    // A failed request keeps the list it had, whose last full-code row is kSummer; any other bad reply
    // leaves no unit to choose.
    const bool keptList = GetParam().kind == BadReply::Kind::Transport;
    auto table = units()->pTableView();
    for (int row = 0; row < table->numberOfRowsInSection(0); ++row)
        scrollAndTapRow(*table, {0, row});
    EXPECT_EQ(units()->keyName(), keptList ? kSummer : kSpring);
    ASSERT_TRUE(upload());
    ASSERT_EQ(disk.stored().size(), 1u);
    EXPECT_EQ(disk.stored().front().unit, keptList ? kSummerCode : kSpringCode);
}

INSTANTIATE_TEST_SUITE_P(Bad, FilingUnitListBadReplyTest, ::testing::ValuesIn(listReplies()), badReplyName);

class FilingEditionListBadReplyTest : public FilingListsTest, public ::testing::WithParamInterface<BadReply> {};

TEST_P(FilingEditionListBadReplyTest, ABadEditionListShowsNoEditionToGoOnWith) {
    installBadReply(h.server(), "/v2/GetMyEditions", GetParam());
    ASSERT_TRUE(screen().open("KWchooseCourseViewController", {{"_audioUrl", "/nowhere/a.mp3"}}));
    ASSERT_TRUE(settle());
    auto chooser = std::dynamic_pointer_cast<KWchooseCourseViewController>(top());
    ASSERT_TRUE(chooser);
    EXPECT_EQ(screen().hudText(), expectedHud(GetParam(), KWchooseCourseViewController::kRefusedText));
    auto table = chooser->pTableView();
    for (int section = 0; section < table->numberOfSections(); ++section)
        scrollAndTapRow(*table, {section, 0});
    screen().runUntilIdle();
    EXPECT_TRUE(disk.requests().empty());
}

INSTANTIATE_TEST_SUITE_P(Bad, FilingEditionListBadReplyTest, ::testing::ValuesIn(listReplies()), badReplyName);

} // namespace
