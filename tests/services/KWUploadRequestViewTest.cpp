/*
 * Drives KWUploadRequestView, which uploads a list of KWFileEntity files to the file service and
 * shows progress in a KWUploadProgressView overlay. Each test starts a FakeFileService with a
 * known signing key and a small block size. For each file the view first asks whether the service
 * already holds it by its MD5. If not, it makes an init request, one request per block and a merge
 * request, and leaves on the entity either a file key or, after a failure, an empty key. start()
 * runs on a worker thread, as the screens run it, while the test serves the main loop so the
 * progress updates posted to the main queue arrive. The table test runs every fault case against
 * three ways of making the entity; the other tests check request contents, failure paths, block
 * arithmetic and the overlay.
 */
#include "services/KWUploadRequestView.h"

#include "ServicesFixture.h"
#include "services/KWUploadProgressView.h"
#include "tests/support/FakeFileService.h"
#include "tests/support/TempDir.h"

#include "platform/core/Config.h"
#include "platform/core/Context.h"
#include "platform/core/Crypto.h"
#include "platform/core/Dispatch.h"
#include "platform/http/FormRequest.h"
#include "platform/ui/Button.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <thread>

#include <sys/stat.h>

// Test-only access to the uploader: a smaller block size and a look at each request before it goes.
class KWUploadRequestViewTestApi {
public:
    // Holds a reference to the view, so the view must outlive it.
    explicit KWUploadRequestViewTestApi(KWUploadRequestView& view) : view_(view) {}
    // Smaller blocks let the multi-block cases run with small files.
    void setBlockSize(std::uint64_t size) { view_.settings_.blockSize = size; }
    // The observer may be called off the main thread, which is why the test that uses it locks a
    // mutex.
    void observeRequests(std::function<void(const platform::FormRequest&)> observer) {
        view_.requestObserver_ = std::move(observer);
    }
    void observeProgress(std::function<void(float)> observer) { view_.progressObserver_ = std::move(observer); }

private:
    KWUploadRequestView& view_;
};

namespace {

using Step = FakeFileService::Step;
using Fault = FakeFileService::Fault;
using platform::Json;

// The fake service is given this same size in SetUp.
constexpr std::uint64_t kTestBlock = 64 * 1024;
const std::string kUploadViewSigningKey = "k3yForTests0042Z";

// Makes bytes that vary with position and seed, so files with different seeds have different
// digests and are never taken for one another by the exist check.
std::string pattern(std::uint64_t size, unsigned seed = 7) {
    std::string bytes(size, '\0');
    for (std::uint64_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131 + i / 251 + seed) & 0xff);
    return bytes;
}

// Policies travel as base64 of JSON; text that does not decode gives an empty Json, and parse is
// told not to throw.
Json decodePolicy(const std::string& policy) {
    const auto text = platform::crypto::base64Decode(policy);
    return text ? Json::parse(*text, nullptr, false) : Json();
}

class UploadTest : public ServicesFixture {
protected:
    // The service is built with the same signing key the app is configured with, so signatures
    // match unless a test changes one of them.
    void SetUp() override {
        ServicesFixture::SetUp();
        service_ = std::make_unique<FakeFileService>(kUploadViewSigningKey, kTestBlock);
        context().config().set("fileServiceBase", service_->base());
        context().config().set("uploadSigningKey", kUploadViewSigningKey);
    }
    void TearDown() override {
        view_.reset();
        ServicesFixture::TearDown(); // the app's connections close before the service stops
        service_.reset();
    }

    // Writes in binary mode so that NUL and high bytes reach the disk unchanged.
    std::string writeFile(const std::string& name, const std::string& bytes) {
        const auto path = context().sandbox().documents() / name;
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }

    // Each call replaces the fixture's view; the 320 by 568 frame is what the overlay is centred
    // in.
    std::shared_ptr<KWUploadRequestView> makeView(std::uint64_t blockSize = kTestBlock) {
        view_ = KWUploadRequestView::initWithFrame(platform::Rect(0, 0, 320, 568));
        KWUploadRequestViewTestApi(*view_).setBlockSize(blockSize);
        return view_;
    }

    // Runs start() on a worker thread, as the screens do, serving the main queue meanwhile.
    void upload(const std::vector<std::shared_ptr<KWFileEntity>>& files, std::uint64_t blockSize = kTestBlock,
                std::function<void(float)> progressObserver = {}) {
        // The observer is attached before start() so that no progress value is missed.
        auto view = makeView(blockSize);
        KWUploadRequestViewTestApi(*view).observeProgress(std::move(progressObserver));
        view->setFileArray(files);
        // Atomic because the worker sets it while the main loop reads it.
        std::atomic<bool> done{false};
        std::thread worker([&] {
            platform::Context::Scope app(app_->contextPtr()); // working for this test's app
            view->start();
            done = true;
            platform::MainQueue::async([] {}); // wakes the main loop to see it
        });
        const bool finished = app_->runUntil([&] { return done.load(); });
        // The worker is joined before the assertion, so a failure never leaves a running thread
        // behind.
        worker.join();
        // Drains the progress updates that start() posted just before it returned.
        app_->runLoop().runUntilIdle();
        ASSERT_TRUE(finished);
    }

    // true reads the file-count label, false the percentage label.
    std::string label(bool count) {
        auto overlay = view_->progressView();
        return count ? overlay->countLabel()->text() : overlay->progressLabel()->text();
    }

    std::unique_ptr<FakeFileService> service_;
    std::shared_ptr<KWUploadRequestView> view_;
};

// --- The table ----------------------------------------------------------------------------------------------

