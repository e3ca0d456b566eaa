#pragma once

#include "tests/support/HangLimit.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
class ContentReader;
} // namespace httplib

// An HTTP server on 127.0.0.1 (a free port) for tests. It records every request as it arrived and answers
// from a table the test fills, path by path:
//
//     FakeServer fake;
//     fake.on("/v2/Login", FakeServer::json({{"state", "1"}}));
//     fake.on("/v2/Slow", FakeServer::delayed(2.0, FakeServer::json({{"state", "1"}})));
//     fake.on("/v2/Gone", FakeServer::Fault::DropConnection);
//     ... config.set("mainApiBase", fake.base() + "/v2/");
//
// Paths are matched exactly as sent ("//" included), without the query; a path with no entry answers 404.
// Thread rules: everything may be called from any thread; handlers run on the server's threads.
class FakeServer {
public:
    using Fields = std::vector<std::pair<std::string, std::string>>;

    // Faults on request.
    enum class Fault {
        None,
        Http500NotJson, // status 500 with an HTML error page
        NotJson,        // status 200, labelled text/html, a body that is not JSON
        DropConnection, // the connection is closed without an answer
    };

    struct Reply {
        int status = 200;
        std::string contentType = "application/json";
        std::string body;
        Fields headers; // extra headers (a redirect's Location, ...)
        Fault fault = Fault::None;
        double delaySeconds = 0;  // real time waited before answering (time-out tests only)
        int pieces = 1;           // > 1: the body goes out in this many pieces ...
        double pieceInterval = 0; // ... this many real seconds apart (slow-link tests only)
    };

    struct Part {
        std::string name;
        std::string fileName;
        std::string contentType;
        std::string content;    // empty when a PartReader took the bytes and bodies are not kept
        std::uint64_t size = 0; // bytes received, kept or not
    };

    class PartReader;

    struct Request {
        std::string method;
        std::string path;           // as sent, "//" kept, without the query
        std::string target;         // path and query as sent
        Fields query;               // decoded, in order
        Fields form;                // URL-encoded body fields, decoded, in order
        std::vector<Part> parts;    // multipart parts, in order
        std::string body;           // raw body (empty for a multipart body: see parts)
        std::uint64_t bodySize = 0; // bytes of the raw body received, kept or not
        Fields headers;             // sorted by name, as the server library keeps them
        int remotePort = 0;         // tells connections apart
        // The route's reader, which took the bytes of file parts as they arrived (onStreaming).
        std::shared_ptr<PartReader> reader;

        // The first header of that name (any case); "" when missing.
        std::string header(std::string_view name) const;
        // A form field, or a multipart part without a file name, by name (the first one); "" when missing.
        std::string field(std::string_view name) const;
        bool hasField(std::string_view name) const;
        std::string queryValue(std::string_view name) const;
        // A field of the form when it has one, else of the query (requests sent with GET or POST alike).
        std::string value(std::string_view name) const { return hasField(name) ? field(name) : queryValue(name); }
        const Part* part(std::string_view name) const;
    };

    using Handler = std::function<Reply(const Request&)>;

    // Takes the bytes of a request's file parts as they arrive, so that a route can check a large upload
    // without holding it in memory. A route made with onStreaming() gets a fresh reader for each request;
    // its handler then finds that reader in Request::reader. Runs on the server's thread for the request.
    class PartReader {
    public:
        virtual ~PartReader() = default;
        // A file part begins; `request` holds what came before it (headers and the earlier parts).
        // false leaves the part's bytes to the request, as without a reader.
        virtual bool begin(const Request& request, const Part& part) = 0;
        // The next bytes of the part begun last.
        virtual void write(const char* data, std::size_t size) = 0;
    };
    using ReaderFactory = std::function<std::shared_ptr<PartReader>()>;

