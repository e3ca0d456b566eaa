#pragma once

#include "tests/support/TestApp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// A fresh sandbox, manual clock and current Context for each test.
class SdkTestContext : public ::testing::Test {
protected:
    static std::string readFile(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    TestApp app_;
};
