#pragma once

#include "circle/KWnoticOfOneViewController.h"
#include "circle/NRClassesViewController.h"
#include "circle/myNotificationView.h"
#include "circle/sendMessageView.h"
#include "homework/DetailViewController.h"
#include "homework/KWHomeWorkListViewController.h"
#include "homework/PomavDetailsExamineViewController.h"
#include "homework/PomavDetailsViewController.h"
#include "me/KWHomePageViewController.h"
#include "me/KWMicEducationViewController.h"
#include "me/myMessageViewController.h"
#include "platform/core/Json.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "tests/support/AppHarness.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <iterator>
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
    // What shows a record: a row of the screen's table, a section of it (a participant), a card (an answer),
    // or a name button in the table's cells (a student).
    enum class Shows { Rows, Sections, Cards, Names } shows = Shows::Rows;
    // Whether a pull-up asks for the next page, which adds to the list.
    bool pages = false;
    // The list inside a record (list.entryLists) that shows as lines, rows of a table in the record's row.
    const char* linesOf = "";
};

inline const std::vector<ListScreen>& listScreens() {
    using User = AppHarness::User;
    static const std::vector<ListScreen> screens = {
        {"homework_list",
         User::Teacher,
         "/v2/GetMyTasks",
         KWHomeWorkListViewController::kTasksList,
         1,
         nullptr,
         {},
         true,
         ListScreen::Shows::Rows,
         true},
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
        {"review",
         User::Teacher,
         "/v2/GetTaskStudent",
         PomavDetailsExamineViewController::kStudentsList,
         0,
         "PomavDetailsExamineViewController",
         {{"tagID", "21"},
          {"taskStId", "77"},
          {"classID", "2014001"},
          {"classGrad", {"2014001"}},
          {"taskContent", "背诵课文第三段"}},
         false,
         ListScreen::Shows::Names},
        {"personal_notice",
         User::Teacher,
         "/v2/GetTaskStudent",
         KWnoticOfOneViewController::kStudentsList,
         0,
         "KWnoticOfOneViewController",
         {{"GraClass", {"一年级1班"}}, {"gClassStr", {"2014001"}}},
         false,
         ListScreen::Shows::Names},
        {"class_circle",
         User::Teacher,
         "/v2/GetQuans",
         NRClassesViewController::kPostsList,
         0,
         nullptr,
         {},
         true,
         ListScreen::Shows::Rows,
         true,
         "comments"},
        {"notices",
         User::Teacher,
         "/v2/GetMyNotices",
         myNotificationView::kNoticesList,
         0,
         "myNotificationView",
         {},
         true,
         ListScreen::Shows::Rows,
         true},
        {"sent_messages",
         User::Teacher,
         "/v2/GetMyMsgs",
         sendMessageView::kMessagesList,
         0,
         "sendMessageView",
         {},
         true,
         ListScreen::Shows::Rows,
         true},
        {"home_page",
         User::Teacher,
         "/up/v1/GetQuans",
         KWHomePageViewController::kNoticesList,
         0,
         "KWHomePageViewController",
         {},
         true,
         ListScreen::Shows::Rows,
         true},
        {"micro_education",
         User::Student,
         "/up/v2/GetWeiJiaoYu",
         KWMicEducationViewController::kArticlesList,
         2,
         nullptr,
         {},
         true,
         ListScreen::Shows::Rows,
         true},
        {"messages",
         User::Student,
         "/v2/GetMyMsgs",
         myMessageViewController::kMessagesList,
         0,
         "myMessageViewController",
         {},
         true,
         ListScreen::Shows::Rows,
         true},
    };
    return screens;
}

// The screens that `which` picks.
inline std::vector<ListScreen> listScreens(const std::function<bool(const ListScreen&)>& which) {
    std::vector<ListScreen> picked;
    std::copy_if(listScreens().begin(), listScreens().end(), std::back_inserter(picked), which);
    return picked;
}

// key: [{},{},...] of `count` records, a member of an object.
inline std::string emptyMember(std::string_view key, std::size_t count) {
    std::string text = '"' + std::string(key) + R"(":[)";
    text.reserve(text.size() + 3 * count + 1);
    for (std::size_t i = 0; i < count; ++i)
        text += i ? ",{}" : "{}";
    return text + "]";
}

// {"state":"1", key: [{},{},...]} of `count` records.
inline std::string emptyRecords(std::string_view key, std::size_t count) {
    return R"({"state":"1",)" + emptyMember(key, count) + "}";
}

// {"state":"1", key: [{inner: [{},{},...]}]}: one record holding `count` empty records in its list `inner`.
inline std::string recordHolding(std::string_view key, std::string_view inner, std::size_t count) {
    return R"({"state":"1",")" + std::string(key) + R"(":[{)" + emptyMember(inner, count) + "}]}";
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
    h.server().on("/v2/GetMyEditions",
                  FakeServer::json({{"state", "1"}, {"editions", platform::Json::array({{{"ecode", "E1"}}})}}));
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

// Asks for the next page as a person does: the list pulled up.
inline bool touchForNextPage(AppHarness& h) {
    return h.screen().pull("", platform::ScrollEdge::Bottom);
}

// The screen in front on the screen's tab.
inline std::shared_ptr<platform::ViewController> frontOf(const ListScreen& screen) {
    auto root = AppHarness::tabRoot(std::size_t(screen.tab));
    auto navigation = root ? root->navigationController() : nullptr;
    return navigation ? navigation->topViewController() : nullptr;
}

// The records the screen in front shows, as the screen shows them (its table's rows over every section, its
// sections, or the homework detail's cards).
inline std::size_t shownEntries(const ListScreen& screen) {
    auto front = frontOf(screen);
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
            if (screen.shows == ListScreen::Shows::Names) {
                std::size_t names = 0;
                for (const auto& cell : table->visibleCells())
                    for (const auto& sub : cell->contentView()->subviews())
                        names += std::dynamic_pointer_cast<platform::Button>(sub) && !sub->isHidden() ? 1 : 0;
                return names;
            }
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

// The rows of the tables inside the rows the screen in front shows (a post's comment lines).
inline std::size_t rowsInsideRecords(const ListScreen& screen) {
    auto front = frontOf(screen);
    if (!front)
        return 0;
    std::size_t rows = 0;
    std::vector<std::pair<std::shared_ptr<platform::View>, bool>> views = {{front->view(), false}};
    while (!views.empty()) {
        auto [view, inRecord] = views.back();
        views.pop_back();
        if (view->isHidden())
            continue;
        auto table = std::dynamic_pointer_cast<platform::TableView>(view);
        if (table && inRecord)
            for (int section = 0; section < table->numberOfSections(); ++section)
                rows += std::size_t(table->numberOfRowsInSection(section));
        for (const auto& sub : view->subviews())
            views.push_back({sub, inRecord || table});
    }
    return rows;
}
