/*
 * Builds the demo server from a checked table and routes each request by the last part of its
 * path. answer() runs under one mutex and tries the specialised stores in a fixed order: legacy
 * home page, file steps, posting, answers, homework, feed, filing, inbox, publishing, notices,
 * articles, task detail, messages, then course and class. What none of them claims falls to the
 * table's generic endpoints, where "@KEY" texts are filled from the user and "add" places grow the
 * user's in-memory record. The constructor's fallback handler shows each reply to the observer and
 * turns the error-page marker into an HTML 500.
 */
#include "tests/support/demo/DemoServer.h"

#include "platform/core/Config.h"
#include "platform/core/Json.h"
#include "tests/support/demo/DemoClock.h"
#include "tests/support/demo/DemoRecords.h"
#include "tests/support/demo/DemoTaskDetail.h"

#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace {

const nlohmann::json& refusedReply() {
    static const nlohmann::json refused = {{"state", "0"}};
    return refused;
}

// A member that is present but is not a string gives the fallback, just as a missing one does.
std::string textField(const nlohmann::json& object, const char* key, const char* fallback) {
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// The reply with every "@KEY" text replaced by the user's KEY ("" when the user has none).
nlohmann::json fill(const nlohmann::json& reply, const nlohmann::json& user) {
    if (reply.is_string()) {
        const auto& text = reply.get_ref<const std::string&>();
        // A lone "@" stays as it is. The user's value is copied whatever its type, so "@userid"
        // against a user holding {"userid": 7} yields the number 7, and "@myclass" may yield an
        // array.
        if (text.size() > 1 && text[0] == '@') {
            auto it = user.find(text.substr(1));
            return it != user.end() ? *it : nlohmann::json("");
        }
        return reply;
    }
    if (reply.is_object()) {
        // Builds a fresh object instead of editing, so the table's stored reply is never changed
        // by filling.
        nlohmann::json out = nlohmann::json::object();
        for (auto it = reply.begin(); it != reply.end(); ++it)
            out[it.key()] = fill(it.value(), user);
        return out;
    }
    if (reply.is_array()) {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& item : reply)
            out.push_back(fill(item, user));
        return out;
    }
    return reply;
}

// Adds `value` to the record at `place`: one more item of a comma-separated text, one more element of
// a list, or the value itself where there is nothing yet.
void addTo(nlohmann::json& record, const std::string& place, const std::string& value) {
    // check() has already parsed every place as a pointer, so constructing it does not throw here.
    // record[pointer] creates missing intermediate objects, but it throws a type_error where one
    // of them is a text; answer() catches that.
    const nlohmann::json::json_pointer pointer(place);
    if (!record.contains(pointer)) {
        record[pointer] = value;
        return;
    }
    nlohmann::json& target = record[pointer];
    // A number, object or bool already at the place is left unchanged.
    if (target.is_array()) {
        target.push_back(value);
    } else if (target.is_string()) {
        std::string items = target.get<std::string>();
        std::stringstream split(items);
        // An exact match among the items makes the add do nothing. Adding "3A" to "1B,3A" keeps
        // "1B,3A", while adding "2C" gives "1B,3A,2C". Lists take duplicates.
        for (std::string item; std::getline(split, item, ',');)
            if (item == value)
                return;
        // An empty text becomes just the value, so no leading comma appears.
        target = items.empty() ? value : items + "," + value;
    }
}

// Uses the same test on texts as fill(). A reply with no "@KEY" anywhere therefore needs no user
// lookup; for objects the loop visits their values.
bool usesUser(const nlohmann::json& reply) {
    if (reply.is_string()) {
        const auto& text = reply.get_ref<const std::string&>();
        return text.size() > 1 && text[0] == '@';
    }
    if (reply.is_structured())
        for (const auto& item : reply)
            if (usesUser(item))
                return true;
    return false;
}

} // namespace

