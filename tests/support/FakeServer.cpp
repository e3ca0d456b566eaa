#include "tests/support/FakeServer.h"

#include "platform/core/Url.h"
#include "tests/support/HangLimit.h"
#include "tests/support/TestCertificates.h"

#include <httplib.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <mutex>
#include <stdexcept>

namespace {

// ASCII case-insensitive comparison for header names. The four-iterator std::equal returns false
// when the lengths differ, so "Content-Type" matches "content-type" but not "content-typ".
bool sameText(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) { return lower(x) == lower(y); });
}

// The body of Fault::Http500NotJson, sent with status 500 and type text/html.
const char* const kErrorPage = "<!DOCTYPE html>\n<html><head><title>500 Internal Server Error</title></head>"
                               "<body><h1>Internal Server Error</h1><p>The server met an error.</p></body></html>\n";

#if defined(__SANITIZE_THREAD__)
// httplib fills a table of request methods the first time any of its servers reads a request line (a
// function-local static). The library is not built with ThreadSanitizer, so the sanitizer cannot see that
// the table was published before another worker thread reads it, and reports a race the first time two
// requests arrive together. One request served alone by a server whose only worker is joined before the
// first real server starts fills the table, and orders every later server thread after it.
void fillHttplibTablesOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        httplib::Server server;
        server.new_task_queue = [] { return new httplib::ThreadPool(1); }; // the server owns and deletes it
        server.Post("/", [](const httplib::Request&, httplib::Response& res) { res.set_content("{}", "text/json"); });
        // A non-positive port means nothing was bound; the warm-up is then skipped without an
        // error.
        const int port = server.bind_to_any_port("127.0.0.1");
        if (port <= 0)
            return;
        std::thread listener([&] { server.listen_after_bind(); });
        // The listen loop must be running before the request is sent, so that the request is
        // served and the later stop() is heard.
        while (!server.is_running())
            std::this_thread::yield();
        httplib::Client client("127.0.0.1", port);
        client.Post("/", "a=1", "application/x-www-form-urlencoded");
        server.stop();
        listener.join();
    });
}
#endif

} // namespace

// --- Request --------------------------------------------------------------------------------------------------

std::string FakeServer::Request::header(std::string_view name) const {
    // The first header whose name matches, ignoring case. An absent header and an empty one both
    // give an empty string.
    for (const auto& [key, value] : headers)
        if (sameText(key, name))
            return value;
    return {};
}

// Form values are searched first, then multipart parts without a file name. File parts are never
// returned here, and names must match exactly.
std::string FakeServer::Request::field(std::string_view name) const {
    for (const auto& [key, value] : form)
        if (key == name)
            return value;
    for (const auto& p : parts)
        if (p.name == name && p.fileName.empty())
            return p.content;
    return {};
}

// Unlike field, this also counts file parts, so hasField can be true where field returns empty.
bool FakeServer::Request::hasField(std::string_view name) const {
    return std::any_of(form.begin(), form.end(), [&](const auto& f) { return f.first == name; }) ||
           std::any_of(parts.begin(), parts.end(), [&](const Part& p) { return p.name == name; });
}

std::string FakeServer::Request::queryValue(std::string_view name) const {
    for (const auto& [key, value] : query)
        if (key == name)
            return value;
    return {};
}

// The pointer refers into parts, so it stays valid only while the Request lives and parts is not
// changed.
const FakeServer::Part* FakeServer::Request::part(std::string_view name) const {
    for (const auto& p : parts)
        if (p.name == name)
            return &p;
    return nullptr;
}

// --- Server ---------------------------------------------------------------------------------------------------

FakeServer::FakeServer() : FakeServer(0) {}

FakeServer::FakeServer(int port) : FakeServer(std::make_unique<httplib::Server>(), port) {}

// tls_ is set after the delegated constructor has bound the port; base() then reports https.
FakeServer::FakeServer(Tls) : FakeServer(tlsServer(), 0) {
    tls_ = true;
}

