#pragma once

#include "tests/support/FakeServer.h"
#include "tests/support/demo/DemoCompose.h"
#include "tests/support/demo/DemoHomework.h"
#include "tests/support/demo/DemoNotices.h"

#include <nlohmann/json.hpp>

#include <mutex>
#include <string>
#include <string_view>

// Publishing on the demo server: "SetTaskFileKey" (upload API) puts a teacher's homework, with the files
// the chunked service (DemoCompose) holds, into the homework lists (DemoHomework), one record per chosen
// class; "SetNotice" (main API) puts a class notice into the teacher's sent notices (DemoNotices). Both need
// a text and classes that are the teacher's own ("grade" and "classid" of the class list, the class number
// in three digits); a file key the service does not hold refuses the homework. The reply carries the new
// id as "info"."id".
//
// Thread rules: every call may come from any thread (the server's).
class DemoPublish {
public:
    // Who asks, as the demo server found them.
    struct User {
        std::string id;         // the numeric user id, as text
        nlohmann::json myclass; // the user's class list
    };

    DemoPublish(DemoCompose& files, DemoHomework& homework, DemoNotices& notices)
        : files_(files), homework_(homework), notices_(notices) {}

    static bool handles(std::string_view endpoint);
    nlohmann::json answer(std::string_view endpoint, const FakeServer::Request& request, const User& user);

private:
    nlohmann::json homework(const FakeServer::Request& request, const User& user);
    nlohmann::json notice(const FakeServer::Request& request, const User& user);
    std::string nextId();

    DemoCompose& files_;
    DemoHomework& homework_;
    DemoNotices& notices_;
    std::mutex mutex_;
    // New homework and notices are numbered after the demo table's own.
    int nextId_ = 9001;
};
