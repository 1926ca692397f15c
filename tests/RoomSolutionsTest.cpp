// Every room of the rooms file is played through the touch path as a person would play it: the room
// built as the test room is, the hero taken in on its entrance ladder (the bedroom and the trials
// drop him at their own start), the room's solution carried out by a finger that moves at most 8
// units a frame and rests a quarter second between drags. The hero must climb the exit ladder
// alive within the gold time, which lies below the silver time, facing the way the room says he
// leaves; left alone, he must not.
//
// With ROOM_SHOTS set to a folder, each replay also leaves a picture of the room at its start and at
// the moment the hero takes the exit ladder (or dies, or runs out of time); with ROOM_TRACE set, it
// prints where the hero is and how he moves, frame by frame.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "Code/App/WorldBuilder.h"
#include "Code/LevelLoading/Room.h"
#include "Code/LevelLoading/RoomsFile.h"
#include "Code/LevelObjects/Characters/Player.h"
#include "Code/LevelObjects/Ladder.h"
#include "Code/Managers/BackgroundManager.h"
#include "Code/Managers/GameStateManager.h"
#include "Code/Managers/LevelObjectManager.h"
#include "Code/Managers/ScrollingManager.h"
#include "Code/Platform/Platform.h"
#include "tests/GameHarness.h"
#include "tools/roomc/RoomSolutions.h"

#ifndef GAME_TEST_BINARY_DIR
#define GAME_TEST_BINARY_DIR ""
#endif

namespace {

constexpr double kRoomBottom = 480;  // where a test room stands
constexpr double kFrame = 1.0 / 64;
constexpr double kFingerStep = 8;           // units a frame
constexpr double kRestBetweenDrags = 0.25;  // seconds from one drag's end to the next one's start
constexpr int kStillFramesToLetGo = 8;      // a dragged object this long unmoved is blocked
constexpr double kTimeLimitPerSilver = 3;
constexpr int kSecret = RoomTemplate::SECRET;
// The hero walks and climbs faster, and falls harder, in the first areas of a climb.
constexpr int kLastQuickArea = 3;
constexpr double kQuickAreaSpeedFactor = 1.33;

std::string ReadWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Catalogue {
    RoomsFile::Contents rooms;
    std::vector<roomc::SolutionRoom> solutions;
    std::string error;
};

const Catalogue& Rooms() {
    static const Catalogue* catalogue = [] {
        auto* c = new Catalogue;
        const std::filesystem::path rooms = std::filesystem::path(GAME_TEST_RESOURCES) / "Rooms/rooms.dat";
        const std::filesystem::path solutions =
            std::filesystem::path(GAME_TEST_BINARY_DIR) / "tools/rooms.solutions";
        c->rooms = RoomsFile::Read(ReadWhole(rooms), rooms.string());
        if (!c->rooms.error.empty()) {
            c->error = c->rooms.error;
        } else if (auto read = roomc::ReadSolutions(ReadWhole(solutions), c->error)) {
            c->solutions = std::move(*read);
        } else {
            c->error = solutions.string() + ": " + c->error;
        }
        return c;
    }();
    return *catalogue;
}

// What one play of a room came to.
struct Outcome {
    bool solved = false;
    double time = 0;      // seconds from the start to the grab of the exit ladder
    double way = 0;       // the way the hero faced then
    std::string failure;  // why it stopped short, when it did
};

// Plays a room from the hero's start, with the steps (none: no input at all) and the hero's first way.
class Replay {
public:
    Replay(GameHarness& h, RoomTemplate& roomTemplate, const roomc::SolutionRoom& solution, double way)
        : h_(h), solution_(solution) {
        GameStateManager::Instance->OnEndGame();
        WorldBuilder::EnterGame();
        h.Platform().Rng().Seed(1);
        room_ = roomTemplate.Load(kRoomBottom, BackgroundManager::HOUSE, true);
        for (LevelObject* object : room_->GetLevelObjects()) {
            WorldBuilder::Enable(*object);
            if (object->_m_nType == LevelObject::LADDER) {
                const auto* ladder = static_cast<const Ladder*>(object);
                if (ladder->_m_nSpecialFunction == Ladder::EXIT) {
                    exit_ = ladder->GetHandle();
                } else if (ladder->_m_nSpecialFunction == Ladder::ENTRANCE) {
                    entrance_ = ladder->GetHandle();
                }
            }
        }
        LevelObjectManager::Instance->InitObjectsScrollInStatus();

        Player& hero = Hero();
        const LevelObject* entrance = entrance_.Get();
        if (solution.startsOnEntrance && entrance) {
            hero.SetPos({entrance->GetPos().x, kRoomBottom - Player::_m_v2dPlayerSize.y});
            hero._m_nMovementState = Character::CLIMBING;
            hero._m_pLadderClimbingOn = entrance->GetHandle();
            hero._m_pPlatformWalkingOn = {};
            hero._m_dDownwardVelocity = 0;
            hero._m_dForwardVelocity = 0;
            hero._m_dMovementDirectionCoefficient = way;
            hero.SetAnimationToMoveState(Character::CLIMBING);
        } else {
            WorldBuilder::PlaceHero(
                {solution.startX, kRoomBottom + solution.startFeetY - Player::_m_v2dPlayerSize.y});
            hero._m_dMovementDirectionCoefficient = solution.startWay;
        }
        const bool trial = solution.difficulty == kSecret;
        const double factor = solution.area <= kLastQuickArea && !trial ? kQuickAreaSpeedFactor : 1;
        hero._m_dNormalForwardVelocity = Character::_m_dDefaultWalkingSpeed * factor;
        hero._m_dClimbingSpeed = Character::_m_dDefaultClimbingSpeed * factor;
        hero._m_dGravityAcceleration = Character::_m_dDefaultGravityAcceleration * factor;
        if (hero._m_nMovementState == Character::WALKING) {
            hero._m_dForwardVelocity = hero._m_dNormalForwardVelocity;
        }
        WorldBuilder::Finish();

        ScrollingManager& camera = *ScrollingManager::Instance;
        camera.ScrollToPlayer();
        camera._m_dAutoScrollRate = solution.scrollSpeed;
        if (trial) {
            // A trial's camera stops short of the room's top.
            camera.SetMaxFullContentUpperY(kRoomBottom - solution.height + 80);
        }
    }

