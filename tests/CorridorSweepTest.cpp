// The corridor sweep: for every exit direction and exit ladder x on the 16 grid, every entrance
// direction and entrance ladder x, and several seeds, the hero leaves the top of the exit ladder
// walking by himself and must take the entrance ladder of the room above, alive, walking a way the
// upper room allows, within 20 s of game time; no corridor object may overlap either ladder. The
// combinations that fail are exactly those CorridorGenerator::IsCorridorSafe refuses (an exit of ANY
// it refuses whole). One test per exit direction and exit x, so that ctest runs the shards side by
// side.

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "Code/App/WorldBuilder.h"
#include "Code/LevelLoading/Corridor.h"
#include "Code/LevelLoading/CorridorGenerator.h"
#include "Code/LevelObjects/Characters/Player.h"
#include "Code/LevelObjects/Ladder.h"
#include "Code/Managers/GameStateManager.h"
#include "Code/Managers/LevelObjectManager.h"
#include "Code/Managers/ScrollingManager.h"
#include "Code/Platform/Platform.h"
#include "tests/GameHarness.h"

namespace {

constexpr double kBottomY = 320;  // the lower room's top, B
constexpr double kExitLadderHeight = 128;
constexpr double kEntranceLadderHeight = 96;
constexpr int kFramesPerSecond = 64;
constexpr int kTimeLimitFrames = 20 * kFramesPerSecond;
constexpr uint32_t kSeeds[] = {1, 2, 3, 4, 5, 6, 7, 8};

const char* DirectionName(int direction) {
    switch (direction) {
        case RoomTemplate::ANY:
            return "ANY";
        case RoomTemplate::DONT_KNOW:
            return "DONT_KNOW";
        case RoomTemplate::RIGHT:
            return "RIGHT";
        case RoomTemplate::LEFT:
            return "LEFT";
    }
    return "?";
}

// The ways a hero may leave an exit ladder of that direction.
std::vector<double> LeavingWays(int exitDirection) {
    switch (exitDirection) {
        case RoomTemplate::RIGHT:
            return {1};
        case RoomTemplate::LEFT:
            return {-1};
        default:
            return {1, -1};
    }
}

bool Allows(int entranceDirection, double way) {
    return entranceDirection == RoomTemplate::DONT_KNOW ||
           (entranceDirection == RoomTemplate::RIGHT && way > 0) ||
           (entranceDirection == RoomTemplate::LEFT && way < 0);
}

std::string Layout(const Corridor& corridor) {
    std::ostringstream out;
    for (const LevelObject* object : corridor.GetLevelObjects()) {
        const Rect& r = object->GetInteractionBoundingRect();
        out << object->_m_nType << ' ' << r.v2dUpperLeft.x << ' ' << r.v2dUpperLeft.y << ' '
            << r.v2dLowerRight.x << ' ' << r.v2dLowerRight.y << ';';
    }
    out << corridor._m_dHeight;
    return out.str();
}

// Builds the lower room's exit ladder, the corridor and the upper room's entrance ladder where the
// rooms would put them, and lets the hero leave the exit ladder's top. Empty when he arrives.
std::string Walk(GameHarness& h, const CorridorEnds& ends, uint32_t seed, double way,
                 std::set<std::string>& layoutsSeen) {
    GameStateManager::Instance->OnEndGame();
    WorldBuilder::EnterGame();
    WorldBuilder::HoldCameraStill();
    ScrollingManager::Instance->SetCurrentUpperY(0);
    plat::Platform::Get().Rng().Seed(seed);

    WorldBuilder world;
    Ladder& exit = world.AddLadder({ends.dExitLadderX, kBottomY}, kExitLadderHeight);
    std::unique_ptr<Corridor> corridor =
        CorridorGenerator::GenerateCorridor(ends, kBottomY, BackgroundManager::HOUSE);
    // The same layout walks the same way: only new layouts are walked.
    if (!layoutsSeen.insert(Layout(*corridor) + (way > 0 ? "R" : "L")).second) {
        return "";
    }
    corridor->SetCorridorEnabled(true);
    const double entranceFoot = kBottomY - corridor->_m_dHeight;
    Ladder& entrance =
        world.AddLadder({ends.dEntranceLadderX, entranceFoot - kEntranceLadderHeight}, kEntranceLadderHeight);
    const std::string builder = CorridorGenerator::GetBuilderName(CorridorGenerator::ChooseBuilder(ends));

    for (const LevelObject* object : corridor->GetLevelObjects()) {
        const Rect piece = object->GetInteractionBoundingRect().GetExpandedRect(-0.0001);
        for (const Ladder* ladder : {&exit, &entrance}) {
            if (piece.IntersectsRect(ladder->GetInteractionBoundingRect())) {
                return builder + ": a corridor object overlaps the " +
                       (ladder == &exit ? "exit" : "entrance") + " ladder";
            }
        }
    }

    Player& hero = *LevelObjectManager::Instance->GetPlayer();
    hero.SetPos({ends.dExitLadderX, kBottomY});
    hero._m_nMovementState = Character::CLIMBING;
    hero._m_pLadderClimbingOn = exit.GetHandle();
    hero._m_pPlatformWalkingOn = {};
    hero._m_dForwardVelocity = 0;
    hero._m_dDownwardVelocity = 0;
    hero._m_dMovementDirectionCoefficient = way;
    hero.SetAnimationToMoveState(Character::CLIMBING);
    WorldBuilder::Finish();

    for (int frame = 0; frame < kTimeLimitFrames; ++frame) {
        h.Step();
        if (hero.IsDead()) {
            return builder + ": the hero died";
        }
        if (hero._m_nMovementState == Character::CLIMBING && hero._m_pLadderClimbingOn.Get() == &entrance) {
            return Allows(ends.nEntranceDirection, hero._m_dMovementDirectionCoefficient)
                       ? ""
                       : builder + ": the hero took the entrance ladder walking the wrong way";
        }
    }
    return builder + ": the hero did not reach the entrance ladder within 20 s";
}

class CorridorSweep : public testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(CorridorSweep, TheHeroWalksFromEveryExitLadderOntoTheEntranceLadderAboveUnlessTheRulesForbidIt) {
    const auto [exitDirection, exitX] = GetParam();
    GameHarness h;
    std::vector<std::string> failures;
    for (const int entranceDirection : {RoomTemplate::DONT_KNOW, RoomTemplate::RIGHT, RoomTemplate::LEFT}) {
        for (int entranceX = 0; entranceX <= 288; entranceX += 16) {
            const CorridorEnds ends{exitDirection, double(exitX), entranceDirection, double(entranceX)};
            std::set<std::string> layoutsSeen;
            std::string failure;
            for (const uint32_t seed : kSeeds) {
                for (const double way : LeavingWays(exitDirection)) {
                    const std::string why = Walk(h, ends, seed, way, layoutsSeen);
                    if (!why.empty() && failure.empty()) {
                        failure = why + " (seed " + std::to_string(seed) + ", leaving " +
                                  (way > 0 ? "right" : "left") + ")";
                    }
                }
            }
            const bool safe =
                CorridorGenerator::IsCorridorSafe(exitDirection, exitX, entranceDirection, entranceX);
            // Leaving an exit of ANY is refused whole, though many of its corridors do work.
            const bool tooStrict = !safe && failure.empty() && exitDirection != RoomTemplate::ANY;
            if ((safe && !failure.empty()) || tooStrict) {
                std::ostringstream line;
                line << "exit " << DirectionName(exitDirection) << " X " << exitX << ", entrance "
                     << DirectionName(entranceDirection) << " E " << entranceX << ": "
                     << (safe ? failure : "passes, but the rules forbid it");
                failures.push_back(line.str());
            }
        }
    }
    for (const std::string& failure : failures) {
        ADD_FAILURE() << failure;
    }
}

INSTANTIATE_TEST_SUITE_P(AllEnds, CorridorSweep,
                         testing::Combine(testing::Values(RoomTemplate::ANY, RoomTemplate::DONT_KNOW,
                                                          RoomTemplate::RIGHT, RoomTemplate::LEFT),
                                          testing::Range(0, 289, 16)),
                         [](const testing::TestParamInfo<std::tuple<int, int>>& info) {
                             return std::string(DirectionName(std::get<0>(info.param))) + "_X" +
                                    std::to_string(std::get<1>(info.param));
                         });

}  // namespace