// The comma expression validates the table and starts the demo clock before table_ takes the
// table, so a bad table throws before any member is built. Members are constructed in their
// declaration order, not the order written here.
DemoServer::DemoServer(nlohmann::json table, int port, std::optional<std::time_t> start)
    : table_((check(table), DemoClock::startAt(start), std::move(table))),
      feed_(table_["users"], table_.value("feed", nlohmann::json())), compose_(feed_, server_),
      filing_(table_.value("filing", nlohmann::json())),
      notices_(table_["users"], table_.value("notices", nlohmann::json())),
      inbox_(table_["users"], table_.value("inbox", nlohmann::json())),
      homework_(table_["users"], table_.value("homework", nlohmann::json())),
      articles_(table_.value("microEducation", nlohmann::json())),
      homePage_(table_["users"], table_.value("homePage", nlohmann::json())), publish_(compose_, homework_, notices_),
      answers_(homework_, compose_, server_), server_(port) {
    // A large page (a feed of a thousand posts) goes at once: compressing it costs seconds, sending it little.
    server_.setCompresses(false);
    // The pictures and the article pages get routes of their own. Every other path reaches the
    // fallback handler below.
    servePictures();
    articles_.servePages(server_, "/v2/");
    server_.otherwise([this](const FakeServer::Request& request) {
        nlohmann::json reply = answer(request);
        // The observer sees the JSON reply, including the error-page marker, before that marker
        // becomes HTML. It is read without the lock, which is why it must be set before requests
        // arrive.
        if (observer_)
            observer_(request, reply);
        if (DemoRecords::isErrorPage(reply))
            return FakeServer::text("<html><body><h1>Server Error</h1></body></html>", "text/html", 500);
        return FakeServer::json(reply);
    });
}

std::filesystem::path DemoServer::defaultTableFile() {
    return platform::Config::assetsDir() / "demo" / "demo-data.json";
}

nlohmann::json DemoServer::loadTable(const std::filesystem::path& file) {
    // Reads in binary so the bytes reach the parser unchanged.
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + file.string());
    std::stringstream text;
    text << in.rdbuf();
    auto table = platform::json::parse(text.str());
    if (!table)
        throw std::runtime_error(file.string() + " is not JSON");
    return std::move(*table);
}

// Validates the shape that answer() relies on. Later reads such as endpoint["reply"], the "method"
// text and field.get<std::string>() for "add" therefore cannot fail on the table itself.
void DemoServer::check(const nlohmann::json& table) {
    if (!table.is_object() || !table.value("users", nlohmann::json()).is_object() ||
        !table.value("endpoints", nlohmann::json()).is_object())
        throw std::runtime_error("the demo table needs a \"users\" object and an \"endpoints\" object");
    for (const auto& [account, user] : table["users"].items())
        if (!user.is_object())
            throw std::runtime_error("demo user \"" + account + "\" is not an object");
    for (const auto& [name, endpoint] : table["endpoints"].items()) {
        if (!endpoint.is_object() || !endpoint.contains("reply"))
            throw std::runtime_error("demo endpoint \"" + name + "\" needs a \"reply\"");
        for (const char* key : {"user", "password", "method"})
            if (endpoint.contains(key) && !endpoint[key].is_string())
                throw std::runtime_error("demo endpoint \"" + name + "\": \"" + key + "\" is not a text");
        if (!endpoint.contains("add"))
            continue;
        const auto& add = endpoint["add"];
        bool valid = add.is_object();
        // The loop stops at the first bad entry. Each key is also parsed as a pointer, so a key
        // like "/a~2" (an invalid escape) is refused at start-up rather than throwing during a
        // request.
        for (auto it = add.begin(); valid && it != add.end(); ++it) {
            valid = it.value().is_string() && !it.key().empty() && it.key().front() == '/';
            try {
                (void)nlohmann::json::json_pointer(it.key());
            } catch (const nlohmann::json::exception&) {
                valid = false;
            }
        }
        if (!valid)
            throw std::runtime_error("demo endpoint \"" + name +
                                     "\": \"add\" maps places (\"/key/...\") to request fields");
    }
}

void DemoServer::servePictures() {
    std::error_code error;
    const auto folder = platform::Config::assetsDir() / "demo" / "pictures";
    // With the error_code overload, a missing pictures folder serves no pictures instead of
    // throwing. Each .png file is read whole and served at its own fixed path.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".png")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        server_.on("/demo/pictures/" + entry.path().filename().string(), FakeServer::text(bytes.str(), "image/png"));
    }
}

