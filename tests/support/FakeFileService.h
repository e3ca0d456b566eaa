#pragma once

#include "tests/support/FakeServer.h"

#include "platform/core/Crypto.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// The chunked file service for tests, on a FakeServer at 127.0.0.1. It behaves like the real one:
//
//   POST /Upload/ExistFile  form "filekey" (a whole-file MD5)      -> {"status": 1, "filekey": KEY} or {"status": 0}
//   POST /block/init        form Policy, Signature, Time           -> {"Status": 1, "SaveToken": T, "Host": H}
//   POST {H}/block/bput     multipart Policy, Signature, Time and the file part "FileData" -> {"Status": 1}
//   POST {H}/block/mkfile   form Policy, Signature, Time           -> {"Status": 1, "FileKey": KEY}
//
// Every policy's Signature must be the MD5 of the Policy text followed by the signing key; the Policy must
// be standard Base64 of a JSON object of texts. A block must be the announced index, of the length the
// block size gives for it, and match its "BlockHash"; at the merge every block must be there and the
// whole file must match the announced "FileHash" and "FileSize". A refused request is answered with HTTP 400
// and {"Error": why}, without "Status", and the reason is kept (rejections()). Stored files are written
// under a folder of their own (removed with the service), and the exist check finds them again by MD5.
//
// A block is never held in memory: its bytes are written in place as they arrive and hashed alongside,
// so the policy must come before "FileData" in the body, and a block that is then refused counts as not
// received. A thread of the service folds the received blocks, in order, into the whole-file MD5 while
// later blocks come in, so the merge has little left to do.
//
// Faults on request: inject(step, fault, times) makes the next `times` requests of that step fail so; among
// them the real service's own refusal, an answer with "Status" 0 (Fault::Refuse, Fault::RefuseText).
// Thread rules: everything may be called from any thread.
class FakeFileService {
public:
    enum class Step { Exist, Init, Block, Merge };
    enum class Fault {
        DropConnection, // the connection is closed without an answer
        OmitStatus,     // a JSON object without "status"/"Status"
        NotJson,        // status 200, an HTML page
        UnknownStatus,  // exist check: "status" 2
        NullFileKey,    // merge or exist: the key member is null (the file is stored all the same)
        OmitFileKey,    // merge or exist: the key member is left out (the file is stored all the same)
        Delay,          // the right answer, after `delaySeconds` of real time
        Refuse,         // nothing done; "status"/"Status" is the number 0 (init's reply still names its "Host")
        RefuseText,     // as Refuse, with the text "0"
        StatusAsText,   // the right answer, with "status"/"Status" as text ("1", or the exist check's "0")
    };

    static constexpr std::uint64_t kDefaultBlockSize = 10485760;

    explicit FakeFileService(std::string signingKey, std::uint64_t blockSize = kDefaultBlockSize);
    ~FakeFileService();
    FakeFileService(const FakeFileService&) = delete;
    FakeFileService& operator=(const FakeFileService&) = delete;

    // "http://127.0.0.1:PORT": the setting "fileServiceBase".
    std::string base() const { return server_.base(); }
    FakeServer& server() { return server_; }

    // The "Host" the init reply gives; base() unless set.
    void setHost(std::string host);
    void inject(Step step, Fault fault, int times = 1, double delaySeconds = 0);

    // Takes a file as stored already, under that key.
    void preload(const std::string& md5, const std::string& key);
    // The bytes of a stored file; nullopt when no file has that key.
    std::optional<std::string> storedFile(const std::string& key) const;
    // Where a stored file lies (for large files); nullopt when no file has that key.
    std::optional<std::filesystem::path> storedPath(const std::string& key) const;
    std::size_t storedCount() const;
    // Why requests were refused, in order.
    std::vector<std::string> rejections() const;

    // Request counts by step, as received (faulty answers included).
    std::size_t count(Step step) const;

    static const char* path(Step step);

private:
    struct Upload {
        std::uint64_t size = 0;
        std::int64_t blocks = 0;
        std::string hash;
        std::string type;
        std::filesystem::path file;                     // blocks are written in place
        std::map<std::int64_t, std::uint64_t> received; // index -> length
        // The whole-file MD5 of blocks 0 .. hashed - 1, folded in by the hashing thread.
        std::shared_ptr<platform::crypto::Md5> running;
        std::int64_t hashed = 0;
        bool hashing = false; // the hashing thread is reading block `hashed`
        bool stale = false;   // a folded block was written again: the merge hashes the file instead
    };
    class BlockReader;
    struct Injected {
        Fault fault;
        double delaySeconds;
    };

    FakeServer::Reply handle(Step step, const FakeServer::Request& request);
    FakeServer::Reply exist(const FakeServer::Request& request, std::optional<Fault> fault);
    FakeServer::Reply init(const FakeServer::Request& request);
    FakeServer::Reply block(const FakeServer::Request& request);
    FakeServer::Reply merge(const FakeServer::Request& request, std::optional<Fault> fault);
    // The checked policy object, or nullopt with the reason recorded.
    std::optional<nlohmann::json> policyOf(const FakeServer::Request& request);
    FakeServer::Reply reject(const std::string& why);
    // The service's refusal of a step: nothing is done, and the reply's status member is `status`.
    FakeServer::Reply refusal(Step step, const nlohmann::json& status);
    std::optional<Injected> takeFault(Step step);
    // The policy's checks without recording a refusal; the reason when it fails.
    std::optional<std::string> policyProblem(const FakeServer::Request& request, nlohmann::json& policy) const;
    void hashBlocks();

    std::string signingKey_;
    std::uint64_t blockSize_;
    std::filesystem::path storage_;

    mutable std::mutex mutex_;
    std::string host_;
    std::map<Step, std::deque<Injected>> faults_;
    std::map<std::string, Upload> uploads_;              // by SaveToken
    std::map<std::string, std::string> keysByHash_;      // whole-file MD5 -> key
    std::map<std::string, std::filesystem::path> files_; // key -> stored file
    std::vector<std::string> rejections_;
    std::map<Step, std::size_t> counts_;
    std::uint64_t next_ = 1;
    std::condition_variable hashWork_; // a block to fold in, or the service stopping
    std::condition_variable hashDone_; // a block folded in
    bool stopping_ = false;
    std::thread hasher_;
    // Last: stopped (and its handler threads joined) before the state above goes.
    FakeServer server_;
};
