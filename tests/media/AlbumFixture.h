/*
 * Test base that launches the shared application, writes the camera roll's files into the sandbox
 * and shows a window whose navigation stack each test pushes pickers onto. Members are initialised
 * before the constructor body runs, so window, second, nav and driver already exist when the body
 * uses them. The files are written before any picker is opened, so a picker's first read of the
 * album finds them. Subclasses call open() to push a configured picker and top() to see what is in
 * front.
 */
#pragma once

#include "platform/core/Context.h"
#include "platform/core/Sandbox.h"
#include "platform/media/ImageCodec.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/testing/ScreenDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "tests/support/TestApp.h"
#include "tests/support/TestPhotos.h"
#include "tests/support/TinyVideo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

// A launched app whose camera roll holds three blue photos (IMG_0001..3.jpg, 800 + i by 600 pixels) and a
// one-second video (IMG_0004.mp4), and whose key window shows a navigation stack [root, second].
class AlbumFixture : public ::testing::Test {
protected:
    AlbumFixture() {
        // An EXPECT rather than an ASSERT: a failed launch is reported, but the files and the
        // window are still set up.
        EXPECT_TRUE(platform::Application::shared().launch(std::make_shared<platform::ApplicationDelegate>()));
        std::filesystem::create_directories(cameraRoll());
        const char* names[] = {"IMG_0001.jpg", "IMG_0002.jpg", "IMG_0003.jpg"};
        // Widths 800, 801 and 802 by a height of 600, so the three photos differ in size.
        for (int i = 0; i < 3; ++i)
            writeBluePhoto(cameraRoll() / names[i], {800.0 + i, 600});
        EXPECT_EQ(writeTinyVideo(cameraRoll() / "IMG_0004.mp4"), "");
        nav->initWithRootViewController(std::make_shared<platform::ViewController>());
        // Pushed without animation on top of the root, so the stack is [root, second] at once and
        // every picker opened later sits directly above second.
        nav->pushViewController(second, false);
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
    }

    // The saved-photos album is the folder named kSavedPhotos under the sandbox's media directory.
    std::filesystem::path cameraRoll() const {
        return app.context().sandbox().media() / platform::PhotoAlbum::kSavedPhotos;
    }
    // Both limits are set before the picker is pushed. runUntilIdle then lets its loading and
    // layout finish before the caller inspects it.
    template <class Picker> std::shared_ptr<Picker> open(int photos, int videos) {
        auto picker = std::make_shared<Picker>();
        picker->setMaximumNumberOfSelectionPhoto(photos);
        picker->setMaximumNumberOfSelectionVideo(videos);
        nav->pushViewController(picker, false);
        driver.runUntilIdle();
        return picker;
    }
    std::shared_ptr<platform::ViewController> top() const { return nav->topViewController(); }

    TestApp app;
    std::shared_ptr<platform::Window> window =
        std::make_shared<platform::Window>(platform::DeviceProfile::current().screenBounds());
    std::shared_ptr<platform::ViewController> second = std::make_shared<platform::ViewController>();
    std::shared_ptr<platform::NavigationController> nav = std::make_shared<platform::NavigationController>();
    platform::testing::ScreenDriver driver;
};