// An https server with the test authority's certificate for 127.0.0.1 (TestCertificates).
std::unique_ptr<httplib::Server> FakeServer::tlsServer() {
    // Wraps the PEM text in a memory BIO and hands it to the given OpenSSL reader. The result is
    // null when the text cannot be read, which the server then reports through is_valid().
    const auto read = [](const std::string& pem, auto reader) {
        BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
        auto* object = reader(bio, nullptr, nullptr, nullptr);
        BIO_free(bio);
        return object;
    };
    X509* certificate = read(testServerCertificate(), PEM_read_bio_X509);
    EVP_PKEY* key = read(testServerKey(), PEM_read_bio_PrivateKey);
    // The server keeps its own references.
    auto server = std::make_unique<httplib::SSLServer>(certificate, key);
    X509_free(certificate);
    EVP_PKEY_free(key);
    if (!server->is_valid())
        throw std::runtime_error("FakeServer: the test certificate was refused");
    return server;
}

// Every method is sent to serve. Methods that can carry a body get a ContentReader, so bodies can
// be streamed instead of being buffered by httplib.
FakeServer::FakeServer(std::unique_ptr<httplib::Server> server, int port) : server_(std::move(server)) {
#if defined(__SANITIZE_THREAD__)
    fillHttplibTablesOnce();
#endif
    auto plain = [this](const httplib::Request& req, httplib::Response& res) { serve(req, res, nullptr); };
    auto reading = [this](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
        serve(req, res, &reader);
    };
    // A pattern matching every path, so httplib never chooses among routes; route() does all the
    // lookup.
    const std::string any = ".*";
    server_->Get(any, plain);
    server_->Options(any, plain);
    server_->Post(any, reading);
    server_->Put(any, reading);
    server_->Patch(any, reading);
    server_->Delete(any, reading);
    // One client connection may carry up to 1000 requests before the server closes it.
    server_->set_keep_alive_max_count(1000);
    // Headers and body go out in separate writes; without this, Nagle and delayed ACKs add 40 ms.
    server_->set_tcp_nodelay(true);

    if (port == 0)
        port_ = server_->bind_to_any_port("127.0.0.1");
    else
        port_ = server_->bind_to_port("127.0.0.1", port) ? port : -1;
    if (port_ <= 0)
        throw std::runtime_error("FakeServer: cannot listen on 127.0.0.1" +
                                 (port == 0 ? std::string() : ":" + std::to_string(port)));
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() is only heard once the server runs.
    const auto limit = std::chrono::steady_clock::now() + kHangLimit;
    // Waits at most kHangLimit. If the server has not started by then, the constructor returns
    // anyway.
    while (!server_->is_running() && std::chrono::steady_clock::now() < limit)
        std::this_thread::yield();
}

FakeServer::~FakeServer() {
    stop();
}

// Idempotent: after the first join, thread_ is no longer joinable and later calls return at once.
void FakeServer::stop() {
    if (!thread_.joinable())
        return;
    {
        std::lock_guard lock(mutex_);
        // Set under the lock before notifying, so a pause() that checks its predicate afterwards
        // sees it and returns false.
        stopping_ = true;
    }
    stopWait_.notify_all();
    server_->stop();
    // Idle keep-alive connections would hold the server's threads for seconds.
    dropConnection(0);
    thread_.join();
}

