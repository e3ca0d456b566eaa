#include "platform/core/BufferedSink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

using platform::BufferedSink;

namespace {

// What a sink was handed, refusing the piece numbered `refuse` (from 1; 0: none).
struct Handed {
    std::vector<std::string> pieces;
    std::size_t refuse = 0;

    BufferedSink::Sink sink() {
        return [this](std::string_view piece) {
            pieces.emplace_back(piece);
            return pieces.size() != refuse;
        };
    }
};

// The bytes arrive in order, in pieces of at most the buffer's size but for a longer piece put whole, and
// nothing is handed on before the buffer is full or flushed.
TEST(BufferedSinkTest, BytesArriveInOrderInPiecesOfTheBuffersSize) {
    std::mt19937 random(20261216);
    for (const std::size_t bufferSize : {1, 7, 64}) {
        SCOPED_TRACE(bufferSize);
        Handed handed;
        BufferedSink out(handed.sink(), bufferSize);
        std::string put;
        std::vector<std::string> longPieces;
        for (int i = 0; i < 2000; ++i) {
            const std::size_t size = random() % 3 == 0 ? random() % (3 * bufferSize) : random() % 3;
            std::string piece(size, '\0');
            for (char& c : piece)
                c = static_cast<char>('a' + random() % 26);
            if (size == 1 && random() % 2 == 0)
                out.put(piece[0]);
            else
                out.put(piece);
            put += piece;
            if (size >= bufferSize)
                longPieces.push_back(piece);
            ASSERT_EQ(out.position(), put.size());
        }
        std::string arrived;
        for (const auto& piece : handed.pieces)
            arrived += piece;
        EXPECT_LE(arrived.size(), put.size());
        EXPECT_LE(put.size() - arrived.size(), bufferSize) << "held back no more than the buffer holds";
        EXPECT_TRUE(out.flush());
        arrived.clear();
        for (const auto& piece : handed.pieces) {
            arrived += piece;
            if (piece.size() > bufferSize) {
                EXPECT_NE(std::find(longPieces.begin(), longPieces.end(), piece), longPieces.end())
                    << "a piece past the buffer's size is one put whole";
            }
        }
        EXPECT_EQ(arrived, put);
        EXPECT_FALSE(out.failed());
    }
}

// Once the sink refused a piece, whichever way it was handed on, nothing more reaches it: not what is put
// after (a byte, a short piece, a long one), nor a flush, which keeps saying so.
TEST(BufferedSinkTest, NothingReachesTheSinkAfterItRefusedAPiece) {
    constexpr std::size_t kBuffer = 10;
    struct Case {
        const char* name;
        std::function<void(BufferedSink&)> untilRefused;
    } cases[] = {
        {"a full buffer",
         [](BufferedSink& out) {
             out.put("abcdefgh");
             out.put("ijklmnop");
         }},
        {"a long piece handed on whole", [](BufferedSink& out) { out.put(std::string(3 * kBuffer, 'x')); }},
        {"a long piece after a held one",
         [](BufferedSink& out) {
             out.put("abc");
             out.put(std::string(3 * kBuffer, 'x'));
         }},
        {"a flush",
         [](BufferedSink& out) {
             out.put("abc");
             out.flush();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Handed handed;
        handed.refuse = 1;
        BufferedSink out(handed.sink(), kBuffer);
        c.untilRefused(out);
        ASSERT_EQ(handed.pieces.size(), 1u);
        EXPECT_TRUE(out.failed());
        out.put('b');
        out.put("cd");
        EXPECT_FALSE(out.flush());
        out.put(std::string(kBuffer - 1, 'y'));
        out.put(std::string(kBuffer, 'y'));
        out.put(std::string(3 * kBuffer, 'z'));
        EXPECT_FALSE(out.flush());
        EXPECT_FALSE(out.flush());
        EXPECT_TRUE(out.failed());
        EXPECT_EQ(handed.pieces.size(), 1u) << "handed on after the refusal";
    }
}

} // namespace
