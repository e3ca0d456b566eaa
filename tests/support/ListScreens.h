#pragma once

#include "circle/NRClassesViewController.h"
#include "circle/myNotificationView.h"
#include "homework/DetailViewController.h"
#include "homework/KWHomeWorkListViewController.h"
#include "homework/PomavDetailsViewController.h"
#include "me/KWMicEducationViewController.h"
#include "me/myMessageViewController.h"
#include "platform/core/Json.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "tests/support/AppHarness.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The screens that build their rows from the list of one reply, as a person reaches them: for the tests and
// the benchmark that feed each one a long list (records of nothing, `{}`).
struct ListScreen {
    const char* name;
    AppHarness::User user;
    const char* endpoint; // the list's request
    // The reply's member that holds the list, and the most entries the screen takes from one reply.
    platform::json::ListBound list;
    int tab; // the tab shown before the list
    // The screen opened by its registered name with these properties; none: the tab's own list.
    const char* opens;
    platform::Json properties;
    // Whether a pull-down brings the list again (who finished reloads only after an answer's action: it is
    // opened again instead).
    bool pulls = true;
    // What shows a record: a row of the screen's table, a section of it (a participant), or a card (an answer).
    enum class Shows { Rows, Sections, Cards } shows = Shows::Rows;
};

inline const std::vector<ListScreen>& listScreens() {
    using User = AppHarness::User;
    static const std::vector<ListScreen> screens = {
        {"homework_list", User::Teacher, "/v2/GetMyTasks", KWHomeWorkListViewController::kTasksList, 1, nullptr, {}},
        {"homework_detail",
         User::Teacher,
         "/v2/GetUserTaskList",
         DetailViewController::kAnswersList,
         0,
         "DetailViewController",
         {{"taskid", "77"}, {"buttonTag", "21"}},
         true,
         ListScreen::Shows::Cards},
        {"who_finished",
         User::Teacher,
         "/v2/GetTaskDetail",
         PomavDetailsViewController::kParticipantsList,
         0,
         "PomavDetailsViewController",
         {{"buttonTag", "21"}, {"taskTypeId", "77"}, {"GraClass", {"一年级1班"}}},
         false,
         ListScreen::Shows::Sections},
        {"class_circle", User::Teacher, "/v2/GetQuans", NRClassesViewController::kPostsList, 0, nullptr, {}},
        {"notices", User::Teacher, "/v2/GetMyNotices", myNotificationView::kNoticesList, 0, "myNotificationView", {}},
        {"micro_education",
         User::Student,
         "/up/v2/GetWeiJiaoYu",
         KWMicEducationViewController::kArticlesList,
         2,
         nullptr,
         {}},
        {"messages",
         User::Student,
         "/v2/GetMyMsgs",
         myMessageViewController::kMessagesList,
         0,
         "myMessageViewController",
         {}},
    };
    return screens;
}

// {"state":"1", key: [{},{},...]} of `count` records.
inline std::string emptyRecords(std::string_view key, std::size_t count) {
    std::string text = R"({"state":"1",")" + std::string(key) + R"(":[)";
    text.reserve(text.size() + 3 * count + 2);
    for (std::size_t i = 0; i < count; ++i)
        text += i ? ",{}" : "{}";
    return text + "]}";
}

// How long after its reply a list's pull has ended (the lists end theirs 2 seconds after the touch).
inline constexpr double kListPullEnds = 3;

// Logs the screen's user in, with an empty list on the server, the homework the detail shows and no
// messages waiting, and shows the screen's tab. False, with the reason in the driver, when a step failed.
inline bool openListTab(AppHarness& h, const ListScreen& screen) {
    h.server().on("/v2/GetTaskDetailNew", FakeServer::json({{"state", "1"},
                                                            {"taskinfo",
                                                             {{"taskid", "77"},
                                                              {"userid", AppHarness::kTeacherAccount},
                                                              {"realname", "王"},
                                                              {"content", "背诵课文第三段"},
                                                              {"time", "2025-11-20 08:00:00"},
                                                              {"gradeclass", "2014001"},
                                                              {"gradeclassname", "一年级1班"},
                                                              {"type", "21"},
                                                              {"state", "1"}}},
                                                            {"attachments", platform::Json::array()}}));
    h.server().on("/v2/GetMsgCount", FakeServer::json({{"count", 0}}));
    h.server().on(screen.endpoint, FakeServer::json({{"state", "1"}, {screen.list.key, platform::Json::array()}}));
    return h.loginAs(screen.user) && h.screen().tapTab(screen.tab) && h.settle() && h.screen().advance(kListPullEnds);
}

// Brings the list as a person does: the screen opened (the first time, or again where a pull-down does not
// reload it), or the list pulled down. Only the touch: the reply is handled as the app is served.
inline bool touchForList(AppHarness& h, const ListScreen& screen, bool first) {
    if (screen.opens && (first || !screen.pulls))
        return h.screen().open(screen.opens, screen.properties);
    return h.screen().pull("", platform::ScrollEdge::Top);
}

// The records the screen in front shows, as the screen shows them (its table's rows over every section, its
// sections, or the homework detail's cards).
inline std::size_t shownEntries(const ListScreen& screen) {
    auto root = AppHarness::tabRoot(std::size_t(screen.tab));
    auto navigation = root ? root->navigationController() : nullptr;
    auto front = navigation ? navigation->topViewController() : nullptr;
    if (!front)
        return 0;
    if (screen.shows == ListScreen::Shows::Cards) {
        auto detail = std::dynamic_pointer_cast<DetailViewController>(front);
        return detail ? detail->cards().size() : 0;
    }
    std::vector<std::shared_ptr<platform::View>> views = {front->view()};
    while (!views.empty()) {
        auto view = views.back();
        views.pop_back();
        if (view->isHidden())
            continue;
        if (auto table = std::dynamic_pointer_cast<platform::TableView>(view)) {
            if (screen.shows == ListScreen::Shows::Sections)
                return std::size_t(table->numberOfSections());
            std::size_t rows = 0;
            for (int section = 0; section < table->numberOfSections(); ++section)
                rows += std::size_t(table->numberOfRowsInSection(section));
            return rows;
        }
        for (const auto& sub : view->subviews())
            views.push_back(sub);
    }
    return 0;
}
