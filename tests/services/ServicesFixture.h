#pragma once

#include "tests/support/TestApp.h"

#include "platform/core/Sandbox.h"
#include "platform/core/Settings.h"

#include <gtest/gtest.h>

#include <memory>

// A fresh app per test (its own sandbox and manual clock), made current for the test's body.
class ServicesFixture : public ::testing::Test {
protected:
    void SetUp() override { app_ = std::make_unique<TestApp>(); }
    void TearDown() override { app_.reset(); }

    platform::Context& context() { return app_->context(); }
    platform::ManualClock& clock() { return app_->clock(); }
    const std::filesystem::path& home() const { return app_->home(); }

    std::unique_ptr<TestApp> app_;
};
