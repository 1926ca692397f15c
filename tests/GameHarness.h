/*
 * Each harness owns a platform, the game built on it and the folder the game saves into.
 * Construction makes the folder, then the platform, then the game, and by default starts the game
 * up. Time passes for the game only when a test calls Step, so a test injects input or changes
 * state, steps, and then checks the result.
 */
#pragma once
// Boots the whole game headless with a temporary documents folder and steps it at a fixed frame time
// (1/64 s by default, exact in binary, so sums of steps stay exact). Input goes through the real
// platform path.

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "Code/Interface/SubHandlers/InGameInterfaceHandler.h"
#include "Code/Managers/InterfaceManager.h"
#include "Code/Platform/Platform.h"
#include "Main.h"

#ifndef GAME_TEST_RESOURCES
#define GAME_TEST_RESOURCES ""
#endif

class GameHarness {
public:
    struct Options {
        // 1000 / 64 ms, so Step(64) advances exactly one second.
        double frameMs = 15.625;
        int screenWidth = 320;
        int screenHeight = 480;
        uint32_t seed = 1;
        std::string platformName = "Android";
        // When false, the game is constructed but StartUp is left to the test, and areaIntros
        // below has no effect.
        bool startUp = true;
        std::string resourcesDir = GAME_TEST_RESOURCES;
        // Most tests climb through areas without stopping at each intro.
        bool areaIntros = false;
    };

    GameHarness() : GameHarness(Options{}) {}
    explicit GameHarness(const Options& options) {
        // The process id and a random number keep tests running in parallel out of each other's
        // saves.
        std::random_device rd;
        documentsDir_ = std::filesystem::temp_directory_path() /
                        ("game-test-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(documentsDir_);
        plat::PlatformConfig config;
        config.resourcesDir = options.resourcesDir;
        config.documentsDir = documentsDir_.string();
        config.platformName = options.platformName;
        plat::HeadlessOptions headless;
        headless.frameMs = options.frameMs;
        headless.screenWidth = options.screenWidth;
        headless.screenHeight = options.screenHeight;
        platform_ = plat::CreateHeadlessPlatform(config, headless);
        game_ = std::make_unique<Main>(*platform_, Main::Options{options.seed});
        if (options.startUp) {
            game_->StartUp();
            if (!options.areaIntros) {
                InterfaceManager::Instance
                    ->GetSpecificSubHandlerAs<InGameInterfaceHandler>(InterfaceManager::IN_GAME)
                    ->m_bAreaIntrosEnabled = false;
            }
        }
    }

    ~GameHarness() {
        // The game was given a reference to the platform, so it goes first; the folder goes once
        // neither can use it.
        game_.reset();
        platform_.reset();
        // With an error code, a failed removal is ignored instead of throwing out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(documentsDir_, ec);
    }

    plat::Platform& Platform() { return *platform_; }
    Main& Game() { return *game_; }
    const std::filesystem::path& DocumentsDir() const { return documentsDir_; }

    // Zero or a negative count runs no frame.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            platform_->RunFrame();
        }
    }
    void Touch(plat::TouchPhase phase, double x, double y) { platform_->InjectTouch(phase, x, y); }
    void Tap(double x, double y) { platform_->InjectTap(x, y); }
    bool Key(const std::string& name, plat::KeyPhase phase = plat::KeyPhase::DOWN) {
        return platform_->InjectKey(name, phase);
    }

private:
    std::filesystem::path documentsDir_;
    std::unique_ptr<plat::Platform> platform_;
    std::unique_ptr<Main> game_;
};
