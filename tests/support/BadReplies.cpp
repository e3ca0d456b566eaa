/*
 * Builds the replies and files that tests feed to the app to check how it copes with broken input.
 * It provides a list of named bad server replies, each tagged with the kind of outcome it should
 * produce, plus generators for malformed XML and binary plists, a sparse oversized plist on disk,
 * and a deflate stream that expands far beyond its own size. The compressed stream is written by
 * hand with fixed Huffman codes through BitWriter and ends with an Adler-32 computed in closed
 * form, so a reply of many megabytes never exists uncompressed. The binary plist builders share
 * putNumber and finishBinaryPlist, which appends the offset table and the 32-byte trailer after
 * whatever objects come before it.
 */
#include "tests/support/BadReplies.h"

#include "platform/core/Context.h"

#include <cstdint>
#include <fstream>
#include <string_view>

namespace {

// Both flags start false; badReplies sets them afterwards on the two cases that take real time.
BadReply make(std::string name, BadReply::Kind kind, FakeServer::Reply reply) {
    return {std::move(name), kind, std::move(reply), false};
}

// Writes a deflate stream bit by bit: fields least significant bit first, Huffman codes most significant
// bit first.
class BitWriter {
public:
    // Emits the low `count` bits of `value`, lowest first, as deflate lays out header fields;
    // higher bits are ignored.
    void bits(std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i)
            bit((value >> i) & 1u);
    }
    // Emits `length` bits from the highest down, the order deflate uses for Huffman codes; e.g.
    // code(0xC5, 8) sends 1,1,0,0,0,1,0,1.
    void code(std::uint32_t code, int length) {
        for (int i = length - 1; i >= 0; --i)
            bit((code >> i) & 1u);
    }
    // Whole bytes only: bytes may be copied in bulk.
    bool aligned() const { return used_ == 0; }
    std::size_t size() const { return out_.size(); }
    // Used with a size() taken while aligned, so the copy starts on a byte boundary of the stream.
    std::string bytesFrom(std::size_t start) const { return out_.substr(start); }
    // Appends raw bytes; the bit stream stays correct only if this is called while aligned(),
    // since a partial current_ byte would otherwise end up after the copies.
    void repeat(const std::string& bytes, std::uint64_t times) {
        for (std::uint64_t i = 0; i < times; ++i)
            out_ += bytes;
    }
    // Pads a partial last byte with zero bits, resets the bit position and hands over the buffer,
    // leaving the writer with a moved-from string.
    std::string finish() {
        if (used_ > 0)
            out_.push_back(static_cast<char>(current_));
        current_ = 0;
        used_ = 0;
        return std::move(out_);
    }

private:
    // Packs bits into current_ from its lowest bit up and flushes a byte once eight are in.
    void bit(std::uint32_t b) {
        current_ |= b << used_;
        if (++used_ == 8) {
            out_.push_back(static_cast<char>(current_));
            current_ = 0;
            used_ = 0;
        }
    }
    std::string out_;
    std::uint32_t current_ = 0;
    int used_ = 0;
};

// A success whose blanks take it past what a reply may expand to, from about 200 KB on the wire.
FakeServer::Reply expandingReply() {
    // Built once, on the first call, and reused afterwards, so later calls skip the encoding work.
    static const std::string body = deflatedWithBlanks(R"({"state":"1","list":[]})", kBadReplyExpandedBytes);
    FakeServer::Reply reply = FakeServer::text(body, "application/octet-stream");
    // The header makes a client that honours it inflate the body, which is what pushes the reply
    // past the size limit.
    reply.headers.emplace_back("Content-Encoding", "deflate");
    return reply;
}

// A redirect to a local file: only http and https addresses are followed.
FakeServer::Reply redirectOutOfHttp() {
    // A 302 with an empty body, so only the Location header can matter.
    FakeServer::Reply reply = FakeServer::text("", "text/plain", 302);
    reply.headers.emplace_back("Location", "file:///etc/passwd");
    return reply;
}

} // namespace

// Returns an empty text when `times` is zero or negative.
std::string repeated(std::string_view text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i)
        all += text;
    return all;
}

