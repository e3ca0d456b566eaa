#pragma once

#include "tests/support/FakeServer.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// The cloud-disk upload handler for tests, on a FakeServer at 127.0.0.1:
//
//   POST /muploadv2.ashx?U=ACCOUNT&type=.jpg&&Size=N&Name=NAME&flag=1&aid=UNIT   body: the file's bytes
//     -> {"state": "1", "id": "CD<n>", "url": BASE/files/CD<n><type>, "msg": ""}
//
// It stores each accepted body with the query's values, and refuses, without storing, a request whose
// "Size" is not the body's length ({"state": "0", "msg": "文件大小不符"}). A test may answer the file of a
// given name with a reply of its own instead (a refusal, a success without "id", a dropped connection, a
// delay), in which case nothing is stored.
//
// Thread rules: everything may be called from any thread.
class FakeCloudDisk {
public:
    struct Stored {
        std::string id;
        std::string account; // "U"
        std::string type;    // "type"
        std::string name;    // "Name"
        std::string unit;    // "aid"
        std::string body;
    };

    FakeCloudDisk();
    FakeCloudDisk(const FakeCloudDisk&) = delete;
    FakeCloudDisk& operator=(const FakeCloudDisk&) = delete;

    // "http://127.0.0.1:PORT/": the "cloudDiskBase" setting.
    std::string base() const { return server_.base() + "/"; }
    FakeServer& server() { return server_; }

    // Answers a file of that "Name" with `reply` from now on.
    void answerFor(const std::string& name, FakeServer::Reply reply);
    // Back to the handler's own answer for a file of that name.
    void answerNormally(const std::string& name);
    // Every answer, the handler's own ones included, waits this long in real time first (slow links).
    void setDelay(double realSeconds);
    // Every request to the handler as it arrived.
    std::vector<FakeServer::Request> requests() const { return server_.requests("/muploadv2.ashx"); }
    std::vector<Stored> stored() const;
    std::optional<Stored> storedNamed(const std::string& name) const;

private:
    FakeServer::Reply answer(const FakeServer::Request& request);

    mutable std::mutex mutex_;
    std::map<std::string, FakeServer::Reply> overrides_;
    std::vector<Stored> stored_;
    double delay_ = 0;
    // Last: the server's threads use every member above until it stops, which its destruction does first.
    FakeServer server_;
};
