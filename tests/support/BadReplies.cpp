#include "tests/support/BadReplies.h"

namespace {

BadReply make(std::string name, BadReply::Kind kind, FakeServer::Reply reply) {
    return {std::move(name), kind, std::move(reply), false};
}

} // namespace

std::vector<BadReply> badReplies(bool includeTimeOut) {
    using Kind = BadReply::Kind;
    using nlohmann::json;
    std::vector<BadReply> cases = {
        make("NotJson", Kind::NotJson, FakeServer::fault(FakeServer::Fault::NotJson)),
        make("EmptyBody", Kind::NotJson, FakeServer::text("", "application/json")),
        make("Array", Kind::NonObject, FakeServer::json(json::array({{{"state", "1"}}, 2, "three"}))),
        make("StateMissing", Kind::BadObject, FakeServer::json({{"msg", "no state here"}, {"list", json::array()}})),
        make("StateObject", Kind::BadObject, FakeServer::json({{"state", {{"code", 1}}}, {"msg", "odd"}})),
        make("StateNull", Kind::BadObject, FakeServer::json({{"state", nullptr}, {"list", json::array()}})),
        // "state" says success while the members a screen reads have the wrong types.
        make("WrongTypes", Kind::BadObject,
             FakeServer::json({{"state", "1"},
                               {"list", "not a list"},
                               {"data", 42},
                               {"info", json::array({1, 2})},
                               {"msg", {{"text", "x"}}},
                               {"time", true},
                               {"count", "many"},
                               {"filekey", 7},
                               {"Status", json::array()}})),
        make("NullsEverywhere", Kind::BadObject,
             FakeServer::json({{"state", nullptr},
                               {"msg", nullptr},
                               {"list", nullptr},
                               {"data", nullptr},
                               {"info", nullptr},
                               {"time", nullptr},
                               {"count", nullptr}})),
        make("Html500", Kind::NotJson, FakeServer::fault(FakeServer::Fault::Http500NotJson)),
        make("TruncatedJson", Kind::NotJson,
             FakeServer::text(R"({"state":"1","list":[{"id":"17","name":"Ann)", "application/json")),
        make("DroppedConnection", Kind::Transport, FakeServer::fault(FakeServer::Fault::DropConnection)),
    };
    if (includeTimeOut) {
        BadReply timeOut = make("TimeOut", Kind::Transport,
                                FakeServer::delayed(kBadReplyDelaySeconds, FakeServer::json({{"state", "1"}})));
        timeOut.needsShortTimeOut = true;
        cases.push_back(std::move(timeOut));
    }
    return cases;
}

void installBadReply(FakeServer& server, const std::string& path, const BadReply& bad) {
    server.on(path, bad.reply);
}

std::string badReplyName(const ::testing::TestParamInfo<BadReply>& info) {
    return info.param.name;
}

void PrintTo(const BadReply& bad, std::ostream* out) {
    *out << bad.name;
}
