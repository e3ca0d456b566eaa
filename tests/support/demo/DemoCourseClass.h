#pragma once

#include "tests/support/FakeServer.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

// A teacher's main subject and taught classes on the demo server, kept in the user's record while the
// server runs: "subject" (a subject id), "myclass" ({"grade", "classid", "name"}) and "myinfo" "gradeclass"
// (the codes joined with ","), so a login after a change hands out the new classes. "GetSubjects" with a
// "UserID" answers the user's main subject, "SetSubject" changes it; "GetMyClass" lists the classes as
// {"name", "gradeClass"}; "SetMyClass" adds ("type" "1") or deletes ("type" "2") one class by its code and
// answers the new list as "gradeClasses", or "state" 2 for a class already there (add) or not there
// (delete). The subjects and the grades are those the table's "GetSubjects" and "GetClasses" hand out; a
// code is a grade id followed by the class number in three digits, 1 to "classMax". "SetFeedBack" keeps
// each non-empty text while the server runs.
//
// Thread rules: none of its own; the demo server calls it under its lock.
class DemoCourseClass {
public:
    // Whether the request is one of these (all subjects, asked without "UserID", are the table's).
    static bool handles(std::string_view endpoint, const FakeServer::Request& request);
    // The field naming the user.
    static const char* userField(std::string_view endpoint);

    // `user` is the requesting user's record (changed in place), `endpoints` the table's endpoints.
    nlohmann::json answer(std::string_view endpoint, const FakeServer::Request& request, nlohmann::json& user,
                          const nlohmann::json& endpoints);

    // The feedback texts received so far, in order.
    const nlohmann::json& feedback() const { return feedback_; }

private:
    nlohmann::json feedback_ = nlohmann::json::array();
};
