#pragma once

#include "tests/support/FakeServer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// A corpus of bad replies for any endpoint, so a screen can run all of them in one TEST_P:
//
//     INSTANTIATE_TEST_SUITE_P(Bad, MyScreenTest, ::testing::ValuesIn(badReplies()), badReplyName);
//     ... installBadReply(fake, "/v2/GetList", GetParam());
//
// Each case says what it is, so a test can state the outcome it expects:
//  - transport: the request fails (dropped connection, time-out, a body that expands past the limit, a body
//    that drips past the whole-transfer limit, a redirect out of http and https);
//  - notJson: the body does not parse as JSON (nested past the reader's depth included);
//  - nonObject: JSON, but not an object;
//  - badObject: a JSON object whose members are missing, null or of the wrong type.
struct BadReply {
    enum class Kind { Transport, NotJson, NonObject, BadObject };

    std::string name;
    Kind kind;
    FakeServer::Reply reply;
    // The case takes real time: the server waits this long before answering. Run it only with a request
    // time-out below it (see kBadReplyTimeOutSeconds).
    bool needsShortTimeOut = false;
    // The case takes real time: its body drips for longer than kBadReplyTransferLimitSeconds, which
    // installBadReply() makes the current app's whole-transfer limit.
    bool needsShortTransferLimit = false;
};

// What the expanding case's body grows to once decoded: past any reply a test app accepts
// (TestApp::kMaxReplyBytes).
inline constexpr std::uint64_t kBadReplyExpandedBytes = std::uint64_t{10} << 20;

// The server-side wait of the time-out case, and a request time-out that expires well before it on any
// machine: the reply never comes first, however slowly the test runs.
inline constexpr double kBadReplyDelaySeconds = 60.0;
inline constexpr double kBadReplyTimeOutSeconds = 1.0;
// The drip case sends a byte every half second for 15 seconds: never idle, ended only by the whole-transfer
// limit, which it takes as this.
inline constexpr double kBadReplyDripIntervalSeconds = 0.5;
inline constexpr double kBadReplyTransferLimitSeconds = 1.0;

// A zlib stream, to be sent as "Content-Encoding: deflate", of `text` followed by `padding` blanks (about
// 1 byte on the wire for every 160 it expands to).
std::string deflatedWithBlanks(std::string_view text, std::uint64_t padding);

// An XML plist of `depth` arrays nested in one another: a damaged stored file.
std::string nestedPlist(int depth);
// `text`, `times` over.
std::string repeated(std::string_view text, int times);
// An XML dictionary holding `more` and then `keys` keys, each holding true.
std::string xmlDictOfKeys(int keys, std::string_view more = {});
// The same as a binary plist (`depth` of at least 1).
std::string nestedBinaryPlist(int depth);
// A binary plist of these objects, each given whole (its marker byte and what follows), the first the top
// one; references inside them are `kBinaryRefSize` bytes, big-endian.
constexpr unsigned kBinaryRefSize = 2;
std::string binaryPlist(const std::vector<std::string>& objects);
// A binary plist of `count` objects (at least 2) in 4 + `padding` bytes: the top one an array holding
// object 1, and every other offset naming one `true` after it, followed by `padding` zero bytes that
// nothing references.
std::string binaryPlistOfAliases(std::uint64_t count, std::uint64_t padding);
// A binary plist {key: ["", "", ...]} of `count` empty texts, each an object of its own as the app's writer
// lays them out (9 bytes a text with its offset and reference): a reply of many small values.
std::string binaryPlistOfEmptyTexts(std::string_view key, std::uint64_t count);
// Writes a binary plist of `bytes` bytes, most of them a hole that takes no room on the disk: one object,
// then an offset table of zeros (one byte each) that fills the file, and a trailer claiming that many objects.
void writeSparseBinaryPlist(const std::filesystem::path& file, std::uint64_t bytes);

// Every case; without the cases that take real time (the time-out and the drip) when `includeTimeOut` is
// false (for requests whose time-out cannot be shortened).
std::vector<BadReply> badReplies(bool includeTimeOut = true);

// Answers every request to `path` with the case; for the drip case, also lowers the current app's
// whole-transfer limit (Context::setMaxTransferSeconds) to kBadReplyTransferLimitSeconds.
void installBadReply(FakeServer& server, const std::string& path, const BadReply& bad);

// For INSTANTIATE_TEST_SUITE_P: the case's name as the test's name.
std::string badReplyName(const ::testing::TestParamInfo<BadReply>& info);
void PrintTo(const BadReply& bad, std::ostream* out);