// `more` is inserted raw, before the generated keys; e.g. keys 2 with no `more` gives
// <dict><key>k0</key><true/><key>k1</key><true/></dict>.
std::string xmlDictOfKeys(int keys, std::string_view more) {
    std::string dict = "<dict>" + std::string(more);
    for (int i = 0; i < keys; ++i)
        dict += "<key>k" + std::to_string(i) + "</key><true/>";
    return dict + "</dict>";
}

// Opens all `depth` arrays before closing any, so the nesting equals `depth`; zero or less gives
// an empty plist element.
std::string nestedPlist(int depth) {
    std::string plist = R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0">)";
    for (int i = 0; i < depth; ++i)
        plist += "<array>";
    for (int i = 0; i < depth; ++i)
        plist += "</array>";
    return plist + "</plist>";
}

namespace {

// Writes the low `size` bytes of `value`, most significant first; e.g. 0x0102 with size 2 gives
// bytes 01 02, and with size 1 only 02.
void putNumber(std::string& out, std::uint64_t value, unsigned size) {
    for (unsigned k = size; k-- > 0;)
        out += static_cast<char>((value >> (8 * k)) & 0xFF);
}

// The offset table and trailer after `objects`, which start at `offsets` in `plist`.
std::string finishBinaryPlist(std::string plist, const std::vector<std::uint64_t>& offsets, unsigned refSize) {
    // The table starts where the objects end, so its offset is larger than every object offset;
    // sizing the entries by it guarantees that each offset fits.
    const std::uint64_t table = plist.size();
    const unsigned offsetSize = table > 0xFFFFFFFF ? 8 : table > 0xFFFF ? 4 : table > 0xFF ? 2 : 1;
    for (const auto offset : offsets)
        putNumber(plist, offset, offsetSize);
    // The trailer is 32 bytes: six unused zero bytes, the offset and reference sizes, then the
    // object count, the top object index and the table offset as 8-byte numbers.
    plist.append(6, '\0');
    plist += static_cast<char>(offsetSize);
    plist += static_cast<char>(refSize);
    putNumber(plist, offsets.size(), 8);
    putNumber(plist, 0, 8); // the top object
    putNumber(plist, table, 8);
    return plist;
}

} // namespace

std::string nestedBinaryPlist(int depth) {
    // A depth of zero or less still yields one object, an empty array.
    const auto count = static_cast<std::uint64_t>(std::max(depth, 1));
    // References must be able to name the highest object index, count - 1.
    const unsigned refSize = count > 0xFFFFFFFF ? 8 : count > 0xFFFF ? 4 : count > 0xFF ? 2 : 1;
    std::string plist = "bplist00";
    std::vector<std::uint64_t> offsets;
    // Worked example, depth 3: refSize is 1, the objects are A1 01 at 8, A1 02 at 10 and A0 at 12,
    // and the table sits at 13 with the one-byte offsets 8, 10, 12.
    for (std::uint64_t i = 0; i < count; ++i) {
        offsets.push_back(plist.size());
        const bool last = i + 1 == count || depth == 0;
        plist += static_cast<char>(last ? 0xA0 : 0xA1); // an array of no or one element
        if (!last)
            putNumber(plist, i + 1, refSize);
    }
    return finishBinaryPlist(std::move(plist), offsets, refSize);
}

std::string binaryPlist(const std::vector<std::string>& objects) {
    std::string plist = "bplist00";
    std::vector<std::uint64_t> offsets;
    for (const auto& object : objects) {
        // Offsets are taken before each append, so each one names its object's first byte.
        offsets.push_back(plist.size());
        plist += object;
    }
    return finishBinaryPlist(std::move(plist), offsets, kBinaryRefSize);
}

std::string binaryPlistOfAliases(std::uint64_t count, std::uint64_t padding) {
    // Object 0 starts at offset 8: one marker byte plus a reference of kBinaryRefSize (2) bytes
    // puts the following byte at offset 11.
    std::string plist = "bplist00\xA1";
    putNumber(plist, 1, kBinaryRefSize);
    plist += '\x09';
    plist.append(padding, '\0');
    // Every entry but the first names offset 11, so objects 1 to count - 1 are all the same byte;
    // `count` must be at least 1, because offsets[0] is written.
    std::vector<std::uint64_t> offsets(count, 11);
    offsets[0] = 8;
    return finishBinaryPlist(std::move(plist), offsets, kBinaryRefSize);
}

