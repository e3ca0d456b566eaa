#pragma once

#include "platform/testing/ScreenDriver.h"
#include "platform/ui/AlertView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Checks that the alert up is the one of a phone without a camera (no title, "该设备不支持拍照", the one
// button "确定") and taps its button, as a person closes it; true when it was and is gone.
inline bool closeNoCameraAlert(platform::testing::ScreenDriver& screen) {
    screen.runUntilIdle();
    auto alert = platform::AlertView::topAlert();
    if (!alert) {
        ADD_FAILURE() << "no alert is up";
        return false;
    }
    EXPECT_EQ(alert->title(), "");
    EXPECT_EQ(alert->message(), "该设备不支持拍照");
    EXPECT_EQ(alert->buttonTitles(), std::vector<std::string>{"确定"});
    const bool closed = screen.tapAlertButton("确定");
    screen.runUntilIdle();
    return closed && !platform::AlertView::topAlert();
}