enum class Source { WithPath, InitFile, Data };
// StoredByUpload means the service stored these bytes under a new key; PreloadedKey, that the
// exist check returned a key it already held. DigestKey means a reply lacked a key, so the file's
// MD5 became the key. Failed means the key ends empty.
enum class Outcome { StoredByUpload, PreloadedKey, DigestKey, Failed };

// One fault at one step, applied to that step's next times requests; only Fault::Delay reads
// delaySeconds.
struct Injection {
    Step step;
    Fault fault;
    int times;
    double delaySeconds = 0;
};

// The last four fields are how many exist, init, block and merge requests the service must have
// seen.
struct UploadCase {
    const char* name;
    std::uint64_t size;
    std::vector<Injection> faults;
    bool preloaded;
    Outcome outcome;
    std::size_t exist, init, blocks, merge;
};

// Name the cases in test listings (otherwise printed as raw bytes).
void PrintTo(const UploadCase& c, std::ostream* os) {
    *os << c.name;
}

void PrintTo(Source source, std::ostream* os) {
    // Indexed by the enum's value, so the names must follow the order of Source.
    static const char* const names[] = {"WithPath", "InitFile", "Data"};
    *os << names[static_cast<int>(source)];
}

class UploadTableTest : public UploadTest, public ::testing::WithParamInterface<std::tuple<UploadCase, Source>> {};

TEST_P(UploadTableTest, LeavesTheRightKeyAfterTheRightRequests) {
    const auto& [c, source] = GetParam();
    const std::string bytes = pattern(c.size);
    const std::string md5 = platform::crypto::md5Hex(bytes);
    // Preloading makes the service hold these exact bytes under "PRELOADED", so the exist check
    // finds them by MD5.
    if (c.preloaded)
        service_->preload(md5, "PRELOADED");
    for (const auto& f : c.faults)
        service_->inject(f.step, f.fault, f.times, f.delaySeconds);

    std::shared_ptr<KWFileEntity> entity;
    switch (source) {
    case Source::WithPath:
        entity = KWFileEntity::initWithPath(writeFile("f.mp3", bytes));
        break;
    case Source::InitFile:
        entity = KWFileEntity::initFile(writeFile("f.mp3", bytes));
        break;
    case Source::Data:
        entity = std::make_shared<KWFileEntity>();
        entity->setFileData(bytes);
        break;
    }
    entity->setFileType("mp3");
    // A stale key shows that a failed upload clears the key rather than leaving an old one.
    entity->setFileKey("stale");
    upload({entity});

    EXPECT_EQ(service_->count(Step::Exist), c.exist);
    EXPECT_EQ(service_->count(Step::Init), c.init);
    EXPECT_EQ(service_->count(Step::Block), c.blocks);
    EXPECT_EQ(service_->count(Step::Merge), c.merge);
    EXPECT_TRUE(service_->rejections().empty()) << service_->rejections().front();
    switch (c.outcome) {
    case Outcome::StoredByUpload:
        ASSERT_FALSE(entity->fileKey().empty());
        // A key from an upload is the service's own, never the digest, which tells these cases
        // apart from DigestKey.
        EXPECT_NE(entity->fileKey(), md5);
        EXPECT_EQ(service_->storedFile(entity->fileKey()), bytes);
        // initWithPath leaves the size at 0, so for that source this shows that the upload reads
        // the size.
        EXPECT_EQ(entity->fileSize(), static_cast<std::int64_t>(c.size));
        break;
    case Outcome::PreloadedKey:
        EXPECT_EQ(entity->fileKey(), "PRELOADED");
        break;
    case Outcome::DigestKey:
        EXPECT_EQ(entity->fileKey(), md5);
        break;
    case Outcome::Failed:
        EXPECT_EQ(entity->fileKey(), "");
        // No caller lists a file that was refused or given up.
        EXPECT_EQ(KWFileEntity::filesList({entity},
                                          [](const KWFileEntity&) {
                                              return KWFileEntity::FilesMember{"n", "23"};
                                          }),
                  "[]");
        break;
    }
}

