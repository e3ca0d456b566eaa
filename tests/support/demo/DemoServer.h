#pragma once

#include "tests/support/FakeServer.h"
#include "tests/support/demo/DemoAnswers.h"
#include "tests/support/demo/DemoArticles.h"
#include "tests/support/demo/DemoCompose.h"
#include "tests/support/demo/DemoCourseClass.h"
#include "tests/support/demo/DemoFeed.h"
#include "tests/support/demo/DemoFiling.h"
#include "tests/support/demo/DemoHomePage.h"
#include "tests/support/demo/DemoHomework.h"
#include "tests/support/demo/DemoInbox.h"
#include "tests/support/demo/DemoMessages.h"
#include "tests/support/demo/DemoNotices.h"
#include "tests/support/demo/DemoPublish.h"

#include <nlohmann/json.hpp>

#include <ctime>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

// The demo main API: a FakeServer on 127.0.0.1 that answers from one table of demo accounts and
// endpoints (assets/demo/demo-data.json), so the app can be run and looked at without the real servers.
// scripts/run starts it through harbor-quill-demo-server; tests start it in-process.
//
// The table: "users" maps an account to its record ("password" and whatever the endpoints hand out);
// "endpoints" maps an endpoint name (the last part of the address, so "/v2/Login" and "/v2//Login" are
// the same) to {"reply", "user", "password", "method", "refused", "add"}. In a reply, a text "@KEY" stands
// for the requesting user's KEY. The requesting user is named by the "user" field (default "UserID"),
// looked up in the form and then in the query. An endpoint with a "password" field refuses a wrong
// password. "add" maps a place in the user's record (a JSON pointer such as "/myinfo/gradeclass") to a
// field of the request: answering, the server adds the field's value there, as one more comma-separated
// item of a text (unless it is one already) or one more element of a list; a request without the field
// is refused. What is added lasts as long as the server, never written back to the file. Any endpoint
// not in the table, or asked with another method, answers {"state": "0"}.
//
// A user is named by the account (the key in "users") or by the record's numeric "userid", as the
// platform's accounts are. The class circle's endpoints are answered from the table's "feed", which keeps
// what users do to it while the server runs (DemoFeed); the pictures in assets/demo/pictures are served
// under /demo/pictures/. Filing under textbook units (the editions, their units, the cloud-disk upload
// handler "muploadv2.ashx" and the move) is answered from the table's "filing" (DemoFiling), the notices a
// teacher has sent from its "notices" (DemoNotices), the homework lists and the homework detail from one
// store of its "homework" (DemoHomework).
// Composing a post (DemoCompose) has the chunked file service on this server too. A teacher's personal
// notices are sent through DemoMessages. The micro-education articles and their pages come from its
// "microEducation" (DemoArticles). What users receive (the personal notices, the messages
// DemoMessages sends and the table's "inbox") is listed and counted by DemoInbox.
// A teacher's main subject and classes, and the feedback, are answered by DemoCourseClass.
// The teacher home page's legacy API ("/v1/") is answered from the table's "homePage" (DemoHomePage).
// Homework reminders go through DemoMessages too; the participants of a homework ("GetTaskDetail") and who
// has answered it come from the homework's answers (DemoTaskDetail).
// Publishing a homework or a class notice goes into those lists (DemoPublish).
// A student's answers are handed in through DemoAnswers, into the homework store.
//
// Thread rules: answer() may be called from any thread; the observer runs on the server's threads.
class DemoServer {
public:
    using Observer = std::function<void(const FakeServer::Request&, const nlohmann::json& reply)>;

    // Throws std::runtime_error when the table has not that shape or the port cannot be had (0: a free one).
    // The records' times count back from `start`, which the demo's clock keeps (DemoClock): the
    // start of the manual clock of the app it serves; none, the real time.
    explicit DemoServer(nlohmann::json table, int port = 0, std::optional<std::time_t> start = std::nullopt);
    DemoServer(const DemoServer&) = delete;
    DemoServer& operator=(const DemoServer&) = delete;

    // assets/demo/demo-data.json of the assets folder in use.
    static std::filesystem::path defaultTableFile();
    // Throws std::runtime_error when the file cannot be read or is not JSON.
    static nlohmann::json loadTable(const std::filesystem::path& file);

    // "http://127.0.0.1:PORT"
    std::string base() const { return server_.base(); }
    int port() const { return server_.port(); }
    FakeServer& server() { return server_; }
    const DemoFiling& filing() const { return filing_; }
    const DemoMessages& messages() const { return messages_; }
    // The homework store: homework and answers may be added to it while the server runs.
    DemoHomework& homework() { return homework_; }
    // The feedback texts received so far (read while no request is on its way).
    nlohmann::json feedback() {
        std::lock_guard lock(mutex_);
        return courseClass_.feedback();
    }

    // Told of every request and its reply (set before requests arrive).
    void setObserver(Observer observer) { observer_ = std::move(observer); }

    // The reply to a request, as the server sends it (and what the request adds to its user's record).
    nlohmann::json answer(const FakeServer::Request& request);

private:
    static void check(const nlohmann::json& table);
    // The user named by an account or a numeric id, or null.
    nlohmann::json* findUser(const std::string& account, std::string* key = nullptr);
    void servePictures();

    std::mutex mutex_; // guards table_: requests arrive on several threads
    nlohmann::json table_;
    Observer observer_;
    DemoFeed feed_;
    DemoCompose compose_; // serves on server_, below
    DemoFiling filing_;
    DemoNotices notices_;
    DemoMessages messages_;
    DemoInbox inbox_;
    DemoCourseClass courseClass_;
    DemoHomework homework_;
    DemoArticles articles_;
    DemoHomePage homePage_;
    DemoPublish publish_;
    DemoAnswers answers_; // a student's answers go to homework_
    // Last: the server's threads use every member above until it stops, which its destruction does first.
    FakeServer server_;
};
