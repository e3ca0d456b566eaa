#include "tests/support/RequestWatch.h"

#include "tests/support/FakeServer.h"
#include "tests/support/HangLimit.h"
#include "tests/support/HttpWorkerTestApi.h"

#include "platform/core/Context.h"
#include "platform/core/RunLoop.h"
#include "platform/http/FormRequest.h"
#include "platform/http/HttpWorker.h"

#include <chrono>

RequestWatch::RequestWatch(platform::Context& context) : context_(context), worker_(platform::HttpWorker::of(context)) {
    platform::HttpWorkerTestApi(*worker_).onStart([seen = seen_](const platform::FormRequest& request) {
        std::lock_guard lock(seen->mutex);
        seen->started.push_back({request.url(), request.tag(), request.timeOutSeconds(),
                                 request.shouldAttemptPersistentConnection(), request.weak_from_this()});
    });
}

RequestWatch::~RequestWatch() {
    platform::HttpWorkerTestApi(*worker_).onStart(nullptr);
}

std::vector<RequestWatch::Started> RequestWatch::started(std::string_view pathEnd) const {
    std::lock_guard lock(seen_->mutex);
    std::vector<Started> out;
    for (const auto& s : seen_->started) {
        const std::string_view path = std::string_view(s.url).substr(0, s.url.find('?'));
        if (path.ends_with(pathEnd))
            out.push_back(s);
    }
    return out;
}

int RequestWatch::probe(FakeServer& server) {
    server.on("/probe", FakeServer::json({{"state", "1"}}));
    auto request = platform::FormRequest::create(server.base() + "/probe");
    request->startAsynchronous();
    context_.runLoop().runUntil([&] { return request->isComplete(); }, kHangLimit);
    const auto sent = server.lastRequest("/probe");
    return request->isComplete() && !request->failed() && sent ? sent->remotePort : 0;
}