std::string FakeServer::base() const {
    return (tls_ ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(port_);
}

void FakeServer::on(const std::string& path, Reply reply) {
    on(path, std::string(), std::move(reply));
}

// The fixed reply is captured once, and the handler returns a copy of it for each request.
void FakeServer::on(const std::string& path, const std::string& method, Reply reply) {
    on(path, method, Handler([reply = std::move(reply)](const Request&) { return reply; }));
}

void FakeServer::on(const std::string& path, Handler handler) {
    on(path, std::string(), std::move(handler));
}

void FakeServer::on(const std::string& path, const std::string& method, Handler handler) {
    std::lock_guard lock(mutex_);
    // Registering the same path and method again replaces the route and drops any streaming reader
    // it had. An empty method serves every method without a route of its own.
    routes_[{path, method}] = {std::move(handler), nullptr};
}

void FakeServer::onStreaming(const std::string& path, const std::string& method, ReaderFactory reader,
                             Handler handler) {
    std::lock_guard lock(mutex_);
    routes_[{path, method}] = {std::move(handler), std::move(reader)};
}

void FakeServer::on(const std::string& path, Fault f) {
    on(path, fault(f));
}

void FakeServer::otherwise(Handler handler) {
    std::lock_guard lock(mutex_);
    otherwise_ = std::move(handler);
}

void FakeServer::setKeepsBodies(bool keep) {
    std::lock_guard lock(mutex_);
    keepBodies_ = keep;
}

void FakeServer::setCompresses(bool compress) {
    std::lock_guard lock(mutex_);
    compresses_ = compress;
}

FakeServer::Reply FakeServer::json(const nlohmann::json& body, int status) {
    Reply reply;
    reply.status = status;
    reply.contentType = "application/json";
    reply.body = body.dump();
    return reply;
}

FakeServer::Reply FakeServer::text(std::string body, std::string contentType, int status) {
    Reply reply;
    reply.status = status;
    reply.contentType = std::move(contentType);
    reply.body = std::move(body);
    return reply;
}

// Turns a fault into its reply. Fault::None gives a default Reply, whose fields are left as Reply
// defines them.
FakeServer::Reply FakeServer::fault(Fault f) {
    switch (f) {
    case Fault::Http500NotJson:
        return text(kErrorPage, "text/html", 500);
    case Fault::NotJson:
        return text("<html><body>Service temporarily unavailable</body></html>", "text/html", 200);
    case Fault::DropConnection: {
        Reply reply;
        reply.fault = Fault::DropConnection;
        return reply;
    }
    case Fault::None:
        break;
    }
    return {};
}

FakeServer::Reply FakeServer::delayed(double realSeconds, Reply reply) {
    reply.delaySeconds = realSeconds;
    return reply;
}

FakeServer::Reply FakeServer::trickled(Reply reply, int pieces, double intervalSeconds) {
    reply.pieces = pieces;
    reply.pieceInterval = intervalSeconds;
    return reply;
}

// Each recorded request is copied, so the caller's vector does not change when later requests
// arrive.
std::vector<FakeServer::Request> FakeServer::requests() const {
    std::lock_guard lock(mutex_);
    std::vector<Request> out;
    out.reserve(requests_.size());
    for (const auto& r : requests_)
        out.push_back(*r);
    return out;
}

std::vector<FakeServer::Request> FakeServer::requests(std::string_view path) const {
    std::lock_guard lock(mutex_);
    std::vector<Request> out;
    for (const auto& r : requests_)
        if (r->path == path)
            out.push_back(*r);
    return out;
}

std::size_t FakeServer::requestCount() const {
    std::lock_guard lock(mutex_);
    return requests_.size();
}

std::size_t FakeServer::requestCount(std::string_view path) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(requests_.begin(), requests_.end(), [&](const auto& r) { return r->path == path; }));
}

std::optional<FakeServer::Request> FakeServer::lastRequest(std::string_view path) const {
    std::lock_guard lock(mutex_);
    for (auto it = requests_.rbegin(); it != requests_.rend(); ++it)
        if ((*it)->path == path)
            return **it;
    return std::nullopt;
}

// False when fewer than n requests are recorded within the limit. clearRequests resets the count,
// so n counts from the last clear.
bool FakeServer::waitForRequests(std::size_t n, std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, limit, [&] { return requests_.size() >= n; });
}

void FakeServer::clearRequests() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

