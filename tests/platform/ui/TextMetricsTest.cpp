#include "platform/ui/TextMetrics.h"
#include "platform/ui/Label.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace platform;
using ::testing::ElementsAre;

namespace {

constexpr double kLine14 = 16.702; // 1.193 x 14

TEST(TextMetricsTest, AdvanceWidths) {
    const Font regular = Font::system(10), bold = Font::boldSystem(10);
    struct Case {
        char32_t c;
        double regular, bold;
    };
    // Helvetica AFM widths over 1000, times the size.
    const Case cases[] = {
        {U' ', 2.78, 2.78}, {U'!', 2.78, 3.33}, {U'\'', 1.91, 2.38}, {U'0', 5.56, 5.56}, {U'@', 10.15, 9.75},
        {U'I', 2.78, 2.78}, {U'W', 9.44, 9.44}, {U'`', 3.33, 3.33},  {U'b', 5.56, 6.11}, {U'i', 2.22, 2.78},
        {U'm', 8.33, 8.89}, {U'z', 5.00, 5.00}, {U'|', 2.60, 2.80},  {U'~', 5.84, 5.84},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, char(c.c)));
        EXPECT_NEAR(TextMetrics::advance(c.c, regular), c.regular, 1e-9);
        EXPECT_NEAR(TextMetrics::advance(c.c, bold), c.bold, 1e-9);
    }
    // CJK and full-width characters are one em; other characters half an em.
    EXPECT_EQ(TextMetrics::advance(U'中', regular), 10);
    EXPECT_EQ(TextMetrics::advance(U'，', bold), 10);
    EXPECT_EQ(TextMetrics::advance(U'あ', regular), 10);
    EXPECT_EQ(TextMetrics::advance(U'é', regular), 5);
}

