#pragma once

#include "platform/http/FormRequest.h"
#include "tests/support/FakeServer.h"
#include "tests/support/TestApp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

// A fake server and a fresh app; the app is declared last so that it goes first.
class HttpFixture : public ::testing::Test {
protected:
    FakeServer fake;
    TestApp app;

    std::string url(const std::string& path) const { return fake.base() + path; }

    // Serves the main loop until the request has reported (finished or failed).
    bool waitFor(const std::shared_ptr<platform::FormRequest>& request) {
        return app.runUntil([&] { return request->isComplete(); });
    }

    // Deterministic bytes, every value 0-255 present.
    static std::string bytes(std::size_t size, unsigned seed = 7) {
        std::mt19937 random(seed);
        std::string out(size, '\0');
        for (char& c : out)
            c = static_cast<char>(random() & 0xFF);
        return out;
    }

    std::filesystem::path writeTemp(const std::string& name, const std::string& content) const {
        const auto path = app.home() / "tmp" / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary).write(content.data(), static_cast<std::streamsize>(content.size()));
        return path;
    }

    static std::string readAll(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};