// Lookup order: exact path and method, then path with an empty method, then otherwise_. otherwise_
// may be empty, which serve answers with 404.
FakeServer::Route FakeServer::route(const std::string& path, const std::string& method) const {
    std::lock_guard lock(mutex_);
    auto it = routes_.find({path, method});
    if (it == routes_.end())
        it = routes_.find({path, std::string()});
    if (it != routes_.end())
        return it->second;
    return {otherwise_, nullptr};
}

// Without a reader, httplib has already read the whole body. With one, a multipart body is split
// into Parts as headers arrive, and other bodies are counted and kept only when needed.
void FakeServer::readBody(const httplib::Request& req, const httplib::ContentReader* reader, Request& request,
                          const ReaderFactory& makeReader, bool keepBodies) {
    if (!reader) {
        request.body = req.body;
        request.bodySize = req.body.size();
        return;
    }
    if (req.is_multipart_form_data()) {
        const std::shared_ptr<PartReader> partReader = makeReader ? makeReader() : nullptr;
        request.reader = partReader;
        bool streaming = false; // the part being received goes to the reader
        (*reader)(
            [&](const httplib::MultipartFormData& header) {
                Part part{header.name, header.filename, header.content_type, {}, 0};
                // Decided for each part, so a plain field that follows a streamed file part is
                // appended to its own content again. begin() may decline a part, which is then
                // kept in memory.
                streaming = partReader && !part.fileName.empty() && partReader->begin(request, part);
                request.parts.push_back(std::move(part));
                return true;
            },
            [&](const char* data, std::size_t size) {
                // Data before any part header has no part to belong to and is dropped.
                if (request.parts.empty())
                    return true;
                Part& part = request.parts.back();
                part.size += size;
                if (streaming)
                    partReader->write(data, size);
                // A streamed part's bytes are kept as well only when keepBodies is set; size
                // counts them in every case.
                if (!streaming || keepBodies)
                    part.content.append(data, size);
                return true;
            });
        return;
    }
    // Form bodies are always kept, because serve parses request->body into form afterwards, even
    // when bodies are not kept.
    const bool keep =
        keepBodies || req.get_header_value("Content-Type").starts_with("application/x-www-form-urlencoded");
    if (keep) {
        // One allocation for a body of announced length instead of repeated growth.
        const std::string announced = req.get_header_value("Content-Length");
        std::size_t length = 0;
        // The reservation is capped at 1 GiB. A Content-Length of 5 GiB reserves 1 GiB, and append
        // grows the body beyond that. An unreadable length reserves nothing.
        if (std::from_chars(announced.data(), announced.data() + announced.size(), length).ec == std::errc())
            request.body.reserve(std::min<std::size_t>(length, std::size_t{1} << 30));
    }
    (*reader)([&](const char* data, std::size_t size) {
        request.bodySize += size;
        if (keep)
            request.body.append(data, size);
        return true;
    });
}

void FakeServer::serve(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader* reader) {
    const auto request = std::make_shared<Request>();
    request->method = req.method;
    request->path = req.path;
    request->target = req.target;
    request->remotePort = req.remote_port;
    for (const auto& [key, value] : req.headers)
        request->headers.emplace_back(key, value);
    if (const auto mark = req.target.find('?'); mark != std::string::npos)
        request->query =
            platform::url::parseQuery(std::string_view(req.target).substr(mark + 1), platform::url::Plus::Space);

    const Route answering = route(request->path, request->method);
    // Read once under the lock, so a change during a request takes effect from the next one.
    bool keepBodies = true, compresses = true;
    {
        std::lock_guard lock(mutex_);
        keepBodies = keepBodies_;
        compresses = compresses_;
    }
    // httplib picks the reply's encoding from this request header when it writes the reply; the request it
    // hands us is its own (not const) object.
    if (!compresses)
        const_cast<httplib::Request&>(req).headers.erase("Accept-Encoding");
    readBody(req, reader, *request, answering.reader, keepBodies);
    if (request->header("Content-Type").starts_with("application/x-www-form-urlencoded"))
        request->form = platform::url::parseQuery(request->body, platform::url::Plus::Space);

    {
        std::lock_guard lock(mutex_);
        // Recorded before the handler runs, so waitForRequests can return while the reply is still
        // pending.
        requests_.push_back(request);
    }
    arrived_.notify_all();

    const Reply reply = answering.handler ? answering.handler(*request) : text("Not Found", "text/plain", 404);
    // stop() ends the delay early, and the reply is still written afterwards.
    if (reply.delaySeconds > 0)
        pause(reply.delaySeconds);
    answerWith(reply, req.remote_port, res);
}