TEST(TextMetricsTest, ChineseTextAt14) {
    const Font font = Font::system(14);
    const std::string ten = "一二三四五六七八九十";
    struct Case {
        const char* name;
        std::string text;
        double maxWidth;
        Size expected;
    };
    const Case cases[] = {
        {"one line", ten, TextMetrics::unlimited, {140, kLine14}},
        {"exactly fits", ten, 140, {140, kLine14}},
        {"a hair too narrow wraps the last character", ten, 139.99, {126, 2 * kLine14}},
        {"twenty at ten a line", ten + ten, 140, {140, 2 * kLine14}},
        {"twenty at nine a line", ten + ten, 139.99, {126, 3 * kLine14}},
        {"wrapped in a 236-point box", ten + ten + ten, 236, {224, 2 * kLine14}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Size s = TextMetrics::measure(c.text, font, c.maxWidth);
        EXPECT_NEAR(s.width, c.expected.width, 1e-9);
        EXPECT_NEAR(s.height, c.expected.height, 1e-9);
    }
}

TEST(TextMetricsTest, LatinWordWrap) {
    const Font font = Font::system(14);
    // hello = 2112/1000 em, space 278, world 2389.
    EXPECT_NEAR(TextMetrics::width("hello world", font), 66.906, 1e-9);
    EXPECT_NEAR(TextMetrics::width("hello", Font::boldSystem(14)), 32.676, 1e-9);

    EXPECT_THAT(TextMetrics::lines("hello world", font, 66.906), ElementsAre("hello world"));
    EXPECT_THAT(TextMetrics::lines("hello world", font, 66.9), ElementsAre("hello", "world"));
    Size s = TextMetrics::measure("hello world", font, 60);
    EXPECT_NEAR(s.width, 33.446, 1e-9); // the wider line, "world"; the space at the break takes no room
    EXPECT_NEAR(s.height, 2 * kLine14, 1e-9);
    // Spaces may hang past the edge without starting a line.
    EXPECT_THAT(TextMetrics::lines("hello    world", font, 34), ElementsAre("hello", "world"));
    // A word longer than the line is broken by character.
    EXPECT_THAT(TextMetrics::lines("ab abcdefghij", Font::system(10), 20), ElementsAre("ab", "abc", "defg", "hij"));
}

TEST(TextMetricsTest, CharacterWrapAndMixedText) {
    const Font font = Font::system(14);
    EXPECT_THAT(TextMetrics::lines("hello world", font, 60, LineBreakMode::CharWrap), ElementsAre("hello worl", "d"));
    // Word wrap breaks between CJK characters and keeps a Latin word whole.
    EXPECT_THAT(TextMetrics::lines("中文abc", font, 40), ElementsAre("中文", "abc"));
    EXPECT_THAT(TextMetrics::lines("中文abc", font, 40, LineBreakMode::CharWrap), ElementsAre("中文a", "bc"));
}

TEST(TextMetricsTest, LineBreaksLimitsAndEmptyText) {
    const Font font = Font::system(14);
    EXPECT_EQ(TextMetrics::measure("", font), (Size{}));
    EXPECT_NEAR(TextMetrics::measure("a\nb\n", font).height, 3 * kLine14, 1e-9);
    EXPECT_THAT(TextMetrics::lines("a\r\nb", font), ElementsAre("a", "b"));
    const std::string thirty = "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十";
    EXPECT_NEAR(TextMetrics::measure(thirty, font, 140).height, 3 * kLine14, 1e-9);
    EXPECT_NEAR(TextMetrics::measure(thirty, font, 140, LineBreakMode::WordWrap, 2).height, 2 * kLine14, 1e-9);
    // As many whole lines as fit in the height, at least one.
    EXPECT_NEAR(TextMetrics::measure(thirty, font, 140, LineBreakMode::WordWrap, 0, 40).height, 2 * kLine14, 1e-9);
    EXPECT_NEAR(TextMetrics::measure(thirty, font, 140, LineBreakMode::WordWrap, 0, 5).height, kLine14, 1e-9);
}

TEST(TextMetricsTest, InvalidUtf8IsReadAsReplacementCharacters) {
    auto text = TextMetrics::decode(std::string("a\xff\xe4\xb8", 4));
    EXPECT_EQ(text, (std::u32string{U'a', 0xFFFD, 0xFFFD, 0xFFFD}));
    EXPECT_EQ(TextMetrics::encode(TextMetrics::decode("中a€😀")), "中a€😀");
}

// The text is wrapped as it is read, byte by byte: a line ends after characters, not bytes, an invalid byte is
// one half-em character shown as U+FFFD, and the characters laid out are counted as characters.
TEST(TextMetricsTest, WrapsCharactersOfSeveralBytesAndInvalidBytes) {
    const Font font = Font::system(14);
    // a b, three invalid bytes (the second starts a character that its third byte, the space, does not end),
    // a space, 中 文
    const std::string text("ab\xff\xe4\xb8 \xe4\xb8\xad\xe6\x96\x87", 12);
    const auto before = TextMetrics::laidOutCharacters();
    EXPECT_THAT(TextMetrics::lines(text, font, 40, LineBreakMode::CharWrap),
                ElementsAre("ab\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd", "中文"));
    EXPECT_EQ(TextMetrics::laidOutCharacters() - before, 8u);
    // "ab" and three half ems (36.568) against "中文" (28), the space hanging past the edge.
    const Size size = TextMetrics::measure(text, font, 40, LineBreakMode::CharWrap);
    EXPECT_NEAR(size.width, 36.568, 1e-9);
    EXPECT_NEAR(size.height, 2 * kLine14, 1e-9);
    EXPECT_NEAR(TextMetrics::width(text, font), 36.568 + 3.892 + 28, 1e-9);
    // Word wrap breaks before a CJK character, however many bytes came before it.
    EXPECT_THAT(TextMetrics::lines("\xff中文字", font, 40), ElementsAre("\xef\xbf\xbd中文", "字"));
}

TEST(TextMetricsTest, LabelSizeThatFitsRoundsUpAndHonoursLines) {
    Label label;
    label.setFont(Font::system(14));
    label.setText("一二三四五六七八九十一二三四五六七八九十");
    EXPECT_EQ(label.sizeThatFits({140, 1000}), (Size{280, 17})); // one line: the width does not wrap
    label.setNumberOfLines(0);
    EXPECT_EQ(label.sizeThatFits({140, 1000}), (Size{140, 34}));
    label.setNumberOfLines(1);
    label.setFrame({0, 0, 140, 17});
    EXPECT_THAT(label.shownLines(), ElementsAre("一二三四五六七八九十一二三四五六七八九十"));
}

} // namespace
