/*
 * Checks describeData, which writes bytes as lower-case hex in angle brackets with a blank after
 * every four bytes. Also checks the push registry, which hands back the configured registration
 * outcome and counts every call.
 */
#include "platform/sdk/PushRegistry.h"

#include "SdkTestContext.h"

#include <string>

namespace {

using platform::describeData;
using platform::PushRegistry;

struct DescribeCase {
    std::string bytes;
    std::string description;
};

TEST(DescribeDataTest, GroupsOfFourLowerCaseHexInBrackets) {
    // Five bytes become 8 hex digits, a blank, then 2 more, and a full group gets no trailing
    // blank. The explicit lengths keep zero bytes that a plain literal would stop at.
    const DescribeCase cases[] = {
        {"", "<>"},
        {std::string("\x0a", 1), "<0a>"},
        {"\x0a\x1b\x2c", "<0a1b2c>"},
        {"\x0a\x1b\x2c\x3d", "<0a1b2c3d>"},
        {"\x0a\x1b\x2c\x3d\x4e", "<0a1b2c3d 4e>"},
        {"\xff\xfe\xab\xcd\x01\x02\x03\x04", "<fffeabcd 01020304>"},
        {std::string("\0\0\0\0\0", 5), "<00000000 00>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(describeData(c.bytes), c.description) << c.description;
}

TEST(DescribeDataTest, StrippingBracketsAndBlanksLeavesTheBareHex) {
    std::string token;
    // Thirty-two bytes, 0xe0 up to 0xff, one per step.
    for (int i = 0; i < 32; ++i)
        token.push_back(static_cast<char>(0xe0 + i % 32));
    const std::string description = describeData(token);
    // Worked size: one bracket, 64 hex digits for 32 bytes, 7 blanks between 8 groups, one
    // bracket, for 73 characters.
    EXPECT_EQ(description.size(), 1 + 64 + 7 + 1);
    std::string bare;
    for (char c : description)
        if (c != '<' && c != '>' && c != ' ')
            bare.push_back(c);
    EXPECT_EQ(bare, "e0e1e2e3e4e5e6e7e8e9eaebecedeeeff0f1f2f3f4f5f6f7f8f9fafbfcfdfeff");
}

class PushRegistryTest : public SdkTestContext {};

TEST_F(PushRegistryTest, HandsBackTheConfiguredOutcome) {
    auto registry = PushRegistry::shared();
    EXPECT_EQ(registry->registrationCount(), 0);

    // With nothing configured, a registration succeeds with a 32-byte token whose bytes run 00,
    // 01, 02 and up.
    auto outcome = registry->registerForRemoteNotifications();
    EXPECT_TRUE(outcome.succeeded);
    EXPECT_EQ(outcome.deviceToken.size(), 32u);
    // 19 characters: the bracket and two groups of 8 digits, each group followed by a blank.
    EXPECT_EQ(describeData(outcome.deviceToken).substr(0, 19), "<00010203 04050607 ");

    // A configured failure gives its text as the error and no token.
    registry->setFailure("no valid aps-environment");
    outcome = registry->registerForRemoteNotifications();
    EXPECT_FALSE(outcome.succeeded);
    EXPECT_EQ(outcome.error, "no valid aps-environment");
    EXPECT_TRUE(outcome.deviceToken.empty());

    // Setting a token replaces the failure with success and clears the error.
    registry->setDeviceToken("\xab\xcd");
    outcome = registry->registerForRemoteNotifications();
    EXPECT_TRUE(outcome.succeeded);
    EXPECT_EQ(outcome.deviceToken, "\xab\xcd");
    EXPECT_TRUE(outcome.error.empty());
    // Three calls, the failed one included.
    EXPECT_EQ(registry->registrationCount(), 3);
    // outcome() gives the result of the last call.
    EXPECT_EQ(PushRegistry::shared()->outcome().deviceToken, "\xab\xcd");
}

} // namespace