void FakeServer::answerWith(const Reply& reply, int remotePort, httplib::Response& res) {
    if (reply.fault == Fault::DropConnection) {
        dropConnection(remotePort);
        // Should the socket not be found, end the answer short all the same.
        res.set_content_provider(1, "text/plain", [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
        return;
    }
    // Any fault other than DropConnection replaces the reply with the fault's reply: its status,
    // headers and body all come from fault().
    const Reply effective = reply.fault == Fault::None ? reply : fault(reply.fault);
    res.status = effective.status;
    for (const auto& [key, value] : effective.headers)
        res.set_header(key, value);
    if (effective.pieces > 1) {
        // Piece size is the ceiling of body size over pieces. A 10-byte body in 3 pieces gives
        // size 4, written at offsets 0, 4 and 8 with lengths 4, 4 and 2. done() follows the write
        // at offset 8, because 8 + 4 >= 10.
        const std::size_t size = (effective.body.size() + effective.pieces - 1) / effective.pieces;
        res.set_chunked_content_provider(effective.contentType,
                                         [this, body = effective.body, size, interval = effective.pieceInterval](
                                             std::size_t offset, httplib::DataSink& sink) {
                                             // No wait before the first piece. A stop during a
                                             // wait returns false, which aborts the reply.
                                             if (offset > 0 && !pause(interval))
                                                 return false;
                                             if (offset < body.size())
                                                 sink.write(body.data() + offset, std::min(size, body.size() - offset));
                                             if (offset + size >= body.size())
                                                 sink.done();
                                             return true;
                                         });
    } else if (effective.contentType.empty())
        res.body = effective.body;
    else
        res.set_content(effective.body, effective.contentType);
}

// True when the whole time has passed, false as soon as stop() has set stopping_.
bool FakeServer::pause(double seconds) {
    std::unique_lock lock(mutex_);
    return !stopWait_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return stopping_; });
}

// Shuts down the server's accepted sockets from that client port (0: all of them). httplib gives handlers no
// socket, so they are found among the process's open descriptors by their addresses.
void FakeServer::dropConnection(int remotePort) const {
    std::error_code ec;
    // Errors from the directory iterator end the scan quietly, and unreadable entries are skipped.
    for (std::filesystem::directory_iterator it("/proc/self/fd", ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        int fd = -1;
        if (std::from_chars(name.data(), name.data() + name.size(), fd).ec != std::errc())
            continue;
        sockaddr_in local{};
        sockaddr_in peer{};
        socklen_t localSize = sizeof local;
        socklen_t peerSize = sizeof peer;
        // Keeps only IPv4 sockets bound to this server's port on the loopback address. The
        // listening socket passes this test too, but it has no peer, so the check below removes
        // it.
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localSize) != 0 || local.sin_family != AF_INET ||
            ntohs(local.sin_port) != port_ || local.sin_addr.s_addr != htonl(INADDR_LOOPBACK))
            continue;
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0)
            continue; // the listening socket
        // With remotePort 0, every accepted connection of this server is shut down. shutdown
        // leaves the descriptor open, so httplib still closes it itself.
        if (remotePort != 0 && ntohs(peer.sin_port) != remotePort)
            continue;
        ::shutdown(fd, SHUT_RDWR);
    }
}