// Each step is tried at most six times: five faults then a pass make six requests, and six faults
// end that file with none of the later steps sent. An exist check whose reply is not JSON moves
// straight on to init, while an unknown status is tried again. An empty file needs no block but
// still has an init and a merge. In BlockFailsTwiceThenPasses, two blocks plus two failed tries
// make four block requests.
const UploadCase kUploadCases[] = {
    {"EmptyFile", 0, {}, false, Outcome::StoredByUpload, 1, 1, 0, 1},
    {"OneBlock", kTestBlock, {}, false, Outcome::StoredByUpload, 1, 1, 1, 1},
    {"OneByteOverABlock", kTestBlock + 1, {}, false, Outcome::StoredByUpload, 1, 1, 2, 1},
    {"ThreeBlocks", 2 * kTestBlock + 7, {}, false, Outcome::StoredByUpload, 1, 1, 3, 1},
    {"StoredAlready", 1000, {}, true, Outcome::PreloadedKey, 1, 0, 0, 0},
    {"StoredAlreadyWithoutKey", 1000, {{Step::Exist, Fault::OmitFileKey, 1}}, true, Outcome::DigestKey, 1, 0, 0, 0},
    {"StoredAlreadyWithNullKey", 1000, {{Step::Exist, Fault::NullFileKey, 1}}, true, Outcome::DigestKey, 1, 0, 0, 0},
    {"ExistCheckDroppedFiveTimes",
     1000,
     {{Step::Exist, Fault::DropConnection, 5}},
     false,
     Outcome::StoredByUpload,
     6,
     1,
     1,
     1},
    {"ExistCheckDroppedSixTimes", 1000, {{Step::Exist, Fault::DropConnection, 6}}, false, Outcome::Failed, 6, 0, 0, 0},
    {"ExistCheckUnknownStatus",
     1000,
     {{Step::Exist, Fault::UnknownStatus, 1}},
     false,
     Outcome::StoredByUpload,
     2,
     1,
     1,
     1},
    {"ExistCheckWithoutStatusGoesOn",
     1000,
     {{Step::Exist, Fault::NotJson, 1}},
     false,
     Outcome::StoredByUpload,
     1,
     1,
     1,
     1},
    {"InitWithoutStatusFiveTimes",
     1000,
     {{Step::Init, Fault::OmitStatus, 5}},
     false,
     Outcome::StoredByUpload,
     1,
     6,
     1,
     1},
    {"InitWithoutStatusSixTimes", 1000, {{Step::Init, Fault::OmitStatus, 6}}, false, Outcome::Failed, 1, 6, 0, 0},
    {"BlockFailsTwiceThenPasses",
     2 * kTestBlock,
     {{Step::Block, Fault::DropConnection, 2}},
     false,
     Outcome::StoredByUpload,
     1,
     1,
     4,
     1},
    {"BlockFailsSixTimes", 2 * kTestBlock, {{Step::Block, Fault::OmitStatus, 6}}, false, Outcome::Failed, 1, 1, 6, 0},
    {"MergeNotJsonSixTimes", 1000, {{Step::Merge, Fault::NotJson, 6}}, false, Outcome::Failed, 1, 1, 1, 6},
    {"MergeDroppedOnce", 1000, {{Step::Merge, Fault::DropConnection, 1}}, false, Outcome::StoredByUpload, 1, 1, 1, 2},
    {"MergeWithNullFileKey", 1000, {{Step::Merge, Fault::NullFileKey, 1}}, false, Outcome::DigestKey, 1, 1, 1, 1},
    {"SlowBlockReplyIsNoFailure",
     1000,
     {{Step::Block, Fault::Delay, 1, 0.05}},
     false,
     Outcome::StoredByUpload,
     1,
     1,
     1,
     1},
    {"MergeWithoutFileKey", 1000, {{Step::Merge, Fault::OmitFileKey, 1}}, false, Outcome::DigestKey, 1, 1, 1, 1},
    // "Status" 0, the number or the text, is the service's refusal: a failed try of that step.
    {"InitRefusedOnce", 1000, {{Step::Init, Fault::Refuse, 1}}, false, Outcome::StoredByUpload, 1, 2, 1, 1},
    {"InitRefusedSixTimes", 1000, {{Step::Init, Fault::RefuseText, 6}}, false, Outcome::Failed, 1, 6, 0, 0},
    {"BlockRefusedOnce",
     2 * kTestBlock,
     {{Step::Block, Fault::RefuseText, 1}},
     false,
     Outcome::StoredByUpload,
     1,
     1,
     3,
     1},
    {"BlockRefusedSixTimes", 2 * kTestBlock, {{Step::Block, Fault::Refuse, 6}}, false, Outcome::Failed, 1, 1, 6, 0},
    {"MergeRefusedOnce", 1000, {{Step::Merge, Fault::RefuseText, 1}}, false, Outcome::StoredByUpload, 1, 1, 1, 2},
    {"MergeRefusedSixTimes", 1000, {{Step::Merge, Fault::Refuse, 6}}, false, Outcome::Failed, 1, 1, 1, 6},
    // Any other "Status" is success, as the number 1 is.
    {"StatusAsTextAtEveryStep",
     2 * kTestBlock,
     {{Step::Init, Fault::StatusAsText, 1},
      {Step::Block, Fault::StatusAsText, 2},
      {Step::Merge, Fault::StatusAsText, 1}},
     false,
     Outcome::StoredByUpload,
     1,
     1,
     2,
     1},
    // The exist check reads "status" as an integer: the text "1" is stored, 0 in either form is needed.
    {"StoredAlreadyWithStatusAsText",
     1000,
     {{Step::Exist, Fault::StatusAsText, 1}},
     true,
     Outcome::PreloadedKey,
     1,
     0,
     0,
     0},
    {"ExistCheckTextZeroGoesOn",
     1000,
     {{Step::Exist, Fault::RefuseText, 1}},
     true,
     Outcome::StoredByUpload,
     1,
     1,
     1,
     1},
    {"ExistCheckZeroGoesOn", 1000, {{Step::Exist, Fault::Refuse, 1}}, true, Outcome::StoredByUpload, 1, 1, 1, 1},
};

// Names each instance after its case and its source, joined by an underscore, with the source
// printed by PrintTo.
std::string uploadCaseName(const ::testing::TestParamInfo<std::tuple<UploadCase, Source>>& info) {
    return std::string(std::get<0>(info.param).name) + "_" + ::testing::PrintToString(std::get<1>(info.param));
}

// Every case of the table runs with each of the three sources.
INSTANTIATE_TEST_SUITE_P(Files, UploadTableTest,
                         ::testing::Combine(::testing::ValuesIn(kUploadCases),
                                            ::testing::Values(Source::WithPath, Source::InitFile, Source::Data)),
                         uploadCaseName);

// --- What goes out ------------------------------------------------------------------------------------------

TEST_F(UploadTest, AnEmptyListSendsNothing) {
    // With no files nothing is sent, and the count label still reads "1/0".
    upload({});
    EXPECT_EQ(service_->server().requestCount(), 0u);
    EXPECT_EQ(label(true), "1/0");
}

