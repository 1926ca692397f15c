// The game binary as a player or a script meets it: flags, one-line errors, a headless run that leaves
// a state dump and a screenshot behind.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "Code/App/StartupReport.h"
#include "tests/ProgramRun.h"
#include "tests/TestRooms.h"

#ifndef GAME_TEST_RESOURCES
#define GAME_TEST_RESOURCES ""
#endif
#ifndef GAME_TEST_DATA_DIR
#define GAME_TEST_DATA_DIR ""
#endif

namespace {

int CountLines(const std::string& s) {
    return int(std::count(s.begin(), s.end(), '\n'));
}

class GameBinary : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        dir_ = std::filesystem::temp_directory_path() /
               ("game-bin-" + std::to_string(getpid()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    // The arguments with a documents folder of the test's own.
    std::vector<std::string> WithDocs(std::vector<std::string> args) const {
        args.push_back("--documents");
        args.push_back(Path("docs"));
        return args;
    }

    std::filesystem::path dir_;
};

TEST_F(GameBinary, HelpListsEveryFlag) {
    ProgramRun r = RunGame({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    for (const char* flag : {"--headless", "--frames", "--frame-ms", "--seed", "--input", "--screenshot",
                             "--dump-state", "--resources", "--documents", "--window", "--startup-report"}) {
        EXPECT_NE(r.output.find(flag), std::string::npos) << flag;
    }
}

TEST_F(GameBinary, BadInvocationsGetOneLineAndANonZeroExit) {
    std::ofstream(Path("bad.txt")) << "1 touch sideways 10 10\n";
    std::ofstream(Path("overflow.txt")) << "9223372036854775807 drag 0 0 1 1 1\n";
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"--frames"},
        {"--frames", "-3"},
        {"--frames", "ten"},
        {"--frame-ms", "0"},
        {"--seed", "-1"},
        {"--start-area", "1"},
        {"--start-area", "17"},
        {"--window", "1080"},
        {"--window", "0x480"},
        {"--window", "320x99999"},
        {"--headless", "--resources", Path("no-such-folder")},
        {"--headless", "--input", Path("missing.txt")},
        {"--headless", "--input", Path("bad.txt")},
        {"--headless", "--input", Path("overflow.txt")},
    };
    for (const std::vector<std::string>& args : cases) {
        ProgramRun r = RunGame(WithDocs(args));
        EXPECT_NE(r.exitCode, 0) << testing::PrintToString(args);
        EXPECT_EQ(CountLines(r.output), 1) << testing::PrintToString(args) << ": " << r.output;
    }
}

// Bug class: an input script that was a FIFO blocked the game for good, waiting for a writer.
TEST_F(GameBinary, AnInputScriptThatIsNoFileIsRefusedAtOnce) {
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0644), 0);
    ProgramRun r = RunGame(WithDocs({"--headless", "--frames", "1", "--input", Path("fifo")}));
    EXPECT_FALSE(r.timedOut) << "blocked";
    EXPECT_NE(r.exitCode, 0);
    EXPECT_EQ(CountLines(r.output), 1) << r.output;
}

// Bug class: a screenshot cut short by a full disk was reported as written. A limit on the size of
// the files the process may write cuts it short here the same way.
TEST_F(GameBinary, AScreenshotThatCannotBeWrittenWholeFails) {
    const std::vector<std::string> args = WithDocs({"--headless", "--frames", "3", "--seed", "1", "--scene",
                                                    "playground", "--screenshot", Path("shot.png")});
    std::vector<std::string> limited = {"-c", "trap '' XFSZ; ulimit -f 4; exec \"$0\" \"$@\"",
                                        GameBinaryPath()};
    limited.insert(limited.end(), args.begin(), args.end());
    ProgramRun r = RunProgram("/bin/sh", limited);
    EXPECT_NE(r.exitCode, 0);
    EXPECT_EQ(CountLines(r.output), 1) << r.output;
    EXPECT_NE(r.output.find("screenshot"), std::string::npos) << r.output;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
        EXPECT_EQ(entry.path().filename(), "docs") << "a cut-off picture or its temporary left behind";
    }
    r = RunGame(args);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_GT(std::filesystem::file_size(Path("shot.png")), 2048u);
}

