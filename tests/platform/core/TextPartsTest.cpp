#include "platform/core/TextParts.h"

#include <gtest/gtest.h>

using platform::TextParts;
using Parts = std::vector<std::string>;

TEST(TextPartsTest, KeepsEveryPartBetweenSeparatorsEmptyOnesIncluded) {
    const struct {
        std::string text;
        Parts parts;
    } cases[] = {
        {"", {""}},          {"a", {"a"}},
        {"a,b", {"a", "b"}}, {"a,", {"a", ""}},
        {",a", {"", "a"}},   {"a,,b", {"a", "", "b"}},
        {",", {"", ""}},     {"张三,李四", {"张三", "李四"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextParts::split(c.text, ','), c.parts) << '"' << c.text << '"';
    EXPECT_EQ(TextParts::split("2024-05-06", '-'), (Parts{"2024", "05", "06"}));
}