TEST_F(UploadTest, RequestsCarrySignedPoliciesAsTheServiceExpects) {
    // 1'700'000'000.25 seconds is 1700000000250 milliseconds, the value each signed request must
    // carry as Time and its init policy as Expiration.
    clock().set(1'700'000'000.25);
    // Ten bytes past one block makes two blocks, the second of them ten bytes long.
    const std::string bytes = pattern(kTestBlock + 10);
    auto entity = KWFileEntity::initWithPath(writeFile("a.mp4", bytes));
    entity->setFileType("mp4");

    struct Sent {
        std::string url;
        double timeOut;
        bool persistent;
    };
    std::mutex mutex;
    std::vector<Sent> sent;
    auto view = makeView();
    // The observer may run on the upload thread, so the list is guarded by the mutex.
    KWUploadRequestViewTestApi(*view).observeRequests([&](const platform::FormRequest& r) {
        std::lock_guard lock(mutex);
        sent.push_back({r.url(), r.timeOutSeconds(), r.shouldAttemptPersistentConnection()});
    });
    view->setFileArray({entity});
    // No main loop is served here: only the requests and their order are read.
    std::thread worker([&] {
        platform::Context::Scope app(app_->contextPtr());
        view->start();
    });
    worker.join();

    const std::string md5 = platform::crypto::md5Hex(bytes);
    const std::string base = service_->base();
    ASSERT_EQ(sent.size(), 5u);
    // The exist check and init use a 10-second time-out without a persistent connection; block and
    // merge requests allow 600 seconds and ask for a persistent one.
    const Sent expected[] = {{base + "/Upload/ExistFile", 10, false},
                             {base + "/block/init", 10, false},
                             {base + "/block/bput", 600, true},
                             {base + "/block/bput", 600, true},
                             {base + "/block/mkfile", 600, true}};
    for (std::size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].url, expected[i].url);
        EXPECT_EQ(sent[i].timeOut, expected[i].timeOut) << sent[i].url;
        EXPECT_EQ(sent[i].persistent, expected[i].persistent) << sent[i].url;
    }

    const auto requests = service_->server().requests();
    ASSERT_EQ(requests.size(), 5u);
    // The exist check sends only the file's MD5, as "filekey", with no signature.
    EXPECT_EQ(requests[0].form, (FakeServer::Fields{{"filekey", md5}}));
    for (std::size_t i = 1; i < requests.size(); ++i) {
        const auto& r = requests[i];
        const std::string policy = r.field("Policy");
        // The signature is the MD5 hex of the policy text followed by the signing key.
        EXPECT_EQ(r.field("Signature"), platform::crypto::md5Hex(policy + kUploadViewSigningKey));
        EXPECT_EQ(r.field("Time"), "1700000000250");
        // The base64 policy must fit on a single line.
        EXPECT_EQ(policy.find('\n'), std::string::npos);
    }
    const std::vector<std::string> order = {"Policy", "Signature", "Time"};
    std::vector<std::string> initFields;
    for (const auto& [name, value] : requests[1].form)
        initFields.push_back(name);
    // Init fields go in the order Policy, Signature, Time.
    EXPECT_EQ(initFields, order);

    // FileSize is decimal text and FileBlocks is the block count as text, here 2.
    EXPECT_EQ(decodePolicy(requests[1].field("Policy")), (Json{{"Expiration", "1700000000250"},
                                                               {"FileSize", std::to_string(bytes.size())},
                                                               {"FileBlocks", "2"},
                                                               {"FileType", "mp4"},
                                                               {"FileHash", md5}}));
    // requests[3] is the second block, so its index is "1" and its hash covers only the bytes
    // after the first block.
    const Json block1 = decodePolicy(requests[3].field("Policy"));
    EXPECT_EQ(block1["BlockIndex"], "1");
    EXPECT_EQ(block1["BlockHash"], platform::crypto::md5Hex(bytes.substr(kTestBlock)));
    EXPECT_EQ(block1.size(), 4u); // Expiration, SaveToken, BlockIndex, BlockHash
    const auto* part = requests[3].part("FileData");
    ASSERT_NE(part, nullptr);
    // The multipart file name is the request time in milliseconds.
    EXPECT_EQ(part->fileName, "1700000000250");
    EXPECT_EQ(part->contentType, "application/octet-stream");
    EXPECT_EQ(part->content, bytes.substr(kTestBlock));
    const Json merge = decodePolicy(requests[4].field("Policy"));
    EXPECT_EQ(merge.size(), 2u);
    // Merge carries just two policy keys, and its SaveToken matches the one the blocks carried.
    EXPECT_EQ(merge["SaveToken"], block1["SaveToken"]);
    // The upload records the block count on the entity.
    EXPECT_EQ(entity->blockCount(), 2);
}

