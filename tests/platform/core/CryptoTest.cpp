#include "platform/core/Crypto.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace crypto = platform::crypto;

namespace {

constexpr std::size_t kMiB = 1 << 20;

// Bytes that differ at every position, so a block read at the wrong place shows.
std::string patternBytes(std::size_t size) {
    std::string bytes(size, '\0');
    std::uint32_t x = 2463534242u;
    for (auto& b : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<char>(x);
    }
    return bytes;
}

TEST(CryptoTest, Md5KnownVectors) {
    struct Case {
        std::string input;
        const char* hex;
    };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        {std::string("a\0b", 3), "70350f6027bce3713f6b76473084309b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(crypto::md5Hex(c.input), c.hex) << c.input;
}

TEST(CryptoTest, IncrementalMd5MatchesOneShot) {
    const std::string data = patternBytes(100'003);
    crypto::Md5 md5;
    std::size_t at = 0;
    for (std::size_t step = 1; at < data.size(); step = step * 3 + 1) {
        const std::size_t n = std::min(step, data.size() - at);
        md5.update(data.data() + at, n);
        at += n;
    }
    EXPECT_EQ(md5.finalHex(), crypto::md5Hex(data));
    // Finishing starts a new message.
    EXPECT_EQ(md5.finalHex(), "d41d8cd98f00b204e9800998ecf8427e");
}

class CryptoFileTest : public testing::Test {
protected:
    void SetUp() override {
        data_ = patternBytes(2 * kMiB + kMiB / 2 + 17);
        file_ = dir_ / "blob.bin";
        writeFile(file_, data_);
    }
    TempDir dir_;
    std::string data_;
    std::filesystem::path file_;
};

TEST_F(CryptoFileTest, WholeFileOverSeveralBlocks) {
    EXPECT_EQ(crypto::md5HexOfFile(file_), crypto::md5Hex(data_));
    writeFile(dir_ / "empty", "");
    EXPECT_EQ(crypto::md5HexOfFile(dir_ / "empty"), crypto::md5Hex(""));
}

TEST_F(CryptoFileTest, Ranges) {
    struct Case {
        std::uint64_t offset;
        std::uint64_t length;
    };
    const Case cases[] = {
        {0, 0},                   // nothing
        {0, 1},                   // first byte
        {kMiB - 1, 2},            // across the first block edge
        {kMiB - 3, kMiB + 7},     // longer than a block, starting inside one
        {kMiB, kMiB},             // exactly the second block
        {2 * kMiB, kMiB / 2 + 17} // the tail, to the last byte
    };
    for (const auto& c : cases)
        EXPECT_EQ(crypto::md5HexOfRange(file_, c.offset, c.length), crypto::md5Hex(data_.substr(c.offset, c.length)))
            << c.offset << "+" << c.length;
}

TEST_F(CryptoFileTest, RangePastTheEndHashesWhatIsThere) {
    EXPECT_EQ(crypto::md5HexOfRange(file_, data_.size() - 10, 100), crypto::md5Hex(data_.substr(data_.size() - 10)));
    EXPECT_EQ(crypto::md5HexOfRange(file_, data_.size() + 5, 100), crypto::md5Hex(""));
}

TEST_F(CryptoFileTest, UnreadableFiles) {
    EXPECT_FALSE(crypto::md5HexOfFile(dir_ / "missing").has_value());
    EXPECT_FALSE(crypto::md5HexOfRange(dir_ / "missing", 0, 10).has_value());
    EXPECT_FALSE(crypto::md5HexOfFile(dir_.path()).has_value()); // a folder
}

TEST(CryptoTest, Base64KnownVectors) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(crypto::base64Encode(plain), encoded);
        EXPECT_EQ(crypto::base64Decode(encoded), plain);
    }
    EXPECT_EQ(crypto::base64Encode("\xfb\xff"), "+/8=");
}

TEST(CryptoTest, Base64RoundTrip) {
    std::string all;
    for (int i = 0; i < 256; ++i)
        all.push_back(static_cast<char>(i));
    for (std::size_t n = 0; n <= all.size(); n += 1 + n / 4)
        EXPECT_EQ(crypto::base64Decode(crypto::base64Encode(all.substr(0, n))), all.substr(0, n)) << n;
    // Larger than the slices the encoder and decoder work in.
    const std::string big = patternBytes(3 * 3 * kMiB + 2);
    const std::string encoded = crypto::base64Encode(big);
    EXPECT_EQ(encoded.size(), (big.size() + 2) / 3 * 4);
    EXPECT_EQ(encoded.find('\n'), std::string::npos);
    EXPECT_EQ(crypto::base64Decode(encoded), big);
}

TEST(CryptoTest, Base64RejectsBadInput) {
    for (const char* bad : {"Zg", "Zg=", "Z===", "====", "=Zg=", "Zg==Zg==", "Zm9v\n", "Zm 9v", "Zm9v!A==", "Zm9-",
                            "Zm9_", "Zm9vY", "é12"})
        EXPECT_FALSE(crypto::base64Decode(bad).has_value()) << bad;
}

} // namespace
