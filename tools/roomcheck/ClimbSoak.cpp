/*
 * Drives one game through the harness frame by frame and checks it as it runs. A frame first taps
 * away a greeting if one is up; otherwise it looks for a room hand-over, lets the finger act on
 * the room's solution, steps the game, and then compares points and end conditions. Points, time,
 * area and room are read just before the step, because one step can both award a room and move on
 * to the next. The first check that fails ends the run, with its text in the result.
 */
#include "tools/roomcheck/ClimbSoak.h"

#include <cstdio>
#include <map>
#include <memory>

#include "Code/Interface/Controls/Control.h"
#include "Code/Interface/SubHandlers/InGameInterfaceHandler.h"
#include "Code/Interface/SubHandlers/MainMenuSubHandler.h"
#include "Code/LevelLoading/Room.h"
#include "Code/LevelLoading/RoomTemplate.h"
#include "Code/LevelObjects/Characters/Player.h"
#include "Code/Managers/GameStateManager.h"
#include "Code/Managers/InterfaceManager.h"
#include "Code/Managers/LevelObjectManager.h"
#include "Code/Managers/RoomManager.h"
#include "tests/GameHarness.h"
#include "tools/roomcheck/RoomReplay.h"

namespace roomcheck {

namespace {

// Multiplies the room's silver time: with a silver of 20 s, the hero may spend 60 s in the room
// before it counts as a dead end.
constexpr double kTimeLimitPerSilver = 3;  // in a room, as in the proof
constexpr double kCorridorLimit = 60;      // seconds between one room's exit and the next one's entrance
constexpr double kGameLimit = 3600;        // seconds of a whole game
constexpr double kShotAfter = 2;           // seconds after a hand-over, when pictures are asked for

std::string Seconds(double t) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", t);
    return text;
}

std::string Named(const Room* room) {
    return room && room->_m_pRoomTemplate ? "\"" + room->_m_pRoomTemplate->_m_sName + "\"" : "no room";
}

std::string Named(const roomc::SolutionRoom* solution) {
    return solution ? "\"" + solution->name + "\"" : "no room";
}

// What the medal rules give for a room finished in that time in that area of a normal game.
int64_t RulePoints(const RoomTemplate& roomTemplate, int area, double time) {
    // The start room pays 10; elsewhere area 2 pays 10 and area 5 pays 40, before the medal
    // multiple.
    const int64_t base = area == RoomManager::START_ROOM ? 10 : int64_t(area - 1) * 10;
    // Both limits are strict, so a time equal to gold earns only the silver multiple. In area 4 a
    // silver finish gives 30 * 2 = 60.
    const int multiple = time < roomTemplate._m_dGoldTime ? 3 : time < roomTemplate._m_dSilverTime ? 2 : 1;
    return base * multiple;
}

}  // namespace

