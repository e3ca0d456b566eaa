#include "tests/support/AppHarness.h"
#include "tests/support/ListScreens.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

void PrintTo(const ListScreen& screen, std::ostream* out) {
    *out << screen.name;
}

namespace {

// Each list screen takes from one reply no more records than any real reply holds: a list at the screen's
// bound is shown whole; one past it is shown as a reply that is not JSON is, from the same list shown.
class ListBoundTest : public ::testing::TestWithParam<ListScreen> {
protected:
    // What a person sees once the list came: the records shown, and the HUD's and the alert's texts as the
    // reply is handled (they go by themselves later).
    struct Shown {
        std::size_t entries = 0;
        std::string hud, alert;
        bool operator==(const Shown&) const = default;
        friend void PrintTo(const Shown& shown, std::ostream* out) {
            *out << shown.entries << " shown, HUD \"" << shown.hud << "\", alert \"" << shown.alert << '"';
        }
    };

    // The server answers the list's request with `reply`; a person brings the list and reads it.
    Shown bring(FakeServer::Reply reply, bool first = false) {
        Shown shown;
        h.server().on(GetParam().endpoint, std::move(reply));
        EXPECT_TRUE(touchForList(h, GetParam(), first)) << h.screen().lastError();
        EXPECT_TRUE(h.settle());
        shown.hud = h.screen().hudText();
        shown.alert = h.screen().alertText();
        EXPECT_TRUE(h.screen().advance(kListPullEnds));
        EXPECT_TRUE(h.settle());
        shown.entries = shownEntries(GetParam());
        return shown;
    }
    static FakeServer::Reply records(std::size_t count) {
        return FakeServer::text(emptyRecords(GetParam().list.key, count), "application/json");
    }

    AppHarness h;
};

TEST_P(ListBoundTest, AListAtTheBoundIsShownAndOnePastItAsAReplyThatIsNotJson) {
    const ListScreen& screen = GetParam();
    const std::size_t most = screen.list.most;
    ASSERT_TRUE(openListTab(h, screen)) << h.screen().lastError();
    // The rows a list shows besides its records (an empty list's placeholder row goes once it has any).
    const std::size_t besides = bring(records(2), true).entries - 2;
    EXPECT_EQ(bring(records(most)).entries, most + besides);

    ASSERT_EQ(bring(records(2)).entries, 2 + besides);
    const Shown notJson =
        bring(FakeServer::text(R"({"state":"1",")" + std::string(screen.list.key) + R"(":[{})", "application/json"));
    ASSERT_EQ(bring(records(2)).entries, 2 + besides);
    EXPECT_EQ(bring(records(most + 1)), notJson);
}

INSTANTIATE_TEST_SUITE_P(Screens, ListBoundTest, ::testing::ValuesIn(listScreens()),
                         [](const ::testing::TestParamInfo<ListScreen>& info) { return std::string(info.param.name); });

} // namespace
