#include "tests/support/AppHarness.h"
#include "tests/support/ListScreens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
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
        return read(std::move(reply), [&] { return touchForList(h, GetParam(), first); });
    }
    // The same with a pull-up for the next page.
    Shown nextPage(FakeServer::Reply reply) {
        return read(std::move(reply), [&] { return touchForNextPage(h); });
    }
    Shown read(FakeServer::Reply reply, const std::function<bool()>& touch) {
        Shown shown;
        h.server().on(GetParam().endpoint, std::move(reply));
        EXPECT_TRUE(touch()) << h.screen().lastError();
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

// The screens whose pull-up adds a next page.
class ListNextPageBoundTest : public ListBoundTest {};

// A next page is bounded as the first: one at the bound is added whole, one past it is taken as a next page
// that is not JSON is. The first page's records carry the time a next page is asked from.
TEST_P(ListNextPageBoundTest, ANextPageAtTheBoundIsAddedAndOnePastItAsAPageThatIsNotJson) {
    const ListScreen& screen = GetParam();
    const std::size_t most = screen.list.most;
    const platform::Json dated = {{"time", "2025-12-06 08:00:00"}};
    const FakeServer::Reply firstPage =
        FakeServer::json({{"state", "1"}, {screen.list.key, platform::Json::array({dated, dated})}});
    ASSERT_TRUE(openListTab(h, screen)) << h.screen().lastError();
    const std::size_t shown = bring(firstPage, true).entries;
    ASSERT_GE(shown, 2u);
    EXPECT_EQ(nextPage(records(most)).entries, shown + most);

    ASSERT_EQ(bring(firstPage).entries, shown);
    const Shown notJson =
        nextPage(FakeServer::text(R"({"state":"1",")" + std::string(screen.list.key) + R"(":[{})", "application/json"));
    ASSERT_EQ(bring(firstPage).entries, shown);
    EXPECT_EQ(nextPage(records(most + 1)), notJson);
}

INSTANTIATE_TEST_SUITE_P(Screens, ListNextPageBoundTest, ::testing::ValuesIn(listScreens(&ListScreen::pages)),
                         [](const ::testing::TestParamInfo<ListScreen>& info) { return std::string(info.param.name); });

// The screens whose records hold bounded lists of their own (a post's comments and files), one of which shows
// as lines.
class ListEntryBoundTest : public ListBoundTest {
protected:
    static FakeServer::Reply recordWith(std::string_view inner, std::size_t count) {
        return FakeServer::text(recordHolding(GetParam().list.key, inner, count), "application/json");
    }
};

// A record whose list is at that list's bound is shown, with what it shows of the list (each comment a line);
// one past it is shown as a reply that is not JSON is.
TEST_P(ListEntryBoundTest, ARecordWithAListAtItsBoundIsShownAndOnePastItAsAReplyThatIsNotJson) {
    const ListScreen& screen = GetParam();
    ASSERT_TRUE(std::ranges::any_of(screen.list.entryLists, [&](const auto& inner) {
        return inner.key == screen.linesOf;
    })) << "the lines are not bounded";
    ASSERT_TRUE(openListTab(h, screen)) << h.screen().lastError();
    const std::size_t besides = bring(records(2), true).entries - 2;
    for (const auto& inner : screen.list.entryLists) {
        SCOPED_TRACE(inner.key);
        EXPECT_EQ(bring(recordWith(inner.key, inner.most)).entries, 1 + besides);
        EXPECT_EQ(rowsInsideRecords(screen), inner.key == std::string_view(screen.linesOf) ? inner.most : 0);

        ASSERT_EQ(bring(records(2)).entries, 2 + besides);
        const Shown notJson = bring(FakeServer::text(R"({"state":"1",")" + std::string(screen.list.key) + R"(":[{")" +
                                                         std::string(inner.key) + R"(":[{})",
                                                     "application/json"));
        ASSERT_EQ(bring(records(2)).entries, 2 + besides);
        EXPECT_EQ(bring(recordWith(inner.key, inner.most + 1)), notJson);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, ListEntryBoundTest,
                         ::testing::ValuesIn(listScreens([](const ListScreen& s) { return *s.linesOf != '\0'; })),
                         [](const ::testing::TestParamInfo<ListScreen>& info) { return std::string(info.param.name); });

} // namespace
