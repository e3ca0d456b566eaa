#include "app/MainTabBarViewController.h"
#include "tests/support/AppHarness.h"
#include "ui/KWScreenRegistry.h"

#include "platform/ui/ViewController.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// The folders register their screens at launch; every class name the app opens screens by must be there,
// and make a screen of that very class.
TEST(AppScreens, EveryTabRootTheTabBarAsksForIsRegisteredForBothUserTypes) {
    AppHarness h;
    auto registry = KWScreenRegistry::shareInstance();
    for (int userType : {1, 2}) {
        const auto names = MainTabBarViewController::tabRootClassNames(userType);
        EXPECT_EQ(names.size(), 4u) << userType;
        for (const auto& name : names) {
            SCOPED_TRACE(testing::Message() << "user type " << userType << ": " << name);
            ASSERT_TRUE(registry->has(name));
            auto screen = registry->make(name);
            ASSERT_TRUE(screen);
            EXPECT_EQ(screen->className(), name);
        }
    }
}

TEST(AppScreens, EveryRegisteredNameMakesAScreenOfThatClass) {
    AppHarness h;
    auto registry = KWScreenRegistry::shareInstance();
    const auto names = registry->classNames();
    EXPECT_FALSE(names.empty());
    for (const auto& name : names) {
        auto screen = registry->make(name);
        ASSERT_TRUE(screen) << name;
        EXPECT_EQ(screen->className(), name);
    }
}

} // namespace
