#include "tests/support/demo/DemoAnswers.h"

#include "platform/core/Crypto.h"
#include "platform/core/Json.h"
#include "tests/support/demo/DemoCompose.h"
#include "tests/support/demo/DemoHomework.h"
#include "tests/support/demo/DemoRecords.h"

#include <sstream>
#include <vector>

namespace {

using nlohmann::json;

// "publisher|homework|account" split at "|".
std::vector<std::string> keyParts(const FakeServer::Request& request) {
    std::vector<std::string> parts;
    std::stringstream split(request.value("U"));
    for (std::string part; std::getline(split, part, '|');)
        parts.push_back(part);
    return parts;
}

std::string homeworkOf(const FakeServer::Request& request) {
    const auto parts = keyParts(request);
    return parts.size() == 3 ? parts[1] : "";
}

} // namespace

DemoAnswers::DemoAnswers(DemoHomework& detail, DemoCompose& compose, FakeServer& server)
    : detail_(detail), compose_(compose), server_(server) {}

bool DemoAnswers::handles(std::string_view endpoint) {
    return endpoint == "CheckUpload" || endpoint == "SetUserTask" || endpoint == "SetUserTaskFileKey";
}

std::string DemoAnswers::accountOf(const FakeServer::Request& request) {
    const auto parts = keyParts(request);
    return parts.size() == 3 ? parts[2] : "";
}

json DemoAnswers::answer(std::string_view endpoint, const FakeServer::Request& request, const std::string& userId,
                         const json& user, const std::string& base) {
    if (endpoint == "CheckUpload")
        return check(request, userId);
    if (endpoint == "SetUserTask")
        return wholeFile(request, userId, user, base);
    return fileKeys(request, userId, user);
}

json DemoAnswers::record(const std::string& userId, const json& user, long long size, const std::string& bigurl) {
    std::string className;
    if (auto classes = user.find("myclass"); classes != user.end() && classes->is_array() && !classes->empty())
        className = DemoRecords::text(classes->front(), "name");
    std::string head;
    if (auto info = user.find("myinfo"); info != user.end() && info->is_object())
        head = DemoRecords::text(*info, "head");
    return {{"userid", userId}, {"head", head},     {"gradeclassname", className},
            {"filesize", size}, {"bigurl", bigurl}, {"comment", ""}};
}

json DemoAnswers::check(const FakeServer::Request& request, const std::string& userId) {
    const std::string homework = homeworkOf(request);
    if (homework.empty() || request.queryValue("Filecode").empty())
        return DemoRecords::refused();
    std::lock_guard lock(mutex_);
    const bool known = handedIn_.count(homework + "|" + userId + "|" + request.queryValue("Filecode")) > 0;
    return {{"state", known ? "1" : "0"}};
}

json DemoAnswers::wholeFile(const FakeServer::Request& request, const std::string& userId, const json& user,
                            const std::string& base) {
    const std::string homework = homeworkOf(request);
    const std::string code = request.queryValue("Filecode");
    // The file must be the one announced: its size and code.
    if (homework.empty() || request.queryValue("Size") != std::to_string(request.body.size()) ||
        platform::crypto::md5Hex(platform::crypto::base64Encode(request.body)) != code)
        return DemoRecords::refused();
    const std::string path = "/demo/answers/" + code + ".jpg";
    const std::string id = detail_.addAnswer(homework, record(userId, user, (long long)request.body.size(), path));
    if (id.empty())
        return DemoRecords::refused();
    server_.on(path, FakeServer::text(request.body, "image/jpeg"));
    std::lock_guard lock(mutex_);
    handedIn_.insert(homework + "|" + userId + "|" + code);
    return {{"state", "1"}, {"id", id}, {"url", base + path}};
}

json DemoAnswers::fileKeys(const FakeServer::Request& request, const std::string& userId, const json& user) {
    const std::string homework = homeworkOf(request);
    const json list = platform::json::parse(request.field("files")).value_or(nullptr);
    if (homework.empty() || !list.is_array() || list.empty())
        return DemoRecords::refused();
    std::vector<json> answers;
    for (const auto& entry : list) {
        const std::string path = entry.is_object()
                                     ? compose_.storedPath(DemoRecords::text(entry, "filekey")).value_or(std::string())
                                     : std::string();
        if (path.empty())
            return DemoRecords::refused();
        answers.push_back(record(userId, user, std::atoll(DemoRecords::text(entry, "filesize").c_str()), path));
    }
    std::string id;
    for (auto& answer : answers)
        if ((id = detail_.addAnswer(homework, std::move(answer))).empty())
            return DemoRecords::refused();
    // The recording player keeps the answer's id ("tfid").
    return {{"state", "1"}, {"tfid", id}};
}
