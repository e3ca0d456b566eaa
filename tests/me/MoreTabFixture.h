#pragma once

// The "more" tabs and the messages inside the whole app against the fake main API, with stand-ins for the
// screens they open by class name.
#include "platform/core/Context.h"
#include "platform/core/Json.h"
#include "platform/core/Settings.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "tests/support/AppHarness.h"
#include "tests/support/OpenedScreen.h"
#include "ui/KWScreenRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

class MoreTabFixture : public ::testing::Test {
public:
    // A menu row's text and the class name of the screen it opens.
    using MenuRow = std::pair<const char*, const char*>;

protected:
    MoreTabFixture() { h.server().on("/v2/GetMsgCount", FakeServer::json({{"count", 0}})); }

    // Registers a stand-in under the class name; each one made is kept in `opened`.
    void standInFor(const std::string& name) { registerStandIn(name, opened); }
    // Logs the user in and opens the "more" tab, on screen with its rows.
    bool openMoreTab(AppHarness::User user) {
        return h.loginAs(user) && h.screen().tapTab(3) && h.app().runUntil([&] {
            auto root = AppHarness::tabRoot(3);
            return root && root->isViewLoaded() && h.screen().isShowing("设置");
        });
    }
    std::shared_ptr<platform::ViewController> topOfMoreTab() const {
        auto root = AppHarness::tabRoot(3);
        return root && root->navigationController() ? root->navigationController()->topViewController() : nullptr;
    }
    platform::Settings& settings() { return h.app().context().settings(); }

    // Registers a stand-in for each row's screen (before the login, as the app registers its screens).
    void standInForRows(const std::vector<MenuRow>& rows) {
        for (const auto& [text, screen] : rows)
            standInFor(screen);
    }
    // Taps each row of the open "more" tab in turn: its screen is pushed with the tab bar hidden; back.
    void expectEachRowOpensItsScreen(const std::vector<MenuRow>& rows) {
        for (const auto& [text, screen] : rows) {
            SCOPED_TRACE(text);
            const auto before = opened.size();
            ASSERT_TRUE(h.screen().tap(text)) << h.screen().lastError();
            h.screen().runUntilIdle();
            ASSERT_EQ(opened.size(), before + 1);
            EXPECT_EQ(opened.back()->className(), screen);
            EXPECT_EQ(topOfMoreTab(), opened.back());
            EXPECT_TRUE(opened.back()->hidesBottomBarWhenPushed());
            ASSERT_TRUE(h.screen().tapBack()) << h.screen().lastError();
            h.screen().runUntilIdle();
            ASSERT_EQ(topOfMoreTab(), AppHarness::tabRoot(3));
        }
    }

    AppHarness h;
    std::vector<std::shared_ptr<OpenedScreen>> opened;
};
