/*
 * Keeps a teacher's subject and classes inside the user record the caller passes in, and checks
 * each change against the table's GetSubjects and GetClasses replies. Class codes are rebuilt from
 * each record's grade and classid by codeOf, so stored classes and requested codes are compared in
 * that one form. After each change to "myclass", writeCodes refreshes "myinfo" "gradeclass". The
 * feedback texts are the only state the object keeps itself.
 */
#include "tests/support/demo/DemoCourseClass.h"

#include "tests/support/demo/DemoRecords.h"

#include <fmt/format.h>

#include <charconv>

using json = nlohmann::json;

namespace {

constexpr auto refused = &DemoRecords::refused;
constexpr auto text = &DemoRecords::text;

// Returns the array under endpoints[endpoint]["reply"][key], or a shared empty array when the
// endpoint, the key or an array there is missing, so callers can loop over it without checks.
const json& listIn(const json& endpoints, const char* endpoint, const char* key) {
    static const json none = json::array();
    const json* reply = endpoints.contains(endpoint) ? &endpoints[endpoint]["reply"] : nullptr;
    if (!reply || !reply->contains(key) || !(*reply)[key].is_array())
        return none;
    return (*reply)[key];
}

// Parses the whole string: "7" gives 7, while "", "7a" or an out-of-range value give -1.
int number(const std::string& digits) {
    int value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return error == std::errc() && end == digits.data() + digits.size() ? value : -1;
}

// The grade id followed by the class number padded to three digits: grade "g1" with classid "7"
// gives "g1007"; a classid that does not parse counts as 0, giving "g1000".
std::string codeOf(const json& entry) {
    return text(entry, "grade") + fmt::format("{:03d}", std::max(0, number(text(entry, "classid"))));
}

json records(const json& user) {
    json out = json::array();
    for (const auto& entry : user.value("myclass", json::array()))
        if (entry.is_object())
            out.push_back({{"name", text(entry, "name")}, {"gradeClass", codeOf(entry)}});
    return out;
}

// The user's "myinfo" "gradeclass" from "myclass".
void writeCodes(json& user) {
    // Two classes give e.g. "g1007,g1012", and no classes an empty string; a missing or non-object
    // "myinfo" is replaced by an empty object first.
    std::string codes;
    for (const auto& record : records(user))
        codes += (codes.empty() ? "" : ",") + record["gradeClass"].get<std::string>();
    if (!user["myinfo"].is_object())
        user["myinfo"] = json::object();
    user["myinfo"]["gradeclass"] = codes;
}

// Holds only the table subjects whose id equals the user's "subject"; the list is empty when none
// does.
json subjectReply(const json& user, const json& endpoints) {
    json subjects = json::array();
    for (const auto& subject : listIn(endpoints, "GetSubjects", "subjects"))
        if (text(subject, "id") == text(user, "subject"))
            subjects.push_back(subject);
    return {{"state", "1"}, {"subjects", subjects}};
}

} // namespace

bool DemoCourseClass::handles(std::string_view endpoint, const FakeServer::Request& request) {
    // Without "UserID", GetSubjects is left to the table's own reply.
    if (endpoint == "GetSubjects")
        return request.hasField("UserID");
    return endpoint == "SetSubject" || endpoint == "GetMyClass" || endpoint == "SetMyClass" ||
           endpoint == "SetFeedBack";
}

const char* DemoCourseClass::userField(std::string_view endpoint) {
    // "SetMyClass" names the user in lowercase "userid"; the other endpoints here use "UserID".
    return endpoint == "SetMyClass" ? "userid" : "UserID";
}

json DemoCourseClass::answer(std::string_view endpoint, const FakeServer::Request& request, json& user,
                             const json& endpoints) {
    if (endpoint == "SetFeedBack") {
        if (request.value("Content").empty())
            return refused();
        feedback_.push_back(request.value("Content"));
        return {{"state", "1"}};
    }
    if (endpoint == "GetSubjects")
        return subjectReply(user, endpoints);
    if (endpoint == "SetSubject") {
        const std::string id = request.value("subid");
        // The new subject must be one of the table's; an unknown id is refused and leaves the user
        // unchanged.
        for (const auto& subject : listIn(endpoints, "GetSubjects", "subjects"))
            if (text(subject, "id") == id) {
                user["subject"] = id;
                return subjectReply(user, endpoints);
            }
        return refused();
    }
    if (endpoint == "GetMyClass")
        return {{"state", "1"}, {"myclass", records(user)}};

    // "SetMyClass"
    const std::string code = request.value("gradeClass");
    const std::string type = request.value("type");
    // At least four characters: one or more for the grade id and three for the class number.
    if (code.size() < 4 || (type != "1" && type != "2"))
        return refused();
    if (!user["myclass"].is_array())
        user["myclass"] = json::array();
    json& myclass = user["myclass"];
    // Comparing by codeOf means a stored classid of "7" and one of "007" both match the code
    // "g1007".
    auto held = std::find_if(myclass.begin(), myclass.end(),
                             [&](const json& entry) { return entry.is_object() && codeOf(entry) == code; });
    if (type == "2") {
        if (held == myclass.end())
            return {{"state", 2}};
        myclass.erase(held);
    } else {
        if (held != myclass.end())
            return {{"state", 2}};
        // For example, "g1012" splits into grade id "g1" and class 12; last three characters that
        // are not all digits give -1, which is refused below.
        const std::string gradeId = code.substr(0, code.size() - 3);
        const int classNumber = number(code.substr(code.size() - 3));
        // When "classMax" does not read as a whole number, number gives -1 and every class number
        // exceeds it, so each add is refused.
        const int classMax =
            number(text(endpoints.value("GetClasses", json::object()).value("reply", json::object()), "classMax"));
        const auto& grades = listIn(endpoints, "GetClasses", "grades");
        auto grade =
            std::find_if(grades.begin(), grades.end(), [&](const json& g) { return text(g, "id") == gradeId; });
        if (grade == grades.end() || classNumber < 1 || classNumber > classMax)
            return refused();
        myclass.push_back({{"grade", gradeId},
                           {"classid", std::to_string(classNumber)},
                           {"name", fmt::format("{}{}班", text(*grade, "name"), classNumber)}});
    }
    // Runs after both add and delete, keeping "myinfo" "gradeclass" in step with "myclass".
    writeCodes(user);
    return {{"state", "1"}, {"gradeClasses", records(user)}};
}
