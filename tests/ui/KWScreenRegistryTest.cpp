#include "ui/KWScreenRegistry.h"

#include "platform/ui/ViewController.h"
#include "tests/support/TestApp.h"

#include <gtest/gtest.h>

namespace {

using platform::Json;
using platform::ViewController;

struct PlainScreen : ViewController {};

// A screen that keeps the properties its opener set.
struct DetailScreen : ViewController {
    explicit DetailScreen(Json p) : properties(std::move(p)) {}
    Json properties;
};

TEST(KWScreenRegistry, MakesANewScreenOfTheRegisteredClassWithTheOpenersProperties) {
    TestApp app;
    auto registry = KWScreenRegistry::shareInstance();
    registry->registerClass<PlainScreen>("PlainScreen");
    registry->registerClass("DetailScreen",
                            [](const Json& properties) { return std::make_shared<DetailScreen>(properties); });

    auto first = registry->make("PlainScreen");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->className(), "PlainScreen");
    EXPECT_NE(registry->make("PlainScreen"), first);

    const Json properties = {{"buttonTag", "21"}, {"taskid", "T9"}};
    auto detail = std::dynamic_pointer_cast<DetailScreen>(registry->make("DetailScreen", properties));
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->properties, properties);
    EXPECT_EQ(registry->classNames(), (std::vector<std::string>{"DetailScreen", "PlainScreen"}));
}

TEST(KWScreenRegistry, AnUnknownNameMakesNothing) {
    TestApp app;
    auto registry = KWScreenRegistry::shareInstance();
    registry->registerClass<PlainScreen>("PlainScreen");
    for (const char* name : {"PlainScreenn", "plainScreen", "", "DetailScreen"}) {
        EXPECT_FALSE(registry->has(name)) << name;
        EXPECT_FALSE(registry->make(name)) << name;
    }
    // An empty factory counts as none.
    registry->registerClass("PlainScreen", KWScreenRegistry::Factory());
    EXPECT_FALSE(registry->has("PlainScreen"));
    EXPECT_FALSE(registry->make("PlainScreen"));
}

TEST(KWScreenRegistry, EachRunningAppHasItsOwn) {
    {
        TestApp app;
        KWScreenRegistry::shareInstance()->registerClass<PlainScreen>("PlainScreen");
    }
    TestApp next;
    EXPECT_TRUE(KWScreenRegistry::shareInstance()->classNames().empty());
}

} // namespace