    ~Replay() {
        ScrollingManager::Instance->SetMaxFullContentUpperY(std::nullopt);
        ScrollingManager::Instance->_m_dAutoScrollRate = 0;
    }

    Outcome Play(const std::vector<roomc::SolveStep>& steps, const std::string& shots) {
        Outcome outcome;
        if (!exit_.Get()) {
            outcome.failure = "the room has no exit ladder";
            return outcome;
        }
        Shot(shots, "start");
        const int limit = static_cast<int>(std::ceil(kTimeLimitPerSilver * solution_.silverTime / kFrame));
        for (int frame = 0; frame < limit; ++frame) {
            if (!steps_failed_.empty()) {
                outcome.failure = steps_failed_;
                return outcome;
            }
            Act(steps);
            h_.Step();
            time_ += kFrame;
            const Player& hero = Hero();
            if (std::getenv("ROOM_TRACE")) {
                std::printf("t %.3f hero x %.2f y %.2f (room-local) state %d way %g\n", time_,
                            hero.GetPos().x, hero.GetPos().y - kRoomBottom, hero._m_nMovementState,
                            hero._m_dMovementDirectionCoefficient);
            }
            if (hero.IsDead()) {
                outcome.failure = "the hero died at " + Seconds(time_) + " (step " +
                                  std::to_string(next_ + 1) + " of " + std::to_string(steps.size()) + ")";
                Shot(shots, "death");
                return outcome;
            }
            if (hero._m_nMovementState == Character::CLIMBING && hero._m_pLadderClimbingOn == exit_) {
                outcome.solved = true;
                outcome.time = time_;
                outcome.way = hero._m_dMovementDirectionCoefficient;
                Shot(shots, "exit");
                return outcome;
            }
        }
        outcome.failure = "the hero had not taken the exit ladder after " + Seconds(time_) + " (step " +
                          std::to_string(next_ + 1) + " of " + std::to_string(steps.size()) + ")";
        Shot(shots, "timeout");
        return outcome;
    }

private:
    static Player& Hero() { return *LevelObjectManager::Instance->GetPlayer(); }

    static std::string Seconds(double t) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f s", t);
        return text;
    }

    void Shot(const std::string& prefix, const char* moment) {
        if (prefix.empty()) {
            return;
        }
        h_.Platform().GetBackend().SaveScreenshot(h_.Platform().Display(), prefix + "-" + moment + ".png");
    }