// The view takes the service, the signing key and the clock when it is made on the main thread; the upload
// thread works without any current app and still reaches the overlay of the app the view belongs to.
TEST_F(UploadTest, TheUploadThreadNeedsNoCurrentApp) {
    clock().set(1'700'000'000);
    const std::string bytes = pattern(kTestBlock + 1);
    auto entity = KWFileEntity::initWithPath(writeFile("a.mp3", bytes));
    entity->setFileType("mp3");
    auto view = makeView();
    std::vector<float> shown;
    KWUploadRequestViewTestApi(*view).observeProgress([&](float p) { shown.push_back(p); });
    view->setFileArray({entity});
    context().config().set("uploadSigningKey", "readTooLate00000"); // after the view was made: not used

    // The worker below enters no Scope, so no app is current on either thread while start() runs.
    context().resignCurrent();
    std::atomic<bool> done{false};
    std::thread worker([&] {
        view->start();
        done = true;
    });
    const bool finished = app_->runUntil([&] { return done.load(); });
    worker.join();
    app_->runLoop().runUntilIdle();
    // The test's app is made current again before the checks and the fixture's teardown.
    context().makeCurrent();

    ASSERT_TRUE(finished);
    EXPECT_EQ(service_->storedFile(entity->fileKey()), bytes);
    EXPECT_TRUE(service_->rejections().empty()) << service_->rejections().front();
    // The merge Time comes from the clock the view took when it was made: 1'700'000'000 seconds is
    // 1700000000000 milliseconds.
    EXPECT_EQ(service_->server().lastRequest("/block/mkfile")->field("Time"), "1700000000000");
    ASSERT_FALSE(shown.empty());
    // Progress still reached the observer and ended at 1.
    EXPECT_EQ(shown.back(), 1);
}

TEST_F(UploadTest, AStoredFileIsFoundByTheExistCheckNextTime) {
    const std::string bytes = pattern(kTestBlock + 3);
    auto first = KWFileEntity::initWithPath(writeFile("a.mp3", bytes));
    // The same bytes under a different name, so the second file has the same MD5 as the first.
    auto second = KWFileEntity::initWithPath(writeFile("copy.mp3", bytes));
    first->setFileType("mp3");
    second->setFileType("mp3");
    upload({first, second});
    ASSERT_FALSE(first->fileKey().empty());
    EXPECT_EQ(second->fileKey(), first->fileKey());
    // The second file stops at the exist check, so there is only one init and one stored file.
    EXPECT_EQ(service_->count(Step::Exist), 2u);
    EXPECT_EQ(service_->count(Step::Init), 1u);
    EXPECT_EQ(service_->storedCount(), 1u);
}

TEST_F(UploadTest, AFileThatCannotBeReadFailsAtOnceAndSendsNothing) {
    const auto folder = context().sandbox().documents();
    const std::string missing = (folder / "missing.mp3").string();
    // A missing path, a folder, an http address, a file address on another host, an empty path,
    // and an entity with neither path nor data. None of them can be read, so none sends even the
    // exist check.
    std::vector<std::shared_ptr<KWFileEntity>> entities = {
        KWFileEntity::initWithPath(missing),
        KWFileEntity::initWithPath(folder.string()), // a folder
        KWFileEntity::initFile(service_->base() + "/some/remote.jpg"),
        KWFileEntity::initFile("file://elsewhere/etc/hostname"),
        KWFileEntity::initWithPath(""),
        std::make_shared<KWFileEntity>(),
    };
    upload(entities);
    EXPECT_EQ(service_->server().requestCount(), 0u);
    for (const auto& e : entities)
        EXPECT_EQ(e->fileKey(), "");
}

// Neither a FIFO nor a device nor a folder is read: each fails at once. The upload runs in a child process
// under an alarm, so an uploader that blocks in open() on the FIFO or hashes /dev/zero for ever fails the
// test instead of hanging it.
TEST_F(UploadTest, APathThatIsNotARegularFileFailsAtOnceAndSendsNothing) {
    // The threadsafe style starts the death-test body in a freshly executed child, which suits the
    // threads that the upload and the fake service use.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto fifo = context().sandbox().documents() / "pipe.mp3";
    // A named pipe with no writer, so opening it for reading would wait for one.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A FIFO, a device that never ends and a folder; each is given to both initWithPath and
    // initFile.
    const std::vector<std::string> paths = {fifo.string(), "/dev/zero", context().sandbox().documents().string()};
    // Inside the child, alarm(20) kills the process if the upload hangs, so the exit code is then
    // not 0. The child calls TearDown itself because std::_Exit runs no destructors. The printed
    // line is what the matcher compares, so a failure shows both values.
    EXPECT_EXIT(
        {
            ::alarm(20);
            std::vector<std::shared_ptr<KWFileEntity>> entities;
            for (const auto& path : paths) {
                entities.push_back(KWFileEntity::initWithPath(path));
                entities.push_back(KWFileEntity::initFile(path));
            }
            for (auto& e : entities) {
                e->setFileType("mp3");
                e->setFileKey("stale");
            }
            upload(entities);
            bool failed = true;
            for (const auto& e : entities)
                failed = failed && e->fileKey().empty();
            const std::size_t sent = service_->server().requestCount();
            std::fprintf(stderr, "keys empty: %d, requests sent: %zu\n", failed ? 1 : 0, sent);
            TearDown();
            std::_Exit(failed && sent == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "keys empty: 1, requests sent: 0");
}

TEST_F(UploadTest, AFailedFileDoesNotStopTheNextAndTheCountShowsFilesThatReachedInit) {
    const std::string stored = pattern(500, 1);
    // Preloaded, so old.mp3 stops at the exist check with the key "OLD".
    service_->preload(platform::crypto::md5Hex(stored), "OLD");
    // Three blocks of fresh bytes for the one file that does reach init.
    const std::string fresh = pattern(3 * kTestBlock, 2);
    std::vector<std::shared_ptr<KWFileEntity>> entities = {
        KWFileEntity::initWithPath((context().sandbox().documents() / "gone.mp3").string()),
        KWFileEntity::initWithPath(writeFile("new.mp3", fresh)),
        KWFileEntity::initWithPath(writeFile("old.mp3", stored)),
    };
    for (auto& e : entities)
        e->setFileType("mp3");
    auto view = makeView();
    view->setFileArray(entities);
    // Before the upload, the label reads 1 of 3 files.
    EXPECT_EQ(label(true), "1/3");
    upload(entities);
    EXPECT_EQ(entities[0]->fileKey(), "");
    EXPECT_EQ(service_->storedFile(entities[1]->fileKey()), fresh);
    EXPECT_EQ(entities[2]->fileKey(), "OLD");
    // Only new.mp3 reached init, which moved the count from 1/3 to 2/3. The missing file failed
    // before that step, and the held file stopped at the exist check.
    EXPECT_EQ(label(true), "2/3"); // the stored file does not move the count
    // The percentage ends at 100% even though one file failed.
    EXPECT_EQ(label(false), "100%");
}

TEST_F(UploadTest, PngIsAnnouncedAsJpgOnlyWhenItIsSent) {
    const std::string fresh = pattern(100, 3), held = pattern(100, 4);
    service_->preload(platform::crypto::md5Hex(held), "HELD");
    // sent has fresh bytes and goes through init; kept is already held by the service and stops at
    // the exist check.
    auto sent = KWFileEntity::initWithPath(writeFile("a.png", fresh));
    auto kept = KWFileEntity::initWithPath(writeFile("b.png", held));
    sent->setFileType("png");
    kept->setFileType("png");
    upload({sent, kept});
    // A png sent through init is announced as "jpg", and the entity's type changes to match; a
    // held png keeps "png".
    EXPECT_EQ(decodePolicy(service_->server().lastRequest("/block/init")->field("Policy"))["FileType"], "jpg");
    EXPECT_EQ(sent->fileType(), "jpg");
    EXPECT_EQ(kept->fileType(), "png");

    // filesList reports each entity's current type as its extension; the size of a path-made
    // entity is the 100 bytes read during the upload.
    const auto files = Json::parse(KWFileEntity::filesList({sent, kept}, [](const KWFileEntity& e) {
        return KWFileEntity::FilesMember{"n", KWFileEntity::fileTypeCode(e.fileType())};
    }));
    EXPECT_EQ(files[0]["fileextension"], "jpg");
    EXPECT_EQ(files[1]["fileextension"], "png");
    EXPECT_EQ(files[0]["filesize"], "100");
}

TEST_F(UploadTest, TheServiceRefusesAWrongSigningKey) {
    // The app signs with a key the service does not accept, so every init is refused as "bad
    // signature", six times, and no block goes out.
    context().config().set("uploadSigningKey", "notTheServiceKey");
    auto entity = KWFileEntity::initWithPath(writeFile("a.mp3", pattern(10)));
    entity->setFileType("mp3");
    upload({entity});
    EXPECT_EQ(entity->fileKey(), "");
    EXPECT_EQ(service_->count(Step::Init), 6u);
    EXPECT_EQ(service_->count(Step::Block), 0u);
    ASSERT_EQ(service_->rejections().size(), 6u);
    EXPECT_EQ(service_->rejections().front(), "bad signature");
}

TEST_F(UploadTest, BlocksGoOnlyToAnHttpHost) {
    // For each host set on the fake service that is not an http address, init is tried six times
    // and no block is sent.
    for (const char* host : {"ftp://127.0.0.1:21", "file:///tmp", "", "javascript:alert(1)"}) {
        SCOPED_TRACE(host);
        service_->setHost(host);
        service_->server().clearRequests();
        auto entity = KWFileEntity::initWithPath(writeFile("a.mp3", pattern(10)));
        entity->setFileType("mp3");
        upload({entity});
        EXPECT_EQ(entity->fileKey(), "");
        EXPECT_EQ(service_->server().requestCount("/block/init"), 6u);
        EXPECT_EQ(service_->server().requestCount("/block/bput"), 0u);
    }
    // Setting the host back to the service's own base lets the same upload through.
    service_->setHost(service_->base());
    auto entity = KWFileEntity::initWithPath(writeFile("a.mp3", pattern(10)));
    entity->setFileType("mp3");
    upload({entity});
    EXPECT_FALSE(entity->fileKey().empty());
}

TEST_F(UploadTest, TheSigningKeyNeverReachesTheConsole) {
    // The first file uses up the six dropped exist checks and the second file the six dropped
    // inits, so both kinds of failure are logged.
    service_->inject(Step::Exist, Fault::DropConnection, 6);
    service_->inject(Step::Init, Fault::DropConnection, 6);
    auto a = KWFileEntity::initWithPath(writeFile("a.mp3", pattern(10, 1)));
    auto b = KWFileEntity::initWithPath(writeFile("b.mp3", pattern(10, 2)));
    auto c = KWFileEntity::initWithPath(writeFile("c.mp3", pattern(10, 3)));
    testing::internal::CaptureStderr();
    upload({a, b, c});
    const std::string console = testing::internal::GetCapturedStderr();
    EXPECT_NE(console, ""); // the failures were logged
    // The logged failures must not contain the signing key.
    EXPECT_EQ(console.find(kUploadViewSigningKey), std::string::npos);
}

TEST_F(UploadTest, TheRealBlockSizeCutsTenMebibytesAndOneByteIntoTwoBlocks) {
    const std::uint64_t size = KWUploadRequestView::kBlockSize + 1;
    // A service with its default block size replaces the small-block one for this test.
    service_ = std::make_unique<FakeFileService>(kUploadViewSigningKey); // the real block size
    context().config().set("fileServiceBase", service_->base());
    const auto file = context().sandbox().documents() / "big.mp4";
    {
        // The file ends up exactly kBlockSize + 1 bytes long.
        std::ofstream out(file, std::ios::binary); // zeros, then one byte
        out.seekp(static_cast<std::streamoff>(size - 1));
        out.put('\x5a');
    }
    auto entity = KWFileEntity::initWithPath(file.string());
    entity->setFileType("mp4");
    upload({entity}, KWUploadRequestView::kBlockSize);
    ASSERT_FALSE(entity->fileKey().empty()) << (service_->rejections().empty() ? "" : service_->rejections()[0]);
    // kBlockSize + 1 bytes splits into one full block and one single-byte block.
    EXPECT_EQ(entity->blockCount(), 2);
    const auto blocks = service_->server().requests("/block/bput");
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].part("FileData")->content.size(), KWUploadRequestView::kBlockSize);
    EXPECT_EQ(blocks[1].part("FileData")->content, "\x5a");
    // The stored file's digest matches the source file's, so the two blocks were joined in order.
    EXPECT_EQ(platform::crypto::md5HexOfFile(*service_->storedPath(entity->fileKey())),
              platform::crypto::md5HexOfFile(file));
}

// --- Block arithmetic and reads ----------------------------------------------------------------------------

TEST(UploadBlocks, CountsAndRangesHoldBeyondFourGibibytes) {
    // B is the real block size of ten mebibytes. 4 GiB is 4096 MiB: 409 full blocks plus one of 6
    // MiB, so 410. 5 GiB plus 3 bytes is 512 full blocks plus one of 3 bytes, so 513.
    constexpr std::uint64_t B = KWUploadRequestView::kBlockSize;
    struct Case {
        std::uint64_t size;
        std::int32_t count;
    } counts[] = {{0, 0},
                  {1, 1},
                  {B - 1, 1},
                  {B, 1},
                  {B + 1, 2},
                  {4ull << 30, 410},
                  {(4ull << 30) + 1, 410},
                  {(5ull << 30) + 3, 513},
                  {410 * B, 410},
                  {410 * B + 1, 411}};
    // blockCountFor rounds up, and gives 0 for an empty file.
    for (const auto& c : counts)
        EXPECT_EQ(KWUploadRequestView::blockCountFor(c.size), c.count) << c.size;

    // The offset is the index times B, and the length is the rest of the file, capped at B. Block
    // 409 starts at 4090 MiB and runs 6 MiB. Block 512 starts at 5 GiB, which needs more than 32
    // bits. An index past the end keeps its offset with length 0.
    struct RangeCase {
        std::int32_t index;
        std::uint64_t size;
        std::uint64_t offset, length;
    } ranges[] = {
        {0, B + 1, 0, B},
        {1, B + 1, B, 1},
        {409, 4ull << 30, 409 * B, (4ull << 30) - 409 * B}, // the block that crosses 4 GiB
        {512, (5ull << 30) + 3, 512 * B, 3},                // offset 5 GiB, past 32 bits
        {2, B + 1, 2 * B, 0},
    };
    for (const auto& r : ranges) {
        const auto got = KWUploadRequestView::blockRange(r.index, r.size);
        EXPECT_EQ(got.offset, r.offset) << r.index;
        EXPECT_EQ(got.length, r.length) << r.index;
    }
}

TEST(UploadBlocks, ReadsABlockPastFourGibibytesOfASparseFile) {
    TempDir dir; // removed with the file, however the test ends
    const std::string name = (dir / "sparse").string();
    // The offset is beyond 32 bits, and the seek leaves a hole of zeros before it.
    const std::uint64_t offset = (4ull << 30) + 5;
    {
        std::fstream out(name, std::ios::out | std::ios::binary);
        out.seekp(static_cast<std::streamoff>(offset));
        out.write("block", 5);
    }
    // MD5FromPath hands back the raw bytes of the range.
    EXPECT_EQ(KWUploadRequestView::MD5FromPath(name, offset, 100), "block"); // stops at the end
    // The two bytes taken from the hole read as zeros before the written text.
    EXPECT_EQ(KWUploadRequestView::MD5FromPath(name, offset - 2, 4), std::string("\0\0bl", 4));
    // A range that starts past the end gives an empty result, and a missing file gives no result
    // at all.
    EXPECT_EQ(KWUploadRequestView::MD5FromPath(name, offset + 100, 10), "");
    EXPECT_FALSE(KWUploadRequestView::MD5FromPath(name + ".missing", 0, 1));
}

TEST(UploadDigests, HexDigestsOfTextsDataAndFiles) {
    EXPECT_EQ(KWUploadRequestView::md5(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(KWUploadRequestView::md5("上传"), platform::crypto::md5Hex("\xe4\xb8\x8a\xe4\xbc\xa0"));
    // The data is hashed with its embedded NUL included, not cut short at it.
    EXPECT_EQ(KWUploadRequestView::getMD5SelfData(std::string("a\0b", 3)),
              platform::crypto::md5Hex(std::string("a\0b", 3)));
    // An empty path, a missing file and a folder each give no digest.
    EXPECT_FALSE(KWUploadRequestView::getFileMD5WithPath(""));
    EXPECT_FALSE(KWUploadRequestView::getFileMD5WithPath("/no/such/file"));
    EXPECT_FALSE(KWUploadRequestView::getFileMD5WithPath("/tmp")); // a folder
}

// --- The overlay --------------------------------------------------------------------------------------------

TEST_F(UploadTest, TheOverlayIsACentredGreenCircleWithThreeLabels) {
    auto view = makeView();
    auto overlay = view->progressView();
    EXPECT_EQ(overlay->superview(), view);
    // (320 − 160) / 2 = 80 across and (568 − 160) / 2 = 204 down centre the 160-point overlay in
    // the view.
    EXPECT_EQ(overlay->frame(), platform::Rect(80, 204, 160, 160));
    // A corner radius of half the side, with clipping on, turns the square into a circle.
    EXPECT_EQ(overlay->layer().cornerRadius, 80);
    EXPECT_TRUE(overlay->clipsToBounds());
    EXPECT_EQ(overlay->backgroundColor(), platform::Color::rgba(127 / 255.0, 1, 0, 1));
    // The view covers the screen beneath it and takes that screen's touches.
    EXPECT_TRUE(view->blocksTouchesBeneath());

    const auto labels = overlay->descendantsOfType<platform::Label>();
    ASSERT_EQ(labels.size(), 3u);
    // The status text, the percentage and the count, stacked in that order.
    struct Expected {
        const char* text;
        platform::Rect frame;
        double fontSize;
    } expected[] = {{"上传中...", {0, 20, 160, 30}, 18}, {"0%", {0, 50, 160, 60}, 32}, {"1/1", {0, 110, 160, 30}, 18}};
    for (std::size_t i = 0; i < labels.size(); ++i) {
        EXPECT_EQ(labels[i]->text(), expected[i].text);
        EXPECT_EQ(labels[i]->frame(), expected[i].frame);
        EXPECT_EQ(labels[i]->font(), platform::Font::system(expected[i].fontSize));
        EXPECT_EQ(labels[i]->textColor(), platform::Color::white());
        EXPECT_EQ(labels[i]->textAlignment(), platform::TextAlignment::Center);
    }
    EXPECT_EQ(overlay->progressLabel(), labels[1]);
    EXPECT_EQ(overlay->countLabel(), labels[2]);

    // Made again on first use once it was taken away.
    overlay->removeFromSuperview();
    overlay.reset();
    // progressView() makes a new overlay when the old one is gone and adds it to the view, which
    // then holds just that one subview.
    auto again = view->progressView();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->superview(), view);
    EXPECT_EQ(view->subviews().size(), 1u);
}

TEST_F(UploadTest, WhileShownItTakesTheTouchesOfTheScreenBeneath) {
    auto screen = std::make_shared<platform::View>(platform::Rect(0, 0, 320, 568));
    auto button = platform::Button::withType(platform::ButtonType::Custom);
    button->setFrame(platform::Rect(10, 10, 100, 40));
    int taps = 0;
    button->addAction(platform::ControlEvent::TouchUpInside, [&](platform::Control&) { ++taps; });
    screen->addSubview(button);
    EXPECT_TRUE(button->simulateTap());

    auto view = makeView();
    screen->addSubview(view);
    // While the upload view lies over the screen, a tap on the button beneath does not reach the
    // button.
    EXPECT_FALSE(button->simulateTap());
    view->removeFromSuperview(); // as the screen does when start() has returned
    EXPECT_TRUE(button->simulateTap());
    EXPECT_EQ(taps, 2);
}

TEST_F(UploadTest, TheOverlayFollowsTheBytesWithinEachBlock) {
    // Blocks of several of libcurl's 64 KiB upload buffers, so that each reports progress on its way.
    constexpr std::uint64_t block = 4 * kTestBlock;
    // The service is rebuilt with 256 KiB blocks, the size this upload also uses.
    service_ = std::make_unique<FakeFileService>(kUploadViewSigningKey, block);
    context().config().set("fileServiceBase", service_->base());
    for (const Source source : {Source::WithPath, Source::Data}) {
        SCOPED_TRACE(testing::PrintToString(source));
        // Seeding from the source gives each round different bytes, so the second round is not
        // found already stored.
        const std::string bytes = pattern(2 * block, static_cast<unsigned>(source)); // not stored yet
        std::shared_ptr<KWFileEntity> entity;
        if (source == Source::Data) {
            entity = std::make_shared<KWFileEntity>();
            entity->setFileData(bytes);
        } else {
            entity = KWFileEntity::initWithPath(writeFile("p.mp4", bytes));
        }
        entity->setFileType("mp4");
        std::vector<float> shown;
        bool offMain = false;
        upload({entity}, block, [&](float progress) {
            // Every progress value must reach the observer on the main thread.
            offMain |= !app_->runLoop().isMainThread();
            shown.push_back(progress);
        });
        ASSERT_FALSE(entity->fileKey().empty());
        EXPECT_FALSE(offMain);
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.front(), 0);
        EXPECT_EQ(shown.back(), 1);
        // The values rise from 0 to 1 without ever going back.
        EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
        const auto within = [&](float low, float high) {
            return std::any_of(shown.begin(), shown.end(), [&](float p) { return p > low && p < high; });
        };
        // With two equal blocks, a value strictly between 0 and 0.5 comes while the first block is
        // on its way, and one between 0.5 and 1 during the second.
        EXPECT_TRUE(within(0, 0.5f)) << "nothing shown while the first block was on its way";
        EXPECT_TRUE(within(0.5f, 1)) << "nothing shown while the second block was on its way";
        EXPECT_EQ(label(false), "100%");
    }
}

TEST_F(UploadTest, ProgressShowsWholePercentagesOnTheMainQueue) {
    // Values are rounded to a whole percent, so 0.004 shows 0% and 0.996 shows 100%; anything
    // above 1 is held at 100%.
    struct Case {
        float value;
        const char* text;
    } cases[] = {{0, "0%"}, {0.004f, "0%"}, {0.5f, "50%"}, {0.996f, "100%"}, {1, "100%"}, {1.02f, "100%"}};
    auto overlay = makeView()->progressView();
    for (const auto& c : cases) {
        EXPECT_EQ(KWUploadProgressView::percentText(c.value), c.text) << c.value;
        // setProgress is called from another thread with the app in scope, and the label changes
        // only once the main loop has run the update.
        std::thread([&] {
            platform::Context::Scope app(app_->contextPtr());
            overlay->setProgress(c.value);
        }).join();
        app_->runLoop().runUntilIdle();
        EXPECT_EQ(overlay->progressLabel()->text(), c.text);
    }
}

} // namespace
