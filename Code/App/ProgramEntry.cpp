// The game binary: flags, the platform (a window, or headless), the game's start-up and the frame loop.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "Code/App/CommandLine.h"
#include "Code/App/InputScript.h"
#include "Code/App/Scenes.h"
#include "Code/App/StartupReport.h"
#include "Code/App/StateDump.h"
#include "Code/Managers/RoomManager.h"
#include "Code/Platform/Platform.h"
#include "Main.h"

namespace {
// Returns the exit status so that callers can report and leave in one statement. Status 1 is for
// failures after parsing; a bad command line gives 2.
int Fail(const std::string& message) {
    std::fprintf(stderr, "game: %s\n", message.c_str());
    return 1;
}
}  // namespace

int main(int argc, char** argv) {
    std::string error;
    std::optional<CommandLine> cl = ParseCommandLine(argc, argv, error);
    if (!cl) {
        std::fprintf(stderr, "game: %s\n", error.c_str());
        return 2;
    }
    if (cl->help) {
        std::fputs(CommandLineHelp(), stdout);
        return 0;
    }

    // Handled before the folders and the platform, so the list needs neither resources nor a
    // display.
    if (cl->scene == "list") {
        for (const SceneInfo& s : ListScenes()) {
            std::printf("%-12s %s\n", s.name.c_str(), s.description.c_str());
        }
        return 0;
    }
    if (!cl->scene.empty()) {
        bool known = false;
        for (const SceneInfo& s : ListScenes()) {
            // Checking the name here makes a typo fail before a window opens, and it is why
            // StartScene's result can be ignored later.
            known = known || s.name == cl->scene;
        }
        if (!known) {
            return Fail("unknown scene '" + cl->scene + "' (see --scene list)");
        }
    }

    plat::PlatformConfig config;
    config.resourcesDir = cl->resourcesDir.empty() ? std::string(GAME_DEFAULT_RESOURCES) : cl->resourcesDir;
    std::error_code ec;
    // With an error_code these calls report trouble through their result instead of throwing.
    if (!std::filesystem::is_directory(config.resourcesDir, ec)) {
        return Fail("resources folder '" + config.resourcesDir + "' not found");
    }
    config.documentsDir = cl->documentsDir.empty() ? plat::DefaultDocumentsDir() : cl->documentsDir;
    if (config.documentsDir.empty()) {
        return Fail("no documents folder available (use --documents DIR)");
    }
    std::filesystem::create_directories(config.documentsDir, ec);
    // This test decides, not the result of create_directories, which also returns false for a
    // folder that was already there.
    if (!std::filesystem::is_directory(config.documentsDir, ec)) {
        return Fail("documents folder '" + config.documentsDir + "' cannot be made");
    }

    std::optional<InputScript> script;
    if (!cl->inputFile.empty()) {
        // Loaded before the platform is made, so a bad script line ends the run early.
        script = InputScript::Load(cl->inputFile, error);
        if (!script) {
            return Fail(error);
        }
    }

    std::unique_ptr<plat::Platform> platform;
    if (cl->headless) {
        plat::HeadlessOptions options;
        options.frameMs = cl->frameMs;
        // Without --window the fields are 0, and HeadlessOptions keeps its own size.
        if (cl->windowWidth > 0) {
            options.screenWidth = cl->windowWidth;
            options.screenHeight = cl->windowHeight;
        }
        platform = plat::CreateHeadlessPlatform(config, options);
    } else {
        config.windowWidth = cl->windowWidth;
        config.windowHeight = cl->windowHeight;
        platform = plat::CreateWindowPlatform(config, error);
        if (!platform) {
            return Fail("no display to open a window on (" + error + "); use --headless to run without one");
        }
    }

    int status = 0;
    {
        // game is built on *platform, so the enclosing block destroys it before platform.reset()
        // below. The early return keeps that order too, because platform was declared first.
        Main game(*platform, Main::Options{cl->seed});
        game.StartUp();
        if (!RoomManager::Instance->GetRoomsFileError().empty()) {
            return 1;  // a game without its rooms cannot be played; LoadRooms has said why
        }
        if (!cl->scene.empty()) {
            StartScene(cl->scene, cl->startArea);
        }
        // Counts from 1 like the script's frames: --frames 3 runs 1, 2 and 3, --frames 0 runs
        // none, and a negative count sets no limit.
        for (long frame = 1; !platform->QuitRequested() && (cl->frames < 0 || frame <= cl->frames); ++frame) {
            if (script) {
                // Injected before RunFrame, so that an event written for frame N is there when
                // frame N runs.
                script->InjectFrame(*platform, frame);
            }
            platform->RunFrame();
            if (cl->startupReport) {
                // The first frame has been drawn and presented.
                std::printf("%s\n", StartupReportLine().c_str());
                std::fflush(stdout);
                break;
            }
        }
        // Both outputs are written while game still exists, and after a startup report as well. A
        // failed screenshot sets the exit status but does not stop the state dump.
        if (!cl->screenshotFile.empty() &&
            !platform->GetBackend().SaveScreenshot(platform->Display(), cl->screenshotFile)) {
            status = Fail("cannot write screenshot '" + cl->screenshotFile + "'");
        }
        if (!cl->dumpStateFile.empty() && !WriteGameStateDump(cl->dumpStateFile)) {
            status = Fail("cannot write state dump '" + cl->dumpStateFile + "'");
        }
    }
    platform.reset();
    return status;
}
