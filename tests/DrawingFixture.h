#pragma once
// A headless platform over a throw-away resources folder, with SpriteManager made as the start-up makes
// it. Without fonts in the folder texts are measured by the fixed fallback metrics (0.6 of the size per
// character), so widths can be checked by hand.

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Code/Managers/SpriteManager.h"
#include "Code/Platform/Platform.h"
#include "Code/Platform/TestSupport.h"

class DrawingFixture : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = std::filesystem::temp_directory_path() /
                ("drawing_" + std::to_string(getpid()) + "_" + info->test_suite_name() + "_" + info->name());
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "res");
        std::filesystem::create_directories(root_ / "docs");
        platform_ = plat::CreateHeadlessPlatform(
            plat::PlatformConfig{(root_ / "res").string(), (root_ / "docs").string()}, Options());
        SpriteManager::CreateInstance();
    }

    void TearDown() override {
        SpriteManager::DestroyInstance();
        platform_.reset();
        std::filesystem::remove_all(root_);
    }

    virtual plat::HeadlessOptions Options() const { return {}; }

    // A plain PNG of the given size in the resources folder.
    void WritePng(const std::string& name, int w, int h, uint8_t r = 200, uint8_t g = 100, uint8_t b = 50) {
        ASSERT_TRUE(plat::WriteTestPng((root_ / "res" / name).string(), w, h, r, g, b)) << name;
    }

    plat::DisplayList& Display() { return platform_->Display(); }
    SpriteManager& Sprites() { return *SpriteManager::Instance; }

    std::filesystem::path root_;
    std::unique_ptr<plat::Platform> platform_;
};