// Walks the users in key order and returns the first one whose key equals the account or whose
// numeric id does. An empty field never matches, so a request that lacks the naming field is
// refused.
nlohmann::json* DemoServer::findUser(const std::string& account, std::string* key) {
    if (account.empty())
        return nullptr;
    auto& users = table_["users"];
    for (auto it = users.begin(); it != users.end(); ++it)
        if (it.key() == account || DemoFeed::userId(it.key(), it.value()) == account) {
            if (key)
                *key = it.key();
            return &it.value();
        }
    return nullptr;
}

nlohmann::json DemoServer::answer(const FakeServer::Request& request) {
    // rfind returns npos when the path has no "/", and npos + 1 wraps to 0, so the whole path
    // becomes the name. "/v2/Login" gives "Login", and "/v2/" gives "".
    const std::string name = request.path.substr(request.path.rfind('/') + 1);
    // The single lock spans the whole answer, so no two handlers, and no two additions to the
    // table, ever run at once.
    std::lock_guard lock(mutex_);
    // The user a form field names, as the feed and the homework know users.
    auto who = [&](const std::string& field) -> std::optional<DemoFeed::User> {
        std::string key;
        const nlohmann::json* user = findUser(request.value(field), &key);
        if (!user)
            return std::nullopt;
        return DemoFeed::User{DemoFeed::userId(key, *user),
                              textField(user->value("myinfo", nlohmann::json::object()), "name", "")};
    };
    // The legacy API shares endpoint names with the main API: it is told apart by its path.
    if (DemoHomePage::handles(request)) {
        auto user = who("UserID");
        return user ? homePage_.answer(name, request, *user) : refusedReply();
    }
    if (DemoCompose::handlesFileStep(name))
        return compose_.fileStep(name, request, base());
    if (name == DemoCompose::kPostEndpoint) {
        std::string key;
        const nlohmann::json* user = findUser(request.value("Userid"), &key);
        if (!user)
            return refusedReply();
        // The author's picture, where the demo has one (head-teacher.png for "teacher").
        const std::string picture = "head-" + key + ".png";
        std::error_code missing;
        // Through the error_code form, a missing file counts as no picture rather than throwing,
        // and the post then gets "" as its author picture.
        const bool hasHead =
            std::filesystem::is_regular_file(platform::Config::assetsDir() / "demo" / "pictures" / picture, missing);
        // who("Userid") cannot be empty here, because findUser has just succeeded on the same
        // field.
        return compose_.post(request, *who("Userid"), hasHead ? "/demo/pictures/" + picture : "");
    }
    // An answer key that names no user is the table's to answer (a recording handed in without one).
    if (std::string key; DemoAnswers::handles(name)) {
        if (const nlohmann::json* user = findUser(DemoAnswers::accountOf(request), &key))
            return answers_.answer(name, request, DemoFeed::userId(key, *user), *user, base());
    }
    // "DelTask" deletes a homework or a notice: whichever has the id.
    if (DemoHomework::handles(name, request) && (name != "DelTask" || homework_.holds(request.value("ID")))) {
        auto user = who(DemoHomework::userField(name));
        if (!user)
            return refusedReply();
        nlohmann::json reply = homework_.answer(name, request, user->id, base());
        // The home page lists some of the homework: one deleted goes from there as well.
        if (name == "DelTask" && DemoRecords::text(reply, "state") == "1")
            homePage_.drop(request.value("ID"));
        return reply;
    }
    if (DemoFeed::handles(name)) {
        // The notice count names its user with a lower-case u.
        auto user = who(name == "GetNewNoticeCount" ? "userID" : "UserID");
        return user ? feed_.answer(name, request, *user, base()) : refusedReply();
    }
    if (DemoFiling::handles(name)) {
        std::string key;
        const nlohmann::json* user = findUser(request.value(DemoFiling::userField(name)), &key);
        if (!user)
            return refusedReply();
        return filing_.answer(name, request, DemoFeed::userId(key, *user), base());
    }
    if (DemoInbox::handles(name, request)) {
        std::string key;
        const nlohmann::json* user = findUser(request.value("UserID"), &key);
        if (!user)
            return refusedReply();
        const std::string id = DemoFeed::userId(key, *user);
        // The inbox receives this user's received notices followed by each message DemoMessages
        // has sent.
        nlohmann::json sent = notices_.received(id);
        for (auto& message : messages_.messages())
            sent.push_back(std::move(message));
        return inbox_.answer(name, request, id, sent);
    }
    if (DemoPublish::handles(name)) {
        std::string key;
        const nlohmann::json* user = findUser(request.value("UserID"), &key);
        // Only the numeric id and the class list go to DemoPublish. A user without "myclass"
        // passes null.
        return user ? publish_.answer(name, request,
                                      {DemoFeed::userId(key, *user), user->value("myclass", nlohmann::json())})
                    : refusedReply();
    }
    if (DemoNotices::handles(name)) {
        std::string key;
        const nlohmann::json* user = findUser(request.value("UserID"), &key);
        return user ? notices_.answer(name, request, DemoFeed::userId(key, *user)) : refusedReply();
    }
    if (DemoArticles::handles(name)) {
        std::string key;
        // Articles are given the table key (the account), not the numeric id.
        return findUser(request.value(DemoArticles::kUserField), &key) ? articles_.answer(request, key, base())
                                                                       : refusedReply();
    }
    // The participants of a homework of the detail, and who of its classes has answered it.
    auto storeReply = [&](const char* endpoint) {
        auto user = who("UserID");
        return user ? homework_.answer(endpoint, request, user->id, base()) : refusedReply();
    };
    if (name == "GetTaskDetail")
        return DemoTaskDetail::participants(storeReply("GetTaskDetailNew"), storeReply("GetUserTaskList"));
    if (DemoMessages::handles(name)) {
        std::string key;
        const nlohmann::json* user = findUser(request.value("UserID"), &key);
        const auto finished =
            name == "GetTaskStudent" ? DemoTaskDetail::authors(storeReply("GetUserTaskList")) : std::set<std::string>();
        return messages_.answer(name, request, table_["users"], user ? DemoFeed::userId(key, *user) : "", finished);
    }
    if (DemoCourseClass::handles(name, request)) {
        // Unlike the other branches, this one passes the mutable record and the endpoints table.
        nlohmann::json* user = findUser(request.value(DemoCourseClass::userField(name)));
        return user ? courseClass_.answer(name, request, *user, table_["endpoints"]) : refusedReply();
    }
    const auto& endpoints = table_["endpoints"];
    auto found = endpoints.find(name);
    // An empty name, as from a path ending in "/", is refused even if the table had an ""
    // endpoint.
    if (name.empty() || found == endpoints.end())
        return refusedReply();
    const auto& endpoint = *found;
    const std::string method = textField(endpoint, "method", "");
    // An endpoint without a "method" accepts any method. A wrong method gets the generic refusal,
    // not the endpoint's own "refused".
    if (!method.empty() && method != request.method)
        return refusedReply();
    const nlohmann::json refused = endpoint.value("refused", refusedReply());

    const std::string passwordField = textField(endpoint, "password", "");
    const auto& reply = endpoint["reply"];
    const nlohmann::json additions = endpoint.value("add", nlohmann::json::object());
    // With no password, no additions and no "@KEY", the stored reply goes out unchanged without
    // naming any user. Such endpoints therefore answer even a request that names nobody.
    if (passwordField.empty() && additions.empty() && !usesUser(reply))
        return reply;

    nlohmann::json* user = findUser(request.value(textField(endpoint, "user", "UserID")));
    if (!user)
        return refused;
    if (!passwordField.empty()) {
        auto password = user->find("password");
        // Both passwords must be texts and match exactly. A record without a "password", or a
        // request without the field, is refused even if the expected text is empty.
        if (password == user->end() || !password->is_string() || !request.hasField(passwordField) ||
            request.field(passwordField) != password->get<std::string>())
            return refused;
    }
    // Every field is checked before anything is added, so a missing one leaves the record
    // untouched.
    for (const auto& [place, field] : additions.items())
        if (request.value(field.get<std::string>()).empty())
            return refused;
    // If the second of two places throws, the copy is dropped and the first addition is not kept
    // either.
    try {
        nlohmann::json updated = *user; // all additions or none
        for (const auto& [place, field] : additions.items())
            addTo(updated, place, request.value(field.get<std::string>()));
        *user = std::move(updated);
    } catch (const nlohmann::json::exception&) {
        return refused; // the user's record has no room there (a text where the place needs an object)
    }
    // Filled from the updated record, so an "@KEY" reply shows what this request has just added.
    // After adding "2C" to "/classes", a reply of "@classes" carries "1B,2C" where the record held
    // "1B".
    return fill(reply, *user);
}
