#pragma once

#include "platform/media/ImageCodec.h"
#include "platform/testing/ScreenDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Image.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/FakeServer.h"
#include "tests/support/TestApp.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include <memory>
#include <string>

// Frames match to a billionth of a point: a view keeps its frame as centre and bounds, so a frame read back
// may differ from the one set in the last bit.
inline ::testing::AssertionResult sameRect(const platform::Rect& actual, const platform::Rect& expected) {
    const double values[][2] = {{actual.x(), expected.x()},
                                {actual.y(), expected.y()},
                                {actual.width(), expected.width()},
                                {actual.height(), expected.height()}};
    for (const auto& [a, e] : values)
        if (std::abs(a - e) > 1e-9)
            return ::testing::AssertionFailure()
                   << fmt::format("({}, {}, {}, {}) is not ({}, {}, {}, {})", actual.x(), actual.y(), actual.width(),
                                  actual.height(), expected.x(), expected.y(), expected.width(), expected.height());
    return ::testing::AssertionSuccess();
}

// A launched app showing one empty screen in its key window, a fake server for pictures, and a driver that
// reads and touches the screen as a person would.
class CircleScreen : public ::testing::Test {
protected:
    CircleScreen() {
        EXPECT_TRUE(platform::Application::shared().launch(std::make_shared<platform::ApplicationDelegate>()));
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
    }

    // A picture of `pixels`, as PNG bytes; the colour tells pictures of one size apart.
    static platform::Image::Bytes png(platform::Size pixels, platform::Color colour = platform::Color::red()) {
        return platform::ImageCodec::pngData(*platform::Image::fromColor(colour, pixels));
    }

    // Serves `bytes` as a PNG at `path`; returns its address.
    std::string serve(const std::string& path, const platform::Image::Bytes& bytes) {
        fake.on(path, FakeServer::text(std::string(bytes.begin(), bytes.end()), "image/png"));
        return fake.base() + path;
    }

    // Serves the run loop until the view's picture is one of `pixels` (a download is in).
    bool waitForPicture(const std::function<std::shared_ptr<platform::Image>()>& shown, platform::Size pixels) {
        return app.runUntil([&] {
            auto image = shown();
            return image && image->pixelSize() == pixels;
        });
    }

    TestApp app;
    FakeServer fake;
    std::shared_ptr<platform::Window> window =
        std::make_shared<platform::Window>(platform::DeviceProfile::current().screenBounds());
    std::shared_ptr<platform::ViewController> screen = std::make_shared<platform::ViewController>();
    platform::testing::ScreenDriver driver;
};