    // The object a step names: a labelled object, or a group's first member.
    LevelObject* Target(const std::string& label) {
        const roomc::SolutionLabel* found = solution_.Find(label);
        const std::vector<LevelObject*> objects = room_->GetLevelObjects();
        if (!found || found->index < 0 || found->index >= static_cast<int>(objects.size())) {
            steps_failed_ = "no loaded object answers to the label " + label;
            return nullptr;
        }
        return objects[found->index];
    }

    static Vec2D Centre(const LevelObject& object) {
        const Rect& r = object.GetInteractionBoundingRect();
        return (r.v2dUpperLeft + r.v2dLowerRight) * 0.5;
    }

    static Vec2D ToScreen(const Vec2D& world) {
        return {world.x, world.y - std::round(ScrollingManager::Instance->GetCurrentUpperY())};
    }

    // One frame of the finger: it carries on a drag, or takes up the next steps that are due.
    void Act(const std::vector<roomc::SolveStep>& steps) {
        if (dragged_) {
            LevelObject* object = dragged_.Get();
            if (!object) {
                steps_failed_ = "the dragged object went away";
                return;
            }
            const Vec2D remaining = dragTarget_ - object->GetPos();
            stillFrames_ = object->GetPos() == lastDraggedPos_ ? stillFrames_ + 1 : 0;
            lastDraggedPos_ = object->GetPos();
            if (remaining.Magnitude() < 1e-6 || stillFrames_ >= kStillFramesToLetGo) {
                h_.Touch(plat::TouchPhase::ENDED, finger_.x, finger_.y);
                dragged_ = {};
                lastDragEnd_ = time_;
                return;
            }
            const double length = remaining.Magnitude();
            finger_ += length > kFingerStep ? remaining * (kFingerStep / length) : remaining;
            h_.Touch(plat::TouchPhase::MOVED, finger_.x, finger_.y);
            return;
        }
        while (next_ < steps.size()) {
            const roomc::SolveStep& step = steps[next_];
            if (step.verb == "wait") {
                if (!waitBegan_) {
                    waitBegan_ = time_;
                }
                if (time_ + 1e-9 < *waitBegan_ + step.values[0]) {
                    return;
                }
                waitBegan_.reset();
                ++next_;
            } else if (step.verb == "wait-on" || step.verb == "wait-climbing") {
                const LevelObject* object = Target(step.label);
                if (!object) {
                    return;
                }
                const Player& hero = Hero();
                const bool met = step.verb == "wait-on" ? hero._m_nMovementState == Character::WALKING &&
                                                              hero.IsWalkingOn(*object)
                                                        : hero._m_nMovementState == Character::CLIMBING &&
                                                              hero._m_pLadderClimbingOn.Get() == object;
                if (!met) {
                    return;
                }
                ++next_;
            } else if (step.verb == "drag" || step.verb == "drag-by") {
                if (time_ + 1e-9 < lastDragEnd_ + kRestBetweenDrags) {
                    return;
                }
                LevelObject* object = Target(step.label);
                if (!object) {
                    return;
                }
                const roomc::SolutionLabel& label = *solution_.Find(step.label);
                const Vec2D by{step.values[0], step.values[1]};
                // A group is dragged by its first member, so "to" places that member.
                dragTarget_ = step.verb == "drag-by" ? object->GetPos() + by
                                                     : Vec2D(step.values[0], kRoomBottom + step.values[1]);
                if (label.group && step.verb == "drag") {
                    dragTarget_ = Vec2D(step.values[0], kRoomBottom + step.values[1]);
                }
                finger_ = ToScreen(Centre(*object));
                h_.Touch(plat::TouchPhase::BEGAN, finger_.x, finger_.y);
                dragged_ = object->GetHandle();
                lastDraggedPos_ = object->GetPos();
                stillFrames_ = 0;
                ++next_;
                return;
            } else if (step.verb == "tap") {
                const LevelObject* object = Target(step.label);
                if (!object) {
                    return;
                }
                const Vec2D at = ToScreen(Centre(*object));
                h_.Tap(at.x, at.y);
                ++next_;
                return;
            } else {
                steps_failed_ = "unknown step " + step.verb;
                return;
            }
        }
    }