    FakeServer();
    // Listens on 127.0.0.1 at `port`; 0 takes a free one. Throws when the port cannot be had.
    explicit FakeServer(int port);
    // An https server on a free port, with a certificate of the test authority (an app trusts it with
    // Context::setTrustedCertificates(testCertificateAuthority())).
    struct Tls {};
    explicit FakeServer(Tls);
    ~FakeServer();
    FakeServer(const FakeServer&) = delete;
    FakeServer& operator=(const FakeServer&) = delete;

    // Stops serving and waits until no request is being handled (the destructor does it too). A fixture
    // whose handlers read its own members calls it in its destructor, before those members go.
    void stop();

    // "http://127.0.0.1:PORT" ("https://..." for a TLS server)
    std::string base() const;
    int port() const { return port_; }

    // Answers for a path; with a method, only for that method (it wins over the any-method entry).
    // A later entry for the same path and method replaces the earlier one.
    void on(const std::string& path, Reply reply);
    void on(const std::string& path, const std::string& method, Reply reply);
    void on(const std::string& path, Handler handler);
    void on(const std::string& path, const std::string& method, Handler handler);
    void on(const std::string& path, Fault fault);
    // A route whose file parts are offered, piece by piece, to a reader made for each request.
    void onStreaming(const std::string& path, const std::string& method, ReaderFactory reader, Handler handler);
    // Answers every request that no entry above matches (instead of 404).
    void otherwise(Handler handler);
    // false: raw bodies other than URL-encoded forms, and file parts that a reader took, are counted
    // but not kept in the recorded requests (benchmarks that send hundreds of megabytes). Default true.
    void setKeepsBodies(bool keep);
    // false: every reply goes as it is, whatever encodings the client accepts (compressing a large reply
    // costs more than sending it to 127.0.0.1). Default true.
    void setCompresses(bool compress);

    static Reply json(const nlohmann::json& body, int status = 200);
    static Reply text(std::string body, std::string contentType = "text/plain", int status = 200);
    static Reply fault(Fault fault);
    static Reply delayed(double realSeconds, Reply reply);
    // The body in `pieces` parts, `intervalSeconds` apart in real time. Use a content type that is not
    // compressed (application/octet-stream), or the pieces are held back by the compressor.
    static Reply trickled(Reply reply, int pieces, double intervalSeconds);

    std::vector<Request> requests() const;
    std::vector<Request> requests(std::string_view path) const;
    std::size_t requestCount() const;
    std::size_t requestCount(std::string_view path) const;
    // The latest request to the path; nullopt when none came.
    std::optional<Request> lastRequest(std::string_view path) const;
    // Waits (real time) until at least n requests have arrived in all; false at the limit.
    bool waitForRequests(std::size_t n, std::chrono::milliseconds limit = kHangLimit) const;
    void clearRequests();

private:
    struct Route {
        Handler handler;
        ReaderFactory reader;
    };

    void serve(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader* reader);
    Route route(const std::string& path, const std::string& method) const;
    static void readBody(const httplib::Request& req, const httplib::ContentReader* reader, Request& request,
                         const ReaderFactory& makeReader, bool keepBodies);
    void dropConnection(int remotePort) const;
    void answerWith(const Reply& reply, int remotePort, httplib::Response& res);
    // Waits in real time; false when the server is stopping.
    bool pause(double seconds);

    FakeServer(std::unique_ptr<httplib::Server> server, int port);
    static std::unique_ptr<httplib::Server> tlsServer();

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    bool tls_ = false;

    mutable std::mutex mutex_;
    mutable std::condition_variable arrived_;
    std::condition_variable stopWait_;
    bool stopping_ = false;
    // Shared with the handler that answers it: a large body is never copied to be recorded.
    std::vector<std::shared_ptr<const Request>> requests_;
    std::map<std::pair<std::string, std::string>, Route> routes_; // (path, method or "")
    Handler otherwise_;
    bool keepBodies_ = true;
    bool compresses_ = true;
};
