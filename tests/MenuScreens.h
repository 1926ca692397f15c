#pragma once
// What the tests of the medals screen and the store share: the whole game booted headless over a small
// rooms file with enough rooms in area 2 for its trial to open, save slots written as files and read
// back, screens opened through the interface manager, and taps at the centres of controls.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "Code/App/StateDump.h"
#include "Code/Interface/Controls/Control.h"
#include "Code/Interface/SubHandlers/SubHandler.h"
#include "Code/LevelLoading/RoomTemplate.h"
#include "Code/Managers/GameStateManager.h"
#include "Code/Managers/InterfaceManager.h"
#include "Code/Managers/RoomManager.h"
#include "Code/Math/Rect.h"
#include "GameHarness.h"
#include "tests/MenuLayoutChecks.h"
#include "tests/TestRooms.h"

namespace menus {

using GSM = GameStateManager;
using IM = InterfaceManager;

inline GSM& Game() {
    return *GSM::Instance;
}

// Area 2 holds 24 rooms, as many as its trial asks golds for, and its trial; area 3 two rooms and no
// trial.
inline std::string MenuRoomsSource() {
    std::ifstream climb(std::string(GAME_TEST_DATA_DIR) + "/climb.rooms");
    std::ifstream trial(std::string(GAME_TEST_DATA_DIR) + "/trial.rooms");
    std::stringstream text;
    text << climb.rdbuf() << "\n" << trial.rdbuf() << "\n";
    for (int i = 1; i <= GSM::kMedalsToUnlockSecret - 3; ++i) {
        text << "room \"Walk Right " << i << "\"\n"
             << "  area 2  frequency common  difficulty normal\n"
             << "  entrance right  exit right\n"
             << "  scroll 10  hires off  silver 30  gold 18  height 416\n"
             << "  ladder in   x 32  y -128 h 128 special entrance\n"
             << "  floor  f1   x 64  y -128 len 256\n"
             << "  ladder out  x 224 y -416 h 288 special exit\n"
             << "  solve\n    wait until hero climbing out\n  end\n"
             << "end\n";
    }
    return text.str();
}

class MenuScreenTest : public ::testing::Test {
protected:
    explicit MenuScreenTest(GameHarness::Options options = {}) : h(options) {}

    void SetUp() override {
        roomc::RoomCompiler compiler;
        compiler.AddSource("menus.rooms", MenuRoomsSource());
        ASSERT_TRUE(compiler.Check());
        ASSERT_TRUE(RoomManager::Instance->LoadRoomsFromBytes(compiler.EmitRoomsFile(), "rooms.dat"));
        Game().LoadGameData(1);
        IM::Instance->SetCurrentSubHandler(IM::MAIN_MENU);
        h.Step();
    }

    static std::vector<std::string> RoomNames(int area) {
        std::vector<std::string> names;
        for (const RoomTemplate* room : RoomManager::Instance->GetRoomTemplatesForArea(area)) {
            names.push_back(room->_m_sInternalName);
        }
        return names;
    }

    std::filesystem::path SlotFile() const { return h.DocumentsDir() / GSM::SaveFileName(1); }
    nlohmann::json ReadJson(const std::filesystem::path& path) const {
        std::ifstream in(path);
        return nlohmann::json::parse(in, nullptr, false);
    }
    nlohmann::json Slot() const { return ReadJson(SlotFile()); }

    // Slot 1 as a file: the defaults with the fixture's changes, then read in as a start-up would.
    void WriteSlot(const std::function<void(SaveGameRecord&)>& change) {
        SaveGameRecord record = SaveGameRecord::Defaults({});
        change(record);
        std::ofstream(SlotFile()) << record.ToJson().dump();
        Game().LoadGameData(1);
    }
    static void SeeAreas(SaveGameRecord& record, int first, int last) {
        for (int area = first; area <= last; ++area) {
            record.vNumTimesAreaPreviouslySeen[size_t(area - 1)] = 1;
        }
    }
    static void GiveMedals(SaveGameRecord& record, int area, int gold, int silver, int bronze) {
        const std::vector<std::string> names = RoomNames(area);
        ASSERT_GE(int(names.size()), gold + silver + bronze);
        size_t i = 0;
        for (const auto& [medal, n] :
             {std::pair{GSM::GOLD, gold}, {GSM::SILVER, silver}, {GSM::BRONZE, bronze}}) {
            for (int k = 0; k < n; ++k) {
                record.mInternalRoomNamesToMedals[names[i++]] = medal;
            }
        }
    }

    void Open(IM::SubHandlerId id) {
        IM::Instance->SetCurrentSubHandler(id);
        h.Step();
    }
    IM::SubHandlerId Current() const { return IM::Instance->GetCurrentSubHandlerEnum(); }
    Control* ControlOf(int id) const { return IM::Instance->GetCurrentSubHandler()->GetControl(id); }
    // A tap as the platform delivers one, at the centre of the control's touch rectangle.
    void TapControl(int id) { TapAt(ControlOf(id)->GetInteractionBoundingRect().GetCenter()); }
    void TapAt(const Vec2D& point) {
        h.Tap(point.x, point.y);
        h.Step();
    }
    nlohmann::json Interface() const { return DumpGameState()["interface"]; }
    // Every shown control as the dump lists it.
    nlohmann::json Controls() const { return Interface()["controls"]; }
    // The dumped entry of a shown control, or null.
    nlohmann::json DumpedControl(int id) const {
        for (const auto& control : Controls()) {
            if (control["id"] == id) {
                return control;
            }
        }
        return nullptr;
    }

    GameHarness h;
};

// Interiors meet: rectangles that only touch do not overlap.
using ::Overlap;

}  // namespace menus