    GameHarness& h_;
    const roomc::SolutionRoom& solution_;
    std::unique_ptr<Room> room_;
    LevelObjectHandle entrance_;
    LevelObjectHandle exit_;
    double time_ = 0;
    size_t next_ = 0;
    std::optional<double> waitBegan_;
    double lastDragEnd_ = -std::numeric_limits<double>::infinity();
    LevelObjectHandle dragged_;
    Vec2D dragTarget_;
    Vec2D finger_;
    Vec2D lastDraggedPos_;
    int stillFrames_ = 0;
    std::string steps_failed_;
};

// The ways the hero may come into a room: the entrance direction's, both for either.
std::vector<double> EntranceWays(const roomc::SolutionRoom& room) {
    if (!room.startsOnEntrance) {
        return {room.startWay};
    }
    switch (room.entranceDirection) {
        case RoomTemplate::RIGHT:
            return {1};
        case RoomTemplate::LEFT:
            return {-1};
        default:
            return {1, -1};
    }
}

std::string TestName(const std::string& name) {
    std::string out;
    for (const char c : name) {
        out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return out;
}

std::vector<std::string> RoomNames() {
    std::vector<std::string> names;
    for (const roomc::SolutionRoom& room : Rooms().solutions) {
        names.push_back(room.name);
    }
    if (names.empty()) {
        names.push_back("");  // a test that says why there is nothing to play
    }
    return names;
}

class RoomSolutions : public testing::TestWithParam<std::string> {};

TEST_P(RoomSolutions, TheSolutionClimbsTheExitLadderWithinGoldAndNoInputDoesNot) {
    const Catalogue& catalogue = Rooms();
    ASSERT_EQ(catalogue.error, "");
    ASSERT_EQ(catalogue.rooms.templates.size(), catalogue.solutions.size());
    const roomc::SolutionRoom* solution = nullptr;
    RoomTemplate* roomTemplate = nullptr;
    for (size_t i = 0; i < catalogue.solutions.size(); ++i) {
        if (catalogue.solutions[i].name == GetParam()) {
            solution = &catalogue.solutions[i];
            roomTemplate = catalogue.rooms.templates[i].get();
        }
    }
    ASSERT_TRUE(solution) << "no room is named " << GetParam();
    ASSERT_EQ(roomTemplate->_m_sName, solution->name);
    // Random content would need each of its choices forced; these rooms have none.
    ASSERT_TRUE(solution->fixed) << "the room has random content";
    ASSERT_FALSE(solution->solutions.empty()) << "the room carries no solution";
    EXPECT_LT(solution->goldTime, solution->silverTime);

    GameHarness h;
    const char* shots = std::getenv("ROOM_SHOTS");
    for (const double way : EntranceWays(*solution)) {
        const std::string wayName = way > 0 ? "right" : "left";
        for (size_t s = 0; s < solution->solutions.size(); ++s) {
            const std::string prefix =
                shots ? (std::filesystem::path(shots) / (TestName(solution->name) + "-" + wayName)).string()
                      : "";
            const Outcome played =
                Replay(h, *roomTemplate, *solution, way).Play(solution->solutions[s], prefix);
            EXPECT_TRUE(played.solved)
                << "coming in walking " << wayName << ", solution " << s + 1 << ": " << played.failure;
            if (played.solved) {
                EXPECT_LT(played.time, solution->goldTime) << "coming in walking " << wayName;
                // The corridor above is built for the way the room says he leaves.
                const bool leavesAsDeclared =
                    solution->exitDirection == RoomTemplate::DONT_KNOW ||
                    (solution->exitDirection == RoomTemplate::RIGHT && played.way > 0) ||
                    (solution->exitDirection == RoomTemplate::LEFT && played.way < 0);
                EXPECT_TRUE(leavesAsDeclared)
                    << "coming in walking " << wayName << ", he takes the exit ladder "
                    << (played.way > 0 ? "walking right" : "walking left");
                std::printf("room \"%s\" walking %s: exit ladder at %.3f s (gold %g, silver %g)\n",
                            solution->name.c_str(), wayName.c_str(), played.time, solution->goldTime,
                            solution->silverTime);
            }
        }
        const Outcome idle = Replay(h, *roomTemplate, *solution, way).Play({}, "");
        EXPECT_FALSE(idle.solved) << "coming in walking " << wayName
                                  << ", the hero takes the exit ladder with no input at " << idle.time
                                  << " s";
    }
}

INSTANTIATE_TEST_SUITE_P(Rooms, RoomSolutions, testing::ValuesIn(RoomNames()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             return TestName(info.param) + "_" + std::to_string(info.index);
                         });

}  // namespace
