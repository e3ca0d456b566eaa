#pragma once

#include "platform/core/Context.h"
#include "platform/core/Json.h"
#include "platform/core/Sandbox.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "resources/KWMobilePhoneResourceViewController.h"
#include "services/SQlite3.h"
#include "tests/support/AppHarness.h"
#include "tests/support/OpenedScreen.h"
#include "ui/KWScreenRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Rows are written with designated initializers that leave defaulted members out on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

// The teacher signed in on the whole app against a fake main API, with a way to file rows in the local
// store the way the unit chooser files them, and to open the library as the "more" tab will.
class LibraryFixture : public ::testing::Test {
protected:
    struct Resource {
        std::string time;
        std::string name;
        std::string type = "image";
        // A filed row gets "F-" and its name unless one is given.
        std::optional<std::string> fid;
        std::string unit = "第一单元";
        std::string state = "1";
        std::string userId = AppHarness::kTeacherAccount;
        std::string userType = "2";
        std::string sourceUrl;
        std::string thumb;
    };

    LibraryFixture() { EXPECT_TRUE(h.loginAs(AppHarness::User::Teacher)); }

    std::filesystem::path documents() { return h.app().context().sandbox().documents(); }

    // A file in Documents holding `bytes`.
    std::filesystem::path documentsFile(const std::string& name, const std::string& bytes = "data") {
        const auto path = documents() / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    void file(const Resource& r) {
        ASSERT_TRUE(SQlite3::defaultDBManager()->insertTeacherUserID(
            r.userId, r.type, r.sourceUrl.empty() ? (documents() / (r.name + ".jpg")).string() : r.sourceUrl, r.time,
            r.fid.value_or(r.state == "1" ? "F-" + r.name : ""), "100", r.thumb, r.state, "人教版", "e1", r.unit, "u1",
            "http://files/" + r.name, r.userType, r.name));
    }

    // Every row the store holds for the teacher, by name.
    static std::vector<std::string> storedNames() {
        std::vector<std::string> names;
        for (const char* type : {"audio", "image", "video"})
            for (const auto& day :
                 SQlite3::defaultDBManager()->selectAllDataFromSourceTabWithType(type, "", AppHarness::kTeacherAccount))
                for (const auto& row : day)
                    names.push_back(row.filename);
        std::sort(names.begin(), names.end());
        return names;
    }

    // The navigation controller of the selected tab, where the library opens (as the "more" tab will open
    // it): the login screen's stack holds the tab bar.
    static std::shared_ptr<platform::NavigationController> nav() {
        auto window = platform::Application::shared().keyWindow();
        auto login =
            window ? std::dynamic_pointer_cast<platform::NavigationController>(window->rootViewController()) : nullptr;
        auto tabs = login ? std::dynamic_pointer_cast<platform::TabBarController>(login->topViewController()) : nullptr;
        return tabs ? std::dynamic_pointer_cast<platform::NavigationController>(tabs->selectedViewController())
                    : nullptr;
    }
    std::shared_ptr<platform::ViewController> top() const {
        auto front = nav();
        return front ? front->topViewController() : nullptr;
    }

    std::shared_ptr<KWMobilePhoneResourceViewController> openLibrary() {
        EXPECT_TRUE(h.screen().open("KWMobilePhoneResourceViewController")) << h.screen().lastError();
        library = std::dynamic_pointer_cast<KWMobilePhoneResourceViewController>(top());
        return library;
    }

    // Comes back to the library as a person does after another screen, by popping to it.
    void backToLibrary() {
        nav()->popToViewController(library, false);
        h.settle();
    }
    // Leaves the library for another screen and comes back, so it reads the store again.
    void reappear() {
        nav()->pushViewController(std::make_shared<platform::ViewController>(), false);
        backToLibrary();
    }

    const std::shared_ptr<platform::TableView>& table() const { return library->customTableview()->homeTableView(); }

    // The names shown, section by section (the closing row of a day as "-").
    std::vector<std::vector<std::string>> shownSections() const;

    // Registers a stand-in under the name; the last one made is kept in opened[name].
    void standIn(const std::string& className) {
        KWScreenRegistry::shareInstance()->registerClass(className, [this, className](const platform::Json& p) {
            auto screen = std::make_shared<OpenedScreen>(className, p);
            opened[className] = screen;
            return screen;
        });
    }

    AppHarness h;
    std::shared_ptr<KWMobilePhoneResourceViewController> library;
    std::map<std::string, std::shared_ptr<OpenedScreen>> opened;
};
