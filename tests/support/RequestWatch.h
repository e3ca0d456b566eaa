#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Context;
class FormRequest;
class HttpWorker;
} // namespace platform
class FakeServer;

// What an app's requests carry that is not on the wire (tag, time-out, the persistent-connection flag),
// seen as each request is started on the context's HTTP worker, the request itself while anything holds it
// (to see whether it was cancelled), and a probe that tells whether a request came on a connection of its
// own. Main thread only.
//
//     RequestWatch watch(h.app().context());
//     const int kept = watch.probe(h.server());  // a connection the app keeps open to the server
//     ... the app sends "Login" ...
//     EXPECT_EQ(watch.started("/v2/Login").at(0).tag, 102);
//     EXPECT_NE(h.server().lastRequest("/v2/Login")->remotePort, kept);
class RequestWatch {
public:
    struct Started {
        std::string url;
        int tag = 0;
        double timeOutSeconds = 0;
        bool persistent = true;
        // Empty once the worker and its owner have let go of it.
        std::weak_ptr<const platform::FormRequest> request;
    };

    explicit RequestWatch(platform::Context& context);
    ~RequestWatch(); // stops watching
    RequestWatch(const RequestWatch&) = delete;
    RequestWatch& operator=(const RequestWatch&) = delete;

    // The requests started since the watch began whose address's path (without the query) ends with
    // `pathEnd`, in order.
    std::vector<Started> started(std::string_view pathEnd) const;

    // Sends a request on a persistent connection to the server's "/probe" (answered here) and serves the
    // app until it is back; the client port the server saw, or 0 when it failed.
    int probe(FakeServer& server);

private:
    platform::Context& context_;
    std::shared_ptr<platform::HttpWorker> worker_;
    struct Seen {
        std::mutex mutex;
        std::vector<Started> started;
    };
    std::shared_ptr<Seen> seen_ = std::make_shared<Seen>();
};