std::string binaryPlistOfEmptyTexts(std::string_view key, std::uint64_t count) {
    // Four-byte references allow object indexes far past what two bytes could name.
    constexpr unsigned kRefSize = 4;
    std::string plist = "bplist00";
    std::vector<std::uint64_t> offsets;
    // Room for the dictionary, the key, the array and the `count` texts.
    offsets.reserve(count + 3);
    offsets.push_back(plist.size());
    plist += '\xD1'; // the top dictionary: object 1 the key, 2 the array
    putNumber(plist, 1, kRefSize);
    putNumber(plist, 2, kRefSize);
    offsets.push_back(plist.size());
    plist += static_cast<char>(0x50 | key.size()); // an ASCII text of fewer than 15 bytes
    plist += key;
    offsets.push_back(plist.size());
    plist += '\xAF'; // the array, its count an integer of 8 bytes after it
    plist += '\x13';
    // Writing the count as a separate 8-byte integer lets the array hold more elements than the
    // marker's low bits could count.
    putNumber(plist, count, 8);
    // The array's references name objects 3 onward, which are the texts appended below in the same
    // order.
    for (std::uint64_t i = 0; i < count; ++i)
        putNumber(plist, 3 + i, kRefSize);
    // Reserves room for the one-byte texts, offset entries of up to four bytes each and the
    // trailer, so the large appends that follow do not keep reallocating.
    plist.reserve(plist.size() + count * 5 + 64);
    for (std::uint64_t i = 0; i < count; ++i) {
        offsets.push_back(plist.size());
        plist += '\x50';
    }
    return finishBinaryPlist(std::move(plist), offsets, kRefSize);
}

void writeSparseBinaryPlist(const std::filesystem::path& file, std::uint64_t bytes) {
    constexpr std::uint64_t kTrailer = 32;
    // The 8-byte header and the one object byte fill offsets 0 to 8, and the offset table runs
    // from 9 up to the trailer, so it holds bytes - 9 - 32 one-byte entries; `bytes` must be at
    // least 41 or the unsigned subtraction wraps.
    const std::uint64_t count = bytes - 9 - kTrailer;
    std::string trailer(6, '\0');
    trailer += '\x01'; // offsets of one byte
    trailer += static_cast<char>(kBinaryRefSize);
    putNumber(trailer, count, 8);
    putNumber(trailer, 0, 8); // the top object
    putNumber(trailer, 9, 8); // the offset table, right after the one object
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << "bplist00\x09";
    // Seeking past the end before writing the trailer leaves the gap unwritten, and it reads back
    // as zeros, so every offset entry is zero.
    out.seekp(static_cast<std::streamoff>(bytes - kTrailer));
    out << trailer;
}

