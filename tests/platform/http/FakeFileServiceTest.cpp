/*
 * Checks the fake block-upload service that the uploader is tested against. An init call announces
 * the size, block count and digest and returns a SaveToken; bput calls send blocks by index, and
 * mkfile merges them into a file stored under a FileKey. Each request carries a base64 JSON policy
 * signed by the MD5 of the policy text followed by the key, sent as form fields; the fixture
 * builds that form with FormRequest and reads the reply as a JSON object. A refused request comes
 * back without a Status member, and the service's rejections() list keeps each reason, which the
 * tests compare with the last one. The service lives for the whole fixture, so each case starts
 * its own upload with init.
 */
#include "tests/support/FakeFileService.h"

#include "platform/core/Crypto.h"
#include "platform/http/FormRequest.h"
#include "tests/platform/http/HttpFixture.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace platform {
namespace {

using Step = FakeFileService::Step;

// Block size given to the service; with the 20-byte content it makes three blocks, the last of
// them short.
constexpr std::uint64_t kBlock = 8;
const std::string kKey = "serviceKey0";
const std::string kContent = "0123456789abcdefghij"; // blocks of 8, 8 and 4 bytes

// Talks to the service the way the uploader does, one request at a time, so that each check is visible.
class FakeFileServiceTest : public HttpFixture {
protected:
    // Holds every upload, stored file and rejection for the life of the fixture.
    FakeFileService service{kKey, kBlock};

    // The index-th block of kContent; substr clips the last one, so block(2) is the four bytes
    // "ghij".
    static std::string block(std::size_t index) { return kContent.substr(index * kBlock, kBlock); }

    // The key defaults to kKey and can be changed to produce a bad signature. A reply that is not
    // a JSON object becomes an empty object, so callers can test contains("Status") on any reply.
    Json send(const std::string& path, const Json& policy, const std::string& key = kKey,
              const std::optional<std::string>& fileData = std::nullopt) {
        auto request = FormRequest::create(service.base() + path);
        const std::string text = crypto::base64Encode(policy.dump());
        request->setPostValue("Policy", text);
        // The signature covers the encoded policy text, not the JSON, followed by the key.
        request->setPostValue("Signature", crypto::md5Hex(text + key));
        request->setPostValue("Time", "1700000000000");
        // The file part is added after the policy fields, which is the order the service needs
        // (see the last test).
        if (fileData)
            request->addData("FileData", *fileData, "1700000000000");
        request->startAsynchronous();
        EXPECT_TRUE(waitFor(request));
        return json::parseObject(request->responseString()).value_or(Json::object());
    }

    // FileBlocks is fixed at 3 to match kContent; hash may be set to another digest so that the
    // merge fails. Gives "" when the reply has no SaveToken.
    std::string init(const std::string& hash = crypto::md5Hex(kContent)) {
        const Json reply = send("/block/init", {{"Expiration", "1"},
                                                {"FileSize", std::to_string(kContent.size())},
                                                {"FileBlocks", "3"},
                                                {"FileType", "mp3"},
                                                {"FileHash", hash}});
        return json::text(reply, "SaveToken");
    }

    // When hashOf is given, BlockHash is computed from it instead of from bytes, so a hash can be
    // made that does not match the bytes sent.
    Json put(const std::string& token, const std::string& index, const std::string& bytes,
             const std::string& hashOf = {}) {
        return send("/block/bput",
                    {{"Expiration", "1"},
                     {"SaveToken", token},
                     {"BlockIndex", index},
                     {"BlockHash", crypto::md5Hex(hashOf.empty() ? bytes : hashOf)}},
                    kKey, bytes);
    }

    Json merge(const std::string& token) { return send("/block/mkfile", {{"Expiration", "1"}, {"SaveToken", token}}); }