SoakResult PlayClimb(GameHarness& h, const std::vector<roomc::SolutionRoom>& solutions,
                     const SoakGame& game) {
    SoakResult result;
    std::map<std::string, const roomc::SolutionRoom*> byName;
    for (const roomc::SolutionRoom& solution : solutions) {
        // The map points into the caller's vector, which must stay unchanged during the run. Of
        // two solutions with the same name, the later one wins.
        byName[solution.name] = &solution;
    }
    GameStateManager& state = *GameStateManager::Instance;
    RoomManager& rooms = *RoomManager::Instance;
    if (!game.startedByPlayer) {
        state.OnEndGame();
        state.SetHasMedalFinder(true);
        state.SetMedalFinderOn(game.selectionMethod == RoomManager::MEDAL_FINDER);
        auto* menu = static_cast<MainMenuSubHandler*>(
            InterfaceManager::Instance->GetSpecificSubHandler(InterfaceManager::MAIN_MENU));
        menu->SelectStartArea(game.startArea);
        // Seeded after the menu calls and right before the start, so that the new game's draws
        // begin from this seed.
        h.Platform().Rng().Seed(game.seed);
        state.StartNewGame();
    }
    // Checked only once the game has started, since a game running with another method would be
    // reported under the wrong one.
    if (!game.startedByPlayer && rooms._m_nRoomSelectionMethod != game.selectionMethod) {
        result.failure = "the game did not take the selection method asked for";
        return result;
    }

    // The room handed over last, for its identity only: it may be freed once he has left it.
    const Room* played = nullptr;
    const roomc::SolutionRoom* solution = nullptr;
    std::unique_ptr<SolutionFinger> finger;
    // Seconds since the hand-over, corridor time left out. The finger acts by this clock, and the
    // dead-end limit is measured on it.
    double inRoom = 0;
    double inCorridor = 0;
    // Greeting frames use up this count too, so a greeting that never closes still ends the run.
    const int frames = static_cast<int>(kGameLimit / kFrame);
    for (int frame = 0; frame < frames; ++frame) {
        if (const InGameInterfaceHandler* screen = InterfaceManager::Instance->GetCurrentInGameScreen();
            screen && screen->IsAreaIntroUp()) {
            // An area's greeting stops the game until the player taps it away; the room's clock and
            // its solution wait meanwhile.
            const Vec2D ok = screen->GetControl(InGameInterfaceHandler::AREA_INTRO_OK_BUTTON)
                                 ->GetInteractionBoundingRect()
                                 .GetCenter();
            h.Touch(plat::TouchPhase::BEGAN, ok.x, ok.y);
            h.Touch(plat::TouchPhase::ENDED, ok.x, ok.y);
            h.Step();
            result.gameSeconds += kFrame;
            continue;
        }
        Room* room = rooms.GetCurrentRoom();
        // Until the game loads its first room, the room kept from the game before stands there.
        if (room && room != played && !rooms._m_bInCorridor && rooms._m_bFirstRoomLoaded) {
            // The hand-over: the room is his, and its solution starts now.
            const auto found = byName.find(room->_m_pRoomTemplate->_m_sName);
            // An empty list is refused here as well, because front() below needs at least one
            // solution.
            if (found == byName.end() || found->second->solutions.empty()) {
                result.failure = "the room " + Named(room) + " has no solution to play";
                return result;
            }
            played = room;
            solution = found->second;
            // Done before the area check, so that the old finger has let go even when the run
            // stops there.
            if (finger) {
                finger->Release();
            }
            // With lastArea 4, the first room of area 5 ends the run with no failure set. That
            // room is not counted in roomsPlayed, which goes up further down.
            if (game.lastArea > 0 && room->_m_pRoomTemplate->_m_nArea > game.lastArea) {
                state.OnEndGame();
                result.stoppedAboveLastArea = true;
                return result;
            }
            finger = std::make_unique<SolutionFinger>(h, *room, *solution, solution->solutions.front());
            inRoom = 0;
            inCorridor = 0;
            ++result.roomsPlayed;
        }
        const bool corridorBefore = rooms._m_bInCorridor;
        if (finger && !corridorBefore) {
            finger->Act(inRoom);
            if (!finger->Failure().empty()) {
                result.failure = "in " + Named(solution) + ": " + finger->Failure();
                return result;
            }
        }
        // These four values belong to the room as it stood before the step; afterwards the
        // managers may already describe the next one.
        const int64_t pointsBefore = state.GetCurrentGamePoints();
        const double timeBefore = rooms.GetCurrentRoomTime();
        const int areaBefore = rooms._m_nCurrentArea;
        const Room* roomBefore = rooms.GetCurrentRoom();
        h.Step();
        result.gameSeconds += kFrame;
        const double inRoomBefore = inRoom;
        (rooms._m_bInCorridor ? inCorridor : inRoom) += kFrame;
        // True only in the frame where the room clock crosses the mark, so a room gets at most one
        // picture. In a corridor the clock stands still and both values are equal; a room left
        // before the mark gets none.
        if (!game.shots.empty() && inRoomBefore < kShotAfter && inRoom >= kShotAfter) {
            char number[16];
            std::snprintf(number, sizeof number, "-%02d.png", result.roomsPlayed);
            h.Platform().GetBackend().SaveScreenshot(h.Platform().Display(), game.shots + number);
        }
        result.highestArea = std::max(result.highestArea, rooms._m_nCurrentArea);

        if (const int64_t earned = state.GetCurrentGamePoints() - pointsBefore; earned != 0) {
            // The room's time stops at its award; a hand-over in the same frame starts the next at 0.
            const double time =
                rooms.GetCurrentRoom() == roomBefore ? rooms.GetCurrentRoomTime() : timeBefore;
            // Uses the area from before the step, since the step may have raised it. Without a
            // room the rule is 0, so any points that appear then fail the check below.
            const int64_t rule = roomBefore ? RulePoints(*roomBefore->_m_pRoomTemplate, areaBefore, time) : 0;
            result.rulePoints += rule;
            if (earned != rule) {
                result.failure = "the room " + Named(roomBefore) + " finished in " + Seconds(time) +
                                 " earned " + std::to_string(earned) + " points, the medal rules give " +
                                 std::to_string(rule);
                return result;
            }
            // Overwritten at each award, so at the end it names the last room that paid points.
            result.lastRoom = Named(roomBefore);
        }
        result.points = state.GetCurrentGamePoints();

        const Player* hero = LevelObjectManager::Instance->GetPlayer();
        // Tested before the death, mode and time checks, so a finished game is judged only by its
        // ladder and its total.
        if (state._m_bInEndOfGame) {
            const LevelObject* finalLadder = rooms._m_pFinalLadder.Get();
            // Reaching the end is not enough: the hero must be on that very ladder at that moment.
            if (!finalLadder || !hero || hero->_m_pLadderClimbingOn.Get() != finalLadder) {
                result.failure = "the game ended away from the final ladder, after " + Named(solution);
            } else if (result.points != result.rulePoints) {
                result.failure = "the game's points " + std::to_string(result.points) +
                                 " differ from the rules' " + std::to_string(result.rulePoints);
            }
            return result;
        }
        if (hero && hero->IsDead()) {
            result.failure = "the hero died in " + Named(solution) + " at " + Seconds(inRoom) +
                             (finger ? finger->Where() : "");
            return result;
        }
        if (state.GetCurrentGameMode() != GameStateManager::NORMAL_GAME || !rooms.GetCurrentRoom()) {
            result.failure = "the game stopped being played, after " + Named(solution);
            return result;
        }
        // Before the first hand-over there is no solution, so this limit cannot apply yet.
        if (solution && inRoom > kTimeLimitPerSilver * solution->silverTime) {
            result.failure = "a dead end: the hero is still in " + Named(solution) + " after " +
                             Seconds(inRoom) + (finger ? finger->Where() : "");
            return result;
        }
        // This clock is reset only at a hand-over, so it covers the whole way from one room's exit
        // to the next room.
        if (inCorridor > kCorridorLimit) {
            result.failure = "a dead end: the hero is still in the corridor above " + Named(solution) +
                             " after " + Seconds(inCorridor);
            return result;
        }
    }
    result.failure = "the game had not ended after " + Seconds(kGameLimit);
    return result;
}

}  // namespace roomcheck
