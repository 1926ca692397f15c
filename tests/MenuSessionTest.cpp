// A whole session played from outside, as a script or a person checks a run: the game binary over a
// fresh documents folder with tests/data/menu-session.txt, stopped at each step to read its state
// dump and the save slot it left. The last run is let go and ends by "Exit", with exit code 0.
//
// With SESSION_SHOTS set to a folder, a picture of each step is left there.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "tests/ProgramRun.h"

namespace {

using json = nlohmann::json;

// Far more frames than the session takes: a run that goes on to them missed its "Exit", and takes
// longer than the run's time limit to get there.
constexpr int kFramesNeverReached = 1000000;

struct Step {
    int frames;  // 0: the whole script, to its "Exit"
    const char* screen;
    const char* name;
};

json ReadJson(const std::filesystem::path& path) {
    std::ifstream in(path);
    return in ? json::parse(in, nullptr, false) : json();
}

class MenuSession : public ::testing::Test {
protected:
    MenuSession()
        : dir_(std::filesystem::temp_directory_path() / ("menu-session-" + std::to_string(::getpid()))) {}
    ~MenuSession() override { std::filesystem::remove_all(dir_); }

    // Runs the script from a fresh documents folder up to that step; the dump and the slot it left.
    ProgramRun RunTo(const Step& step) {
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "docs");
        std::vector<std::string> args = {"--headless",
                                         "--seed",
                                         "1",
                                         "--documents",
                                         (dir_ / "docs").string(),
                                         "--input",
                                         std::string(GAME_TEST_DATA_DIR) + "/menu-session.txt",
                                         "--dump-state",
                                         (dir_ / "state.json").string(),
                                         "--frames",
                                         std::to_string(step.frames ? step.frames : kFramesNeverReached)};
        if (const char* shots = std::getenv("SESSION_SHOTS")) {
            args.push_back("--screenshot");
            args.push_back(
                (std::filesystem::path(shots) / (std::string("session-") + step.name + ".png")).string());
        }
        ProgramRun run = RunGame(args);
        dump_ = ReadJson(dir_ / "state.json");
        slot_ = ReadJson(dir_ / "docs" / "SaveGameData1.json");
        return run;
    }

    std::filesystem::path dir_;
    json dump_;
    json slot_;
};

TEST_F(MenuSession, AGameTheStoreAndTheMedalsByTapsFromAFreshFolderAndExitEndsTheProgram) {
    const Step steps[] = {
        {2, "MAIN_MENU", "1-menu"},
        {1900, "IN_GAME", "2-bedroom-solved"},
        {1950, "MAIN_MENU", "3-back-to-menu"},
        {1970, "STORE", "4-store"},
        {1990, "STORE", "5-life-bought"},
        {2015, "MEDALS", "6-medals"},
        {0, "MAIN_MENU", "7-exit"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const ProgramRun run = RunTo(step);
        ASSERT_FALSE(run.timedOut);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        ASSERT_TRUE(dump_.is_object());
        EXPECT_EQ(dump_.value("screen", ""), step.screen);
        const json& ui = dump_["interface"];
        const std::string name = step.name;
        if (name == "1-menu") {
            EXPECT_FALSE(ui["main_menu"].value("modal", true));
        } else if (name == "2-bedroom-solved") {
            // The bedroom in gold, kept in the slot at once.
            EXPECT_EQ(dump_["game"].value("points_this_game", 0), 30);
            EXPECT_EQ(slot_["mInternalRoomNamesToMedals"].value("Bedroom", 0), 3);
            EXPECT_EQ(slot_.value("nTotalCurrentPoints", 0), 30);
        } else if (name == "3-back-to-menu") {
            // The points are there to spend, and the menu says so.
            EXPECT_TRUE(ui["main_menu"].value("modal", false));
            EXPECT_EQ(slot_.value("nMostPointsInSingleGame", 0), 30);
        } else if (name == "4-store") {
            EXPECT_EQ(ui["store"].value("points", ""), "Points: 30");
            EXPECT_EQ(ui["store"]["rows"][0].value("item", ""), "extra_life");
            EXPECT_EQ(ui["store"]["rows"][0].value("state", ""), "available");
            EXPECT_EQ(slot_.value("nNumStartingLives", 0), 4);
        } else if (name == "5-life-bought") {
            EXPECT_EQ(ui["store"].value("points", ""), "Points: 20");
            EXPECT_EQ(slot_.value("nTotalCurrentPoints", 0), 20);
            EXPECT_EQ(slot_.value("nTotalPointsEver", 0), 30);
            EXPECT_EQ(slot_.value("nNumStartingLives", 0), 5);
        } else if (name == "6-medals") {
            ASSERT_FALSE(ui["medals"]["rows"].empty());
            EXPECT_EQ(ui["medals"]["rows"][0].value("area", 0), 2);
            EXPECT_EQ(ui["medals"]["rows"][0].value("trial", ""), "locked");
        } else {
            // "Exit" ended the run long before its frames ran out, with everything kept.
            EXPECT_EQ(slot_.value("nNumStartingLives", 0), 5);
            EXPECT_EQ(slot_.value("nTotalCurrentPoints", 0), 20);
        }
    }
}

}  // namespace