// Worked example, padding 1000: one literal blank, then 999 / 258 = 3 matches of 258, then the
// remaining 225 blanks as literals.
std::string deflatedWithBlanks(std::string_view text, std::uint64_t padding) {
    BitWriter out;
    out.bits(1, 1); // the last block
    out.bits(1, 2); // fixed Huffman codes
    // Fixed Huffman literals: bytes 0 to 143 take 8-bit codes starting at 0x30, and bytes 144 to
    // 255 take 9-bit codes starting at 0x190.
    auto literal = [&](unsigned char c) {
        if (c < 144)
            out.code(0x30 + c, 8);
        else
            out.code(0x190 + (c - 144), 9);
    };
    for (const char c : text)
        literal(static_cast<unsigned char>(c));
    std::uint64_t left = padding;
    // The first blank goes out as a literal so that the distance-1 matches below have a blank to
    // copy.
    if (left > 0) {
        literal(' ');
        --left;
    }
    auto match = [&] {
        out.code(0xC5, 8); // length 258
        out.code(0, 5);    // distance 1
    };
    std::uint64_t matches = left / 258;
    left %= 258;
    // Each match is 13 bits, and 13 and 8 share no factor, so at most seven matches bring the
    // writer back to a byte boundary.
    while (matches > 0 && !out.aligned()) {
        match();
        --matches;
    }
    // Eight back-references from a byte boundary are 13 whole bytes: written once, then copied.
    if (matches >= 8) {
        const std::size_t start = out.size();
        for (int i = 0; i < 8; ++i)
            match();
        matches -= 8;
        // The 13 copied bytes leave the stream aligned again, so each copy stands for eight more
        // matches; the remaining matches % 8 are written one by one.
        out.repeat(out.bytesFrom(start), matches / 8);
        matches %= 8;
    }
    for (; matches > 0; --matches)
        match();
    for (; left > 0; --left)
        literal(' ');
    // End of block is symbol 256, whose fixed code is seven zero bits.
    out.code(0, 7); // end of block

    // Adler-32 of what the stream expands to; the blanks in closed form.
    constexpr std::uint64_t kMod = 65521;
    std::uint64_t a = 1;
    std::uint64_t b = 0;
    for (const char c : text) {
        a = (a + static_cast<unsigned char>(c)) % kMod;
        b = (b + a) % kMod;
    }
    // Each blank raises a by 32 and adds the running a to b, so n blanks add n*a + 32*(1 + 2 + ...
    // + n) = n*a + 32*n*(n+1)/2 to b, all modulo 65521.
    const std::uint64_t n = padding;
    // Halves whichever of n and n + 1 is even before multiplying, which keeps both factors below
    // 65521 so the product fits in 64 bits; e.g. n = 4 gives 2 * 5 = 10.
    const std::uint64_t triangle =
        n % 2 == 0 ? ((n / 2) % kMod) * ((n + 1) % kMod) % kMod : (n % kMod) * (((n + 1) / 2) % kMod) % kMod;
    b = (b + (n % kMod) * a + ' ' * triangle) % kMod;
    a = (a + (n % kMod) * ' ') % kMod;

    // The two-byte zlib header goes first, and the Adler-32 of the expanded data follows the
    // deflate bits, most significant byte first.
    std::string stream = "\x78\x01" + out.finish();
    const auto adler = static_cast<std::uint32_t>((b << 16) | a);
    for (int shift = 24; shift >= 0; shift -= 8)
        stream.push_back(static_cast<char>((adler >> shift) & 0xFF));
    return stream;
}

// Cases that answer at once come first; the two real-time cases are appended last, only when asked
// for, each with the flag that installBadReply or the test reads.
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
        // 40 KB nested 20,000 deep: JSON by its grammar, refused by the reader.
        make("NestedDeep", Kind::NotJson,
             FakeServer::text(R"({"state":"1","list":)" + std::string(20'000, '[') + std::string(20'000, ']') + "}",
                              "application/json")),
        make("ExpandsPastTheLimit", Kind::Transport, expandingReply()),
        make("RedirectOutOfHttp", Kind::Transport, redirectOutOfHttp()),
    };
    if (includeTimeOut) {
        BadReply timeOut = make("TimeOut", Kind::Transport,
                                FakeServer::delayed(kBadReplyDelaySeconds, FakeServer::json({{"state", "1"}})));
        timeOut.needsShortTimeOut = true;
        cases.push_back(std::move(timeOut));
        // A success that never goes idle: a byte every half second.
        const std::string body = R"({"state":"1","list":[]}    )";
        BadReply drip = make("Drip", Kind::Transport,
                             FakeServer::trickled(FakeServer::text(body, "application/octet-stream"),
                                                  static_cast<int>(body.size()), kBadReplyDripIntervalSeconds));
        drip.needsShortTransferLimit = true;
        cases.push_back(std::move(drip));
    }
    return cases;
}

void installBadReply(FakeServer& server, const std::string& path, const BadReply& bad) {
    // Without a current context the reply is still installed, but the transfer limit stays as it
    // was.
    if (bad.needsShortTransferLimit && platform::Context::hasCurrent())
        platform::Context::current().setMaxTransferSeconds(kBadReplyTransferLimitSeconds);
    server.on(path, bad.reply);
}

// The case names double as gtest parameter names, which must be letters, digits or underscores;
// every name here uses only letters and digits.
std::string badReplyName(const ::testing::TestParamInfo<BadReply>& info) {
    return info.param.name;
}

// Lets gtest print a parameter by its name rather than as raw bytes.
void PrintTo(const BadReply& bad, std::ostream* out) {
    *out << bad.name;
}
