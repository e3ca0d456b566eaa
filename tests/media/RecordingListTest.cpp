// Both lists of the user's recordings, driven as a person does: what the rows show from the store, and a
// tap on a row opening that list's player on the row's file.
#include "media/KWSoundFromListViewController.h"
#include "media/KWSoundPlayViewController.h"
#include "media/SoundPlayViewController.h"
#include "media/SoundlistViewController.h"
#include "tests/media/SoundScreenFixture.h"

namespace {

using namespace platform;

template <class List, class Player> struct ListAndPlayer {
    using ListScreen = List;
    using PlayerScreen = Player;
};

template <class Pair> class RecordingListTest : public SoundScreenFixture {
protected:
    RecordingListTest() {
        auto* store = SQlite3::defaultDBManager().get();
        store->createTableSourceUrl();
        const auto add = [&](const std::string& user, const std::filesystem::path& file) {
            store->insertTeacherUserID(user, "audio", file.string(), "2025-12-06 08:05:59", "", "1.00", "", "0", "", "",
                                       "", "", "", "2", file.filename().string());
        };
        add("t1001", first);
        add("t1001", secondFile);
        add("t1001", documents() / "20251206090000.1234.mp3"); // its MP3 is gone
        add("t2002", documents() / "20251206100000.1234.mp3"); // another user's
    }

    std::filesystem::path first = makeMp3(1.0, "20251206080559.1234.mp3");
    std::filesystem::path secondFile = makeMp3(2.0, "20251206081000.5678.mp3");
    std::shared_ptr<typename Pair::ListScreen> list = std::make_shared<typename Pair::ListScreen>();
};

using Lists = ::testing::Types<ListAndPlayer<SoundlistViewController, SoundPlayViewController>,
                               ListAndPlayer<KWSoundFromListViewController, KWSoundPlayViewController>>;
TYPED_TEST_SUITE(RecordingListTest, Lists);

TYPED_TEST(RecordingListTest, RowsShowTheUsersRecordingsAndATapOpensThePlayer) {
    auto& driver = this->driver;
    this->push(this->list);
    EXPECT_TRUE(driver.find("20251206080559.1234.mp3"));
    EXPECT_TRUE(driver.find("2025-12-06 08:10:00.5678")) << driver.dumpScreen();
    const auto bytes = std::filesystem::file_size(this->secondFile);
    EXPECT_TRUE(driver.find(KWRecordingListViewController::sizeText(static_cast<long long>(bytes))));
    EXPECT_FALSE(driver.isShowing("20251206090000.1234.mp3")) << "a row whose file is gone is left out";
    EXPECT_FALSE(driver.isShowing("20251206100000.1234.mp3")) << "another user's row is left out";
    EXPECT_EQ(this->list->rows().size(), 2u);

    ASSERT_TRUE(driver.tap("20251206081000.5678.mp3")) << driver.lastError();
    auto player = std::dynamic_pointer_cast<typename TypeParam::PlayerScreen>(this->top());
    ASSERT_TRUE(player) << this->top()->className();
    EXPECT_EQ(player->_strPathUrl(), this->secondFile.string());

    // Back on the list, a recording deleted meanwhile is gone from it.
    std::filesystem::remove(this->first);
    this->nav->popViewControllerAnimated(false);
    EXPECT_FALSE(driver.isShowing("20251206080559.1234.mp3"));
    EXPECT_TRUE(driver.find("20251206081000.5678.mp3"));
}

// The rows of the newest day only: recordings of a later day hide the earlier day's.
TYPED_TEST(RecordingListTest, OnlyTheNewestDaysRecordingsAreListed) {
    auto& driver = this->driver;
    auto* store = SQlite3::defaultDBManager().get();
    const auto add = [&](const std::string& time, const std::filesystem::path& file) {
        store->insertTeacherUserID("t1001", "audio", file.string(), time, "", "1.00", "", "0", "", "", "", "", "", "2",
                                   file.filename().string());
    };
    const auto later = this->makeMp3(1.0, "20251207093000.1111.mp3");
    const auto laterToo = this->makeMp3(1.0, "20251207094500.2222.mp3");
    add("20251207093000.1111.mp3", later);
    add("20251207094500.2222.mp3", laterToo);
    this->push(this->list);
    EXPECT_TRUE(driver.find("20251207093000.1111.mp3"));
    EXPECT_TRUE(driver.find("20251207094500.2222.mp3"));
    EXPECT_FALSE(driver.isShowing("20251206080559.1234.mp3")) << "an earlier day";
    EXPECT_FALSE(driver.isShowing("20251206081000.5678.mp3")) << "an earlier day";
    EXPECT_EQ(this->list->rows().size(), 2u);
}

} // namespace