TEST_F(GameBinary, WithoutADisplayItSaysSo) {
    ProgramRun r = RunGame(WithDocs({"--frames", "1"}),
                           {.unsetEnvironment = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_EQ(CountLines(r.output), 1) << r.output;
    EXPECT_NE(r.output.find("--headless"), std::string::npos);
}

// The climb scene with the test rooms, started in area 3: the dump tells where the hero is and what
// is loaded.
TEST_F(GameBinary, TheClimbSceneStartsAtTheStartAreaAndTheDumpTellsTheRooms) {
    const std::filesystem::path resources = dir_ / "resources";
    std::filesystem::copy(GAME_TEST_RESOURCES, resources, std::filesystem::copy_options::recursive);
    bool checked = false;
    const roomc::RoomCompiler compiler = CompileTestRooms({"climb.rooms"}, &checked);
    ASSERT_TRUE(checked);
    std::ofstream(resources / "Rooms" / "rooms.dat", std::ios::binary) << compiler.EmitRoomsFile();

    ProgramRun r =
        RunGame(WithDocs({"--headless", "--frames", "5", "--seed", "1", "--scene", "climb", "--start-area",
                          "3", "--resources", resources.string(), "--dump-state", Path("state.json")}));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::ifstream in(Path("state.json"));
    const nlohmann::json state = nlohmann::json::parse(in);
    EXPECT_EQ(state["screen"], "IN_GAME");
    EXPECT_EQ(state["area"], 3);
    EXPECT_EQ(state["current_room"], "Walk Left");
    ASSERT_GE(state["rooms"].size(), 2u);
    // Fillers of area 2 first, then the first room at 237, enabled, with the rooms above it.
    EXPECT_EQ(state["rooms"][0]["area"], 2);
    EXPECT_EQ(state["rooms"][0]["enabled"], false);
    bool sawFirst = false;
    for (const nlohmann::json& room : state["rooms"]) {
        if (room["bottom"] == 237) {
            sawFirst = true;
            EXPECT_EQ(room["name"], "Walk Left");
            EXPECT_EQ(room["enabled"], true);
            EXPECT_EQ(room["top"], 237 - 416);
        }
    }
    EXPECT_TRUE(sawFirst);
    ASSERT_EQ(state["corridors"].size(), state["rooms"].size() - 1);
    EXPECT_TRUE(state["corridors"][0].contains("bottom"));
    EXPECT_TRUE(state["corridors"][0].contains("height"));
    // The game state's own start of a game: the slot's lives, and the start area kept as the next
    // default in the slot it wrote.
    const nlohmann::json& game = state["game"];
    EXPECT_EQ(game["mode"], "NORMAL_GAME");
    EXPECT_EQ(game["lives"], 4);
    EXPECT_EQ(game["points_this_game"], 0);
    EXPECT_EQ(game["total_points"], 0);
    EXPECT_EQ(game["physics_multiplier"], 1.0);
    EXPECT_EQ(game["paused"], false);
    EXPECT_EQ(game["save_slot"], 1);
    EXPECT_GT(game["room_time"].get<double>(), 0);
    std::ifstream slotFile(Path("docs") + "/SaveGameData1.json");
    ASSERT_TRUE(slotFile.good());
    EXPECT_EQ(nlohmann::json::parse(slotFile)["nCurrentDefaultStartAreaSelection"], 2);
}

TEST_F(GameBinary, HeadlessRunLeavesADumpAndAScreenshot) {
    std::ofstream(Path("input.txt"))
        << "# a tap and a key\n2 tap 100 100\n3 key back\n4 drag 10 10 50 10 3\n";
    ProgramRun r =
        RunGame(WithDocs({"--headless", "--frames", "20", "--seed", "7", "--input", Path("input.txt"),
                          "--dump-state", Path("state.json"), "--screenshot", Path("shot.png")}));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::ifstream in(Path("state.json"));
    const nlohmann::json state = nlohmann::json::parse(in);
    EXPECT_EQ(state["screen"], "MAIN_MENU");
    EXPECT_EQ(state["camera_upper_y"], 0);
    ASSERT_GE(state["objects"].size(), 3u);
    const nlohmann::json& hero = state["objects"][0];
    EXPECT_EQ(hero["kind"], "PLAYER");
    EXPECT_EQ(hero["id"], 1);
    EXPECT_EQ(hero["position"]["x"], 32);
    EXPECT_EQ(hero["position"]["y"], 9999);
    EXPECT_TRUE(hero.contains("movement"));
    EXPECT_GT(std::filesystem::file_size(Path("shot.png")), 0u);
}

TEST_F(GameBinary, TheStartupReportFollowsTheFirstFrameAndEndsTheRun) {
    // No --frames: the run would go on until quit, were the report not its end.
    const auto stamp = [] {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
    const long long before = stamp();
    setenv(kLaunchStampVariable, std::to_string(before).c_str(), 1);
    ProgramRun r = RunGame(WithDocs({"--headless", "--startup-report"}));
    unsetenv(kLaunchStampVariable);
    const double wallMs = double(stamp() - before) / 1e6;
    ASSERT_EQ(r.exitCode, 0) << r.output;
    double ms = -1;
    long kib = -1;
    char clock[16] = {};
    const size_t at = r.output.find("startup-report:");
    ASSERT_NE(at, std::string::npos) << r.output;
    ASSERT_EQ(std::sscanf(r.output.c_str() + at, "startup-report: first_frame_ms=%lf rss_kib=%ld clock=%15s",
                          &ms, &kib, clock),
              3)
        << r.output;
    EXPECT_STREQ(clock, "launcher");
    EXPECT_GT(ms, 0);
    EXPECT_LT(ms, wallMs);
    EXPECT_GT(kib, 1024);
    EXPECT_EQ(CountLines(r.output), 1) << r.output;

    // Without the stamp, the kernel's start time of the process.
    r = RunGame(WithDocs({"--headless", "--startup-report"}));
    EXPECT_NE(r.output.find("clock=kernel"), std::string::npos) << r.output;
}

TEST_F(GameBinary, AWindowSizeSizesTheHeadlessPictureAndTheGameScreenShowsItsSideBars) {
    ProgramRun r =
        RunGame(WithDocs({"--headless", "--window", "1920x1080", "--scene", "empty", "--frames", "2",
                          "--dump-state", Path("state.json"), "--screenshot", Path("wide.png")}));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::ifstream in(Path("state.json"));
    const nlohmann::json state = nlohmann::json::parse(in);
    EXPECT_EQ(state["screen"], "IN_GAME");
    EXPECT_EQ(state["interface"]["sidebars"], true);
    // The width and height stand big-endian at bytes 16 to 23 of a PNG.
    std::ifstream png(Path("wide.png"), std::ios::binary);
    unsigned char header[24] = {};
    png.read(reinterpret_cast<char*>(header), sizeof header);
    const auto word = [&](int at) {
        return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
    };
    EXPECT_EQ(word(16), 1920);
    EXPECT_EQ(word(20), 1080);
}

}  // namespace

namespace {

TEST(GameBinaryScenes, ListNamesEverySceneAndAnUnknownOneIsRefused) {
    ProgramRun list = RunGame({"--scene", "list"});
    EXPECT_EQ(list.exitCode, 0);
    for (const char* name : {"walk", "fall", "dense"}) {
        EXPECT_NE(list.output.find(name), std::string::npos) << name;
    }
    ProgramRun bad = RunGame({"--headless", "--scene", "nowhere", "--frames", "1"});
    EXPECT_NE(bad.exitCode, 0);
    EXPECT_EQ(std::count(bad.output.begin(), bad.output.end(), '\n'), 1) << bad.output;
}

// A game that the player plays: the bedroom solved by a scripted drag, its medal and points kept in
// the slot, and a new game in a fresh process starting from them.
TEST_F(GameBinary, ARoomSolvedByHandEarnsItsMedalAndPointsWhichTheNextProcessReadsBack) {
    const std::string script = std::string(GAME_TEST_DATA_DIR) + "/bedroom-solve.txt";
    ProgramRun r = RunGame(WithDocs({"--headless", "--scene", "climb", "--frames", "1500", "--seed", "3",
                                     "--input", script, "--dump-state", Path("first.json")}));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::ifstream first(Path("first.json"));
    const nlohmann::json played = nlohmann::json::parse(first);
    EXPECT_EQ(played["area"], 2);
    // Gold in the first area: 30 points (the rules' table).
    EXPECT_EQ(played["game"]["points_this_game"], 30);

    std::ifstream slotFile(Path("docs/SaveGameData1.json"));
    const nlohmann::json slot = nlohmann::json::parse(slotFile);
    EXPECT_EQ(slot["nTotalCurrentPoints"], 30);
    EXPECT_EQ(slot["mInternalRoomNamesToMedals"]["Bedroom"], 3);

    r = RunGame(
        WithDocs({"--headless", "--scene", "climb", "--frames", "2", "--dump-state", Path("next.json")}));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::ifstream next(Path("next.json"));
    const nlohmann::json again = nlohmann::json::parse(next);
    EXPECT_EQ(again["game"]["total_points"], 30);
    EXPECT_EQ(again["game"]["points_this_game"], 0);
}

}  // namespace