    // Empty when nothing has been rejected yet.
    std::string lastRejection() const {
        const auto all = service.rejections();
        return all.empty() ? "" : all.back();
    }
};

TEST_F(FakeFileServiceTest, BlocksInAnyOrderAndSentAgainMakeTheWholeFile) {
    // Out of order, and with blocks sent twice as in {0, 1, 0, 2, 1}: each send is accepted and
    // the merge still gives the whole file.
    const std::vector<std::vector<int>> orders = {{0, 1, 2}, {2, 0, 1}, {0, 1, 0, 2, 1}};
    for (const auto& order : orders) {
        SCOPED_TRACE(::testing::PrintToString(order));
        const std::string token = init();
        ASSERT_NE(token, "");
        for (const int i : order)
            EXPECT_EQ(put(token, std::to_string(i), block(i)), Json({{"Status", 1}}));
        const Json reply = merge(token);
        EXPECT_EQ(reply["Status"], 1);
        EXPECT_EQ(service.storedFile(json::text(reply, "FileKey")), kContent);
    }
    // None of the three uploads had a single request refused.
    EXPECT_EQ(service.rejections(), std::vector<std::string>{});
}

TEST_F(FakeFileServiceTest, ABlockThatDoesNotCheckOutIsRefusedAndCountsAsMissing) {
    struct Case {
        const char* name;
        std::string index, bytes, hashOf, key, why;
        bool placed; // its bytes went to the block's place in the file
    } cases[] = {
        {"other bytes than hashed", "0", block(0), "01234567x", kKey, "BlockHash does not match the block", true},
        {"one byte short", "0", "0123456", "", kKey, "block 0 has the wrong length", true},
        {"one byte long", "0", "012345678", "", kKey, "block 0 has the wrong length", true},
        {"last block one byte long", "2", "ghijk", "", kKey, "block 2 has the wrong length", true},
        {"empty", "1", "", "", kKey, "block 1 has the wrong length", true},
        {"index past the last block", "3", "xxxx", "", kKey, "BlockIndex out of range", false},
        {"not a number", "one", block(0), "", kKey, "no BlockIndex", false},
        {"signed with another key", "0", block(0), "", "otherKey", "bad signature", false},
    };
    // Each case first sends all three good blocks, so whatever makes the merge fail afterwards can
    // only come from the bad request.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string token = init();
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(put(token, std::to_string(i), block(i)), Json({{"Status", 1}}));
        const Json reply = send("/block/bput",
                                {{"Expiration", "1"},
                                 {"SaveToken", token},
                                 {"BlockIndex", c.index},
                                 {"BlockHash", crypto::md5Hex(c.hashOf.empty() ? c.bytes : c.hashOf)}},
                                c.key, c.bytes);
        // The refusal is a reply without Status, and its reason must match the service's wording
        // exactly.
        EXPECT_FALSE(reply.contains("Status"));
        EXPECT_EQ(lastRejection(), c.why);
        // A refused block that had its place written over no longer counts; sent again, it does.
        if (c.placed) {
            EXPECT_FALSE(merge(token).contains("Status"));
            EXPECT_EQ(lastRejection(), "blocks are missing");
            // Only placed cases reach this line, and each of them has a numeric index, so stoul
            // turns it back into the block to send again.
            ASSERT_EQ(put(token, c.index, block(std::stoul(c.index))), Json({{"Status", 1}}));
        }
        // Cases that were not placed (out of range, no index, bad signature) left the stored
        // blocks as they were, so the three earlier blocks merge at once.
        const Json merged = merge(token);
        EXPECT_EQ(merged["Status"], 1);
        EXPECT_EQ(service.storedFile(json::text(merged, "FileKey")), kContent);
    }
}

TEST_F(FakeFileServiceTest, BlocksOfAnUnknownUploadAreRefused) {
    // A token that no init gave is refused before any block is kept.
    EXPECT_FALSE(put("T99-nothing", "0", block(0)).contains("Status"));
    EXPECT_EQ(lastRejection(), "unknown SaveToken");
}

TEST_F(FakeFileServiceTest, AFileThatDoesNotMatchItsAnnouncedDigestIsNotStored) {
    // The blocks are right but the announced digest is of other content, so only the merge can
    // find the mismatch.
    const std::string token = init(crypto::md5Hex("something else"));
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(put(token, std::to_string(i), block(i)), Json({{"Status", 1}}));
    EXPECT_FALSE(merge(token).contains("Status"));
    EXPECT_EQ(lastRejection(), "the merged file does not match FileSize and FileHash");
    // A refused merge stores nothing under any FileKey.
    EXPECT_EQ(service.storedCount(), 0u);
}

// libcurl write callback that takes the reply body and drops it; giving back size * count tells
// libcurl all of it was taken.
std::size_t discard(char*, std::size_t size, std::size_t count, void*) {
    return size * count;
}

TEST_F(FakeFileServiceTest, ABlockSentBeforeItsPolicyIsRefused) {
    const std::string token = init();
    // The same policy a good bput for block 0 would carry; only the order of the parts differs.
    const std::string text = crypto::base64Encode(
        Json({{"Expiration", "1"}, {"SaveToken", token}, {"BlockIndex", "0"}, {"BlockHash", crypto::md5Hex(block(0))}})
            .dump());
    // The file part first: where its bytes belong is not known while they arrive.
    const auto part = [](const std::string& name, const std::string& value, const char* file) {
        // Builds one multipart part by hand. A file name adds the filename attribute and an
        // octet-stream content type. FormRequest puts fields before file parts, so this body is
        // written out and posted with libcurl directly.
        return "--XyZ\r\nContent-Disposition: form-data; name=\"" + name + "\"" +
               (file ? std::string("; filename=\"") + file + "\"\r\nContent-Type: application/octet-stream" : "") +
               "\r\n\r\n" + value + "\r\n";
    };
    // FileData leads, then Policy, Signature and Time, closed by the final boundary.
    const std::string body = part("FileData", block(0), "b") + part("Policy", text, nullptr) +
                             part("Signature", crypto::md5Hex(text + kKey), nullptr) +
                             part("Time", "1700000000000", nullptr) + "--XyZ--\r\n";
    CURL* easy = curl_easy_init();
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: multipart/form-data; boundary=XyZ");
    const std::string address = service.base() + "/block/bput";
    curl_easy_setopt(easy, CURLOPT_URL, address.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    // The body goes with an explicit size, so libcurl sends exactly these bytes and does not
    // measure them as a C string.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &discard);
    EXPECT_EQ(curl_easy_perform(easy), CURLE_OK);
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(easy);
    // The service answers 400 for a part order it cannot use.
    EXPECT_EQ(status, 400);
    EXPECT_EQ(lastRejection(), "FileData came before the policy");
    // The refused request still counts once as a Block step.
    EXPECT_EQ(service.count(Step::Block), 1u);
}

} // namespace
} // namespace platform
