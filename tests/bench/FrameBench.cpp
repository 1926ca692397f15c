// Frame-time benchmark: runs the headless game for many frames and reports the median and the worst
// time of one frame, per scenario; first, the game binary's start-up to its first frame. It reports;
// it never fails on a number.
//
//   game_bench [--frames N] [--smoke]     (--smoke runs a few hundred frames, for CI)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Code/App/Scenes.h"
#include "Code/App/WorldBuilder.h"
#include "Code/LevelLoading/Room.h"
#include "Code/LevelObjects/Characters.h"
#include "Code/LevelObjects/SolidObjects/Floor.h"
#include "Code/LevelObjects/SolidObjects/LinkedFloor.h"
#include "Code/LevelObjects/SolidObjects/Wall.h"
#include "Code/Managers/GameStateManager.h"
#include "Code/Managers/InterfaceManager.h"
#include "Code/Managers/LevelObjectManager.h"
#include "Code/Managers/RoomManager.h"
#include "GameHarness.h"
#include "StartupBench.h"
#include "tools/roomc/RoomCompiler.h"

#ifndef GAME_TEST_DATA_DIR
#define GAME_TEST_DATA_DIR ""
#endif

namespace {

struct Scenario {
    const char* name;
    std::function<void(GameHarness&)> setUp;
    // Input for frame f, injected before it runs; nothing by default.
    std::function<void(GameHarness&, long)> input;
};

// Holds the group of "dense-drag" and sweeps it to and fro along its lane, 2 units a frame.
void SweepTheGroup(GameHarness& h, long frame) {
    const double x0 = 160, y = 186;
    if (frame == 0) {
        h.Touch(plat::TouchPhase::BEGAN, x0, y);
        return;
    }
    const long period = 120;
    const long t = frame % period;
    const double offset = (t < period / 2 ? t : period - t) * 2.0 - 60;
    h.Touch(plat::TouchPhase::MOVED, x0 + offset, y);
}

// A dense world with a room of six linked floors in a free band across its middle: two lanes and a
// standing floor, a block that stops the held floor's lane at the left, one clipping the lower lane
// by 6 (a side-step) and the standing floor in the upper lane's way at the right. The room outlives
// the world it links, so it is handed back to be kept until the scenario ends.
std::unique_ptr<Room> BuildLinkedFloorsAmongObstacles() {
    WorldBuilder::EnterGame();
    WorldBuilder::HoldCameraStill();
    WorldBuilder w;
    for (int row = 0; row < 8; ++row) {
        if (row >= 2 && row <= 4) {
            continue;  // the band the linked floors move in
        }
        for (int col = 0; col < 15; ++col) {
            w.AddFloor({col * 21.0 + (row % 2) * 4, 10.0 + row * 40}, 16, {.theme = 1 + (row % 7)});
        }
    }
    auto room = std::make_unique<Room>(nullptr, 480);
    using LO = LevelObject;
    w.AddLinkedFloor({100, 100}, 64, false, {.drag = LO::HORIZONTAL}, room.get());
    w.AddLinkedFloor({196, 100}, 32, false, {}, room.get());
    w.AddLinkedFloor({60, 150}, 48, false, {}, room.get());
    w.AddLinkedFloor({150, 150}, 32, false, {}, room.get());
    w.AddLinkedFloor({280, 90}, 64, true, {}, room.get());
    w.AddLinkedFloor({16, 150}, 16, false, {.drag = LO::VERTICAL}, room.get());
    room->AddLevelObject(w.AddWall({20, 100}, 32));
    room->AddLevelObject(w.AddFloor({240, 176}, 32));
    w.AddFloor({0, 440}, 320);
    w.AddWall({0, 376}, 64);
    w.AddWall({288, 376}, 64);
    w.AddStarBall({60, 408}, RollerBall::RIGHT);
    w.AddStarBall({220, 408}, RollerBall::LEFT);
    w.PlaceHeroWalking(120, 440, 1);
    w.Finish();
    return room;
}

// Holds the red linked floor and sweeps it to and fro, 2 units a frame: every floor of its room
// follows, some stopped, one stepping aside.
void SweepTheLinkedFloors(GameHarness& h, long frame) {
    const double x0 = 132, y = 116;
    if (frame == 0) {
        h.Touch(plat::TouchPhase::BEGAN, x0, y);
        return;
    }
    const long period = 120;
    const long t = frame % period;
    const double offset = (t < period / 2 ? t : period - t) * 2.0 - 60;
    h.Touch(plat::TouchPhase::MOVED, x0 + offset, y);
}

std::string ClimbRoomsSource() {
    std::ifstream in(std::string(GAME_TEST_DATA_DIR) + "/climb.rooms");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The rooms file compiled from the source; nothing when the source breaks a rule.
std::string CompileRooms(const std::string& source) {
    roomc::RoomCompiler compiler;
    compiler.AddSource("climb.rooms", source);
    return compiler.Check() ? compiler.EmitRoomsFile() : std::string();
}

// The test climb (tests/data/climb.rooms) in place of the game's rooms; false when it does not read.
bool LoadClimbRooms() {
    const std::string file = CompileRooms(ClimbRoomsSource());
    return !file.empty() && RoomManager::Instance->LoadRoomsFromBytes(file, "climb.rooms");
}

// A rooms file of about as many templates as a whole climb has: the test climb's bedroom, and its
// other rooms again and again under new names.
std::string LargeRoomsFile(int copies) {
    const std::string source = ClimbRoomsSource();
    const size_t second = source.find("room \"", source.find("room \"") + 1);
    std::string text = source.substr(0, second);
    for (int i = 0; i < copies; ++i) {
        std::string copy = source.substr(second);
        for (size_t at = copy.find("room \""); at != std::string::npos; at = copy.find("room \"", at + 1)) {
            copy.insert(at + 6, std::to_string(i) + " ");
        }
        text += copy;
    }
    return CompileRooms(text);
}

void Report(const char* name, std::vector<double>& micros) {
    std::sort(micros.begin(), micros.end());
    const double median = micros[micros.size() / 2];
    const double worst = micros.back();
    std::printf("%-24s frames %6zu   median %8.2f us   worst %9.2f us\n", name, micros.size(), median, worst);
}

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    long frames = 10000;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--smoke") == 0) {
            frames = 300;
        } else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            frames = std::max(1L, std::atol(argv[++i]));
        }
    }

    if (!RunStartupBench(frames < 10000 ? 3 : 15)) {
        return 1;
    }

    std::unique_ptr<Room> linkedRoom;  // the linked floors' room, while its scenario runs
    const std::vector<Scenario> scenarios = {
        {"main menu", [](GameHarness&) {}, nullptr},
        {"in game, empty world",
         [](GameHarness&) { InterfaceManager::Instance->SetCurrentSubHandler(InterfaceManager::IN_GAME); },
         nullptr},
        {"dense world, hero walks", [](GameHarness&) { StartScene("dense"); }, nullptr},
        {"dragging a group of 6", [](GameHarness&) { StartScene("dense-drag"); }, SweepTheGroup},
        {"dragging linked floors",
         [&linkedRoom](GameHarness&) { linkedRoom = BuildLinkedFloorsAmongObstacles(); },
         SweepTheLinkedFloors},
    };
    for (const Scenario& s : scenarios) {
        GameHarness h;
        s.setUp(h);
        std::vector<double> micros;
        micros.reserve(size_t(frames));
        for (long f = 0; f < frames; ++f) {
            if (s.input) {
                s.input(h, f);
            }
            const auto start = std::chrono::steady_clock::now();
            h.Step();
            const auto end = std::chrono::steady_clock::now();
            micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        }
        // Only frames of a running game measure real steps: say so when the game had stopped.
        const Player* hero = LevelObjectManager::Instance->GetPlayer();
        const bool inGame =
            InterfaceManager::Instance->GetCurrentSubHandlerEnum() == InterfaceManager::IN_GAME;
        if (inGame && (!GameStateManager::Instance->IsGameActive() || !hero || hero->IsDead())) {
            std::printf("%-24s the game was not active with the hero alive on its last frame\n", s.name);
            return 1;
        }
        Report(s.name, micros);
        linkedRoom.reset();
    }

    // Reading the rooms file at start-up, with about 400 templates.
    {
        GameHarness h;
        const std::string file = LargeRoomsFile(80);
        if (file.empty()) {
            std::printf("%-24s the large rooms file does not compile\n", "rooms file");
            return 1;
        }
        std::vector<double> micros;
        const int reads = frames >= 1000 ? 50 : 5;
        for (int i = 0; i < reads; ++i) {
            const auto start = std::chrono::steady_clock::now();
            const bool read = RoomManager::Instance->LoadRoomsFromBytes(file, "large.rooms");
            const auto end = std::chrono::steady_clock::now();
            if (!read) {
                std::printf("%-24s the large rooms file does not read\n", "rooms file");
                return 1;
            }
            micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        }
        std::sort(micros.begin(), micros.end());
        std::printf("%-24s reads  %6zu   median %8.2f us   worst %9.2f us   (%zu templates)\n", "rooms file",
                    micros.size(), micros[micros.size() / 2], micros.back(),
                    RoomManager::Instance->GetRoomTemplateInternalNames().size());
    }

    // A climb from the bedroom, started anew whenever the hero tops its final ladder. The frames that build a
    // room and its corridor ahead of the camera are told apart from the rest, and the first frame of each
    // game (which builds the whole look-ahead at once) from both.
    {
        GameHarness h;
        if (!LoadClimbRooms()) {
            std::printf("%-24s the test climb's rooms do not read\n", "climb");
            return 1;
        }
        std::vector<double> building, other, first;
        RoomManager& rooms = *RoomManager::Instance;
        bool newGame = true;
        for (long f = 0; f < frames; ++f) {
            // The hero climbed above the final ladder: the game ends and a new one starts.
            if (newGame || GameStateManager::Instance->_m_bInEndOfGame) {
                if (!newGame) {
                    GameStateManager::Instance->OnEndGame();
                }
                StartClimb(RoomManager::HORIZONTAL_DRAGGING);
                newGame = true;
            }
            const size_t before = rooms.GetCurrentlyLoadedCorridors().size();
            const auto start = std::chrono::steady_clock::now();
            h.Step();
            const auto end = std::chrono::steady_clock::now();
            const double micros = std::chrono::duration<double, std::micro>(end - start).count();
            (newGame                                               ? first
             : rooms.GetCurrentlyLoadedCorridors().size() > before ? building
                                                                   : other)
                .push_back(micros);
            newGame = false;
            const Player* hero = LevelObjectManager::Instance->GetPlayer();
            // The top of the climb starts the ending, which stops the game until the next one starts.
            const bool ending = GameStateManager::Instance->_m_bInEndOfGame;
            if ((!GameStateManager::Instance->IsGameActive() && !ending) || !hero || hero->IsDead()) {
                std::printf("%-24s the game stopped at frame %ld\n", "climb", f);
                return 1;
            }
        }
        Report("climb, first frame", first);
        if (!building.empty()) {
            Report("climb, building a room", building);
        }
        Report("climb, other frames", other);
    }
    return 0;
}
