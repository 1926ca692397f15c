/*
 * Loads one room into the running game, puts the hero at its start and plays a list of steps
 * through touch events, frame by frame. The Replay constructor sets up the world, and Play then
 * alternates between SolutionFinger::Act, which sends the touches due, and one harness step, until
 * the hero takes the exit ladder, dies, fails a step or runs out of time. World, hero and camera
 * are shared singletons, so a Replay sets them for itself and its destructor puts the camera
 * settings back. Step positions count from the room's bottom in world units and are turned into
 * screen positions just before touching.
 */
#include "tools/roomcheck/RoomReplay.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

#include "Code/App/WorldBuilder.h"
#include "Code/Interface/Controls/Control.h"
#include "Code/Interface/SubHandlers/SubHandler.h"
#include "Code/LevelLoading/Room.h"
#include "Code/LevelLoading/RoomTemplate.h"
#include "Code/LevelObjects/Characters/Player.h"
#include "Code/LevelObjects/Ladder.h"
#include "Code/Managers/BackgroundManager.h"
#include "Code/Managers/GameStateManager.h"
#include "Code/Managers/InterfaceManager.h"
#include "Code/Managers/LevelObjectManager.h"
#include "Code/Managers/ScrollingManager.h"
#include "Code/Platform/Platform.h"
#include "tests/GameHarness.h"

namespace roomcheck {

namespace {

constexpr double kFingerStep = 8;           // units a frame
constexpr double kRestBetweenDrags = 0.25;  // seconds from one drag's end to the next one's start
// Blocked is not a failure: the finger lets go and the next step follows, so a solution may push
// an object against a wall on purpose.
constexpr int kStillFramesToLetGo = 8;      // a dragged object this long unmoved is blocked
// The time limit in multiples of the silver time: a silver of 14 s gives the hero 42 s.
constexpr double kTimeLimitPerSilver = 3;
constexpr int kSecret = RoomTemplate::SECRET;
constexpr double kCorridorRows = 32;  // a room's top rows, which the corridor above shares
// The hero walks and climbs faster, and falls harder, in the first areas of a climb.
constexpr int kLastQuickArea = 3;
constexpr double kQuickAreaSpeedFactor = 1.33;

// Binary mode keeps the bytes as they stand. A file that cannot be opened yields an empty text, so
// it is left to the parser to complain.
std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Dereferences without a check, so a game must have been entered before the first call.
Player& Hero() {
    return *LevelObjectManager::Instance->GetPlayer();
}

std::string Seconds(double t) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", t);
    return text;
}

Vec2D Centre(const LevelObject& object) {
    const Rect& r = object.GetInteractionBoundingRect();
    return (r.v2dUpperLeft + r.v2dLowerRight) * 0.5;
}

// Only y changes, as the camera scrolls up and down. Its position is rounded to whole units: world
// y 500 under a camera at 120.4 gives 380.
Vec2D ToScreen(const Vec2D& world) {
    return {world.x, world.y - std::round(ScrollingManager::Instance->GetCurrentUpperY())};
}

// What a person's touch there would hit first instead of the piece: a control of the screen (the top
// bar's buttons), or nothing.
std::string ControlInTheWay(const Vec2D& screen) {
    // With no interface or no current screen there is nothing that could catch the touch, and the
    // empty answer means the way is free. The text otherwise starts with a space, ready to follow
    // the caller's words.
    const SubHandler* screenNow =
        InterfaceManager::Instance ? InterfaceManager::Instance->GetCurrentSubHandler() : nullptr;
    const Control* control = screenNow ? screenNow->GetShownControlAt(screen) : nullptr;
    if (!control) {
        return "";
    }
    char where[48];
    std::snprintf(where, sizeof where, " at (%.0f, %.0f) of the screen", screen.x, screen.y);
    return std::string(where) + " lands on the screen's " + control->GetKindName() +
           (control->GetLabel().empty() ? "" : " \"" + control->GetLabel() + "\"");
}

}  // namespace

Catalogue ReadCatalogue(const std::string& roomsPath, const std::string& solutionsPath) {
    Catalogue c;
    c.rooms = RoomsFile::Read(ReadWhole(roomsPath), roomsPath);
    // The solutions are read only after the rooms were read without error, so the first fault is
    // the one reported. Callers must look at error before using either list.
    if (!c.rooms.error.empty()) {
        c.error = c.rooms.error;
    } else if (auto read = roomc::ReadSolutions(ReadWhole(solutionsPath), c.error)) {
        c.solutions = std::move(*read);
        // The two files have to list equally many rooms; a difference is reported as an error,
        // though the lists that were read stay filled.
        if (c.solutions.size() != c.rooms.templates.size()) {
            c.error = solutionsPath + ": " + std::to_string(c.solutions.size()) +
                      " rooms, the rooms file has " + std::to_string(c.rooms.templates.size());
        }
    } else {
        c.error = solutionsPath + ": " + c.error;
    }
    return c;
}

Replay::Replay(GameHarness& h, RoomTemplate& roomTemplate, const roomc::SolutionRoom& solution, double way)
    : h_(h), solution_(solution) {
    // Ends whatever game the previous replay left before entering a new one, so that no objects or
    // hero state carry over.
    GameStateManager::Instance->OnEndGame();
    WorldBuilder::EnterGame();
    // Restarts the platform's generator before the load, so that random numbers taken from it
    // while loading and playing repeat from one replay to the next.
    h.Platform().Rng().Seed(1);
    room_ = roomTemplate.Load(kRoomBottom, BackgroundManager::HOUSE, true);
    for (LevelObject* object : room_->GetLevelObjects()) {
        WorldBuilder::Enable(*object);
        if (object->_m_nType == LevelObject::LADDER) {
            const auto* ladder = static_cast<const Ladder*>(object);
            if (ladder->_m_nSpecialFunction == Ladder::EXIT) {
                // Kept as handles, not pointers, so that Play can ask whether the exit ladder
                // still exists.
                exit_ = ladder->GetHandle();
            } else if (ladder->_m_nSpecialFunction == Ladder::ENTRANCE) {
                entrance_ = ladder->GetHandle();
            }
        }
    }
    LevelObjectManager::Instance->InitObjectsScrollInStatus();

    Player& hero = Hero();
    const LevelObject* entrance = entrance_.Get();
    // A room that names the entrance as its start but has no such ladder falls through to the
    // plain start position.
    if (solution.startsOnEntrance && entrance) {
        // A position is the hero's upper edge, so his height is taken off to set his feet on the
        // room's bottom. The fields below make him a climber already, holding this ladder and no
        // platform, with no speed left over.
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
        // The way argument is not used here; EntranceWays returns this same startWay for such
        // rooms.
        hero._m_dMovementDirectionCoefficient = solution.startWay;
    }
    const bool trial = solution.difficulty == kSecret;
    // Area 3 outside a trial gets 1.33, area 4 gets 1. Speeds and gravity share the factor, and
    // getting it wrong would shift the proven times.
    const double factor = solution.area <= kLastQuickArea && !trial ? kQuickAreaSpeedFactor : 1;
    hero._m_dNormalForwardVelocity = Character::_m_dDefaultWalkingSpeed * factor;
    hero._m_dClimbingSpeed = Character::_m_dDefaultClimbingSpeed * factor;
    hero._m_dGravityAcceleration = Character::_m_dDefaultGravityAcceleration * factor;
    // A hero who already walks carries the speed from before the factor was applied, so it is set
    // again. One who starts on the ladder keeps his zero.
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

// The camera manager outlives the replay, so a trial's limit or a scroll rate left behind would
// act on the next room loaded.
Replay::~Replay() {
    ScrollingManager::Instance->SetMaxFullContentUpperY(std::nullopt);
    ScrollingManager::Instance->_m_dAutoScrollRate = 0;
}

std::vector<PlacedObject> Replay::Layout() const {
    std::vector<PlacedObject> layout;
    for (const LevelObject* object : room_->GetLevelObjects()) {
        const Rect r = object->GetVisualBoundingRect();
        // y is stored relative to the room's bottom, so it is negative for what stands above, and
        // layouts of different rooms can be compared directly.
        layout.push_back({object->_m_nType, r.v2dUpperLeft.x, r.v2dUpperLeft.y - kRoomBottom, r.GetWidth(),
                          r.GetHeight()});
    }
    return layout;
}

// Continues from the state the constructor left, and time_ counts on from there. A second call
// would play on in the used room, so each play needs a Replay of its own.
Outcome Replay::Play(const std::vector<roomc::SolveStep>& steps, const std::string& shots) {
    Outcome outcome;
    if (!exit_.Get()) {
        outcome.failure = "the room has no exit ladder";
        return outcome;
    }
    Shot(shots, "start");
    SolutionFinger finger(h_, *room_, solution_, steps);
    // Rounded up to whole frames, so that the last part of a frame is not cut off the limit.
    const int limit = static_cast<int>(std::ceil(kTimeLimitPerSilver * solution_.silverTime / kFrame));
    for (int frame = 0; frame < limit; ++frame) {
        // The finger acts before the step, so a touch takes effect in the same frame. A step that
        // failed ends the play here, before the game moves on.
        finger.Act(time_);
        if (!finger.Failure().empty()) {
            outcome.failure = finger.Failure();
            return outcome;
        }
        h_.Step();
        time_ += kFrame;
        const Player& hero = Hero();
        if (std::getenv("ROOM_TRACE")) {
            std::printf("t %.3f hero x %.2f y %.2f (room-local) state %d way %g\n", time_, hero.GetPos().x,
                        hero.GetPos().y - kRoomBottom, hero._m_nMovementState,
                        hero._m_dMovementDirectionCoefficient);
        }
        const bool onExit =
            hero._m_nMovementState == Character::CLIMBING && hero._m_pLadderClimbingOn == exit_;
        // Only the first time is kept. The exit ladder itself runs up into those rows, so climbing
        // it does not count, and trials are exempt. In a room 480 high it triggers once his upper
        // edge is more than 448 units above the bottom.
        if (outcome.topRowsTime < 0 && solution_.difficulty != kSecret && !onExit &&
            hero.GetPos().y < kRoomBottom - solution_.height + kCorridorRows) {
            outcome.topRowsTime = time_;
        }
        // Looked at before the exit, so a hero who dies in the frame he reaches the ladder has not
        // solved the room.
        if (hero.IsDead()) {
            outcome.failure = "the hero died at " + Seconds(time_) + finger.Where();
            Shot(shots, "death");
            return outcome;
        }
        if (hero._m_nMovementState == Character::CLIMBING && hero._m_pLadderClimbingOn == exit_) {
            outcome.solved = true;
            outcome.time = time_;
            // The way he faces as he takes the ladder, which LeavesAsDeclared later compares with
            // the room's declared exit.
            outcome.way = hero._m_dMovementDirectionCoefficient;
            Shot(shots, "exit");
            return outcome;
        }
    }
    outcome.failure = "the hero had not taken the exit ladder after " + Seconds(time_) + finger.Where();
    Shot(shots, "timeout");
    return outcome;
}

// An empty prefix turns the pictures off. Otherwise the moment goes into the name, as in
// prefix-start.png.
void Replay::Shot(const std::string& prefix, const char* moment) {
    if (prefix.empty()) {
        return;
    }
    h_.Platform().GetBackend().SaveScreenshot(h_.Platform().Display(), prefix + "-" + moment + ".png");
}

SolutionFinger::SolutionFinger(GameHarness& h, const Room& room, const roomc::SolutionRoom& solution,
                               const std::vector<roomc::SolveStep>& steps)
    : h_(h),
      room_(room),
      solution_(solution),
      steps_(steps),
      lastDragEnd_(-std::numeric_limits<double>::infinity()) {}

// Lifts the finger where it last was, and does nothing unless a drag is under way.
void SolutionFinger::Release() {
    if (dragged_) {
        h_.Touch(plat::TouchPhase::ENDED, finger_.x, finger_.y);
        dragged_ = {};
    }
}

// Names the step to be taken up next. A drag advances the count as it starts, so while step 2 is
// being dragged this already says step 3.
std::string SolutionFinger::Where() const {
    return " (step " + std::to_string(next_ + 1) + " of " + std::to_string(steps_.size()) + ")";
}

// The object a step names: a labelled object, or a group's first member. Where random content comes
// before it, its place in the load order is not known, and it is the loaded object of its kind
// nearest to where it was designed.
LevelObject* SolutionFinger::Target(const std::string& label) {
    const roomc::SolutionLabel* found = solution_.Find(label);
    const std::vector<LevelObject*> objects = room_.GetLevelObjects();
    // An index is trusted only within the loaded list. One beyond its end is not searched for by
    // position but ends in the failure below.
    if (found && found->index >= 0 && found->index < static_cast<int>(objects.size())) {
        return objects[found->index];
    }
    LevelObject* nearest = nullptr;
    if (found && found->index < 0) {
        const Vec2D designed{found->x, room_.GetRoomBottom() + found->y};
        double best = std::numeric_limits<double>::infinity();
        for (LevelObject* object : objects) {
            // Measured from where the object was loaded, not where it is now, so an object that
            // was dragged away is still found under its label. Between equal distances the earlier
            // one in load order stays.
            const double distance = (object->_m_v2dInitialPos - designed).Magnitude();
            if (object->_m_nType == found->kind && distance < best) {
                best = distance;
                nearest = object;
            }
        }
    }
    if (!nearest) {
        // Callers only have to return on null: Play sees the failure text right after Act and ends
        // the run.
        stepsFailed_ = "no loaded object answers to the label " + label;
    }
    return nearest;
}

// One frame of the finger: it carries on a drag, or takes up the next steps that are due.
void SolutionFinger::Act(double time) {
    time_ = time;
    const std::vector<roomc::SolveStep>& steps = steps_;
    // A drag takes up the whole frame, so no other step starts until the finger has let go.
    if (dragged_) {
        LevelObject* object = dragged_.Get();
        if (!object) {
            stepsFailed_ = "the dragged object went away";
            return;
        }
        // Measured from the object and not from the finger, so that whatever the object did not
        // follow in one frame is made up for in the next.
        const Vec2D remaining = dragTarget_ - object->GetPos();
        // Compares with the position one frame ago; any movement at all starts the count again.
        stillFrames_ = object->GetPos() == lastDraggedPos_ ? stillFrames_ + 1 : 0;
        lastDraggedPos_ = object->GetPos();
        // Arriving and being blocked end the drag alike, and the end time starts the rest that the
        // next drag must wait for.
        if (remaining.Magnitude() < 1e-6 || stillFrames_ >= kStillFramesToLetGo) {
            h_.Touch(plat::TouchPhase::ENDED, finger_.x, finger_.y);
            dragged_ = {};
            lastDragEnd_ = time_;
            return;
        }
        const double length = remaining.Magnitude();
        // Keeps the direction and caps the length at 8: with (30, 40) remaining, 50 units long,
        // the finger moves by (4.8, 6.4). A shorter rest is covered in one go.
        finger_ += length > kFingerStep ? remaining * (kFingerStep / length) : remaining;
        h_.Touch(plat::TouchPhase::MOVED, finger_.x, finger_.y);
        return;
    }
    // Waits that are already met pass on within the same frame, while a drag or a tap returns, so
    // at most one touch is begun per frame.
    while (next_ < steps.size()) {
        const roomc::SolveStep& step = steps[next_];
        if (step.verb == "wait") {
            // The wait runs from the frame in which it is reached, not from the room's start, and
            // is cleared afterwards so that the next one begins anew.
            if (!waitBegan_) {
                waitBegan_ = time_;
            }
            // The time is a sum of frame lengths, and the small slack keeps its rounding from
            // costing an extra frame.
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
            // The state is tested along with the contact, so being on the object in another state
            // does not count. An unmet condition is tried again each frame and has no limit but
            // that of Play.
            const bool met = step.verb == "wait-on"
                                 ? hero._m_nMovementState == Character::WALKING && hero.IsWalkingOn(*object)
                                 : hero._m_nMovementState == Character::CLIMBING &&
                                       hero._m_pLadderClimbingOn.Get() == object;
            if (!met) {
                return;
            }
            ++next_;
        } else if (step.verb == "drag" || step.verb == "drag-by") {
            // Holds back drags only; a tap may follow a drag without this rest.
            if (time_ + 1e-9 < lastDragEnd_ + kRestBetweenDrags) {
                return;
            }
            LevelObject* object = Target(step.label);
            if (!object) {
                return;
            }
            // Safe to dereference, because Target returns an object only for a label it has found.
            const roomc::SolutionLabel& label = *solution_.Find(step.label);
            const Vec2D by{step.values[0], step.values[1]};
            // A group is dragged by its first member, so "to" places that member.
            dragTarget_ = step.verb == "drag-by"
                              ? object->GetPos() + by
                              : Vec2D(step.values[0], room_.GetRoomBottom() + step.values[1]);
            if (label.group && step.verb == "drag") {
                dragTarget_ = Vec2D(step.values[0], room_.GetRoomBottom() + step.values[1]);
            }
            // The finger goes down on the centre although the target is meant for the object's
            // position. That offset does no harm, since the finger is only ever moved by
            // differences.
            finger_ = ToScreen(Centre(*object));
            if (const std::string inTheWay = ControlInTheWay(finger_); !inTheWay.empty()) {
                stepsFailed_ = "the drag of " + step.label + inTheWay;
                return;
            }
            h_.Touch(plat::TouchPhase::BEGAN, finger_.x, finger_.y);
            // Movement begins with the next call. The last position and the count are set here so
            // that nothing from an earlier drag makes this one look blocked.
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
            if (const std::string inTheWay = ControlInTheWay(at); !inTheWay.empty()) {
                stepsFailed_ = "the tap on " + step.label + inTheWay;
                return;
            }
            // The tap is complete within this frame and leaves no drag open, so the next step can
            // start in the next one.
            h_.Tap(at.x, at.y);
            ++next_;
            return;
        } else {
            stepsFailed_ = "unknown step " + step.verb;
            return;
        }
    }
}

// Ways are signs, 1 for right and -1 for left. The list is never empty, which callers rely on when
// they take its front, and an entrance without a fixed direction gives both, right first.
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

// An exit of unknown direction accepts any way. Otherwise the sign has to agree, and a way of zero
// fits neither side.
bool LeavesAsDeclared(const roomc::SolutionRoom& room, double way) {
    return room.exitDirection == RoomTemplate::DONT_KNOW ||
           (room.exitDirection == RoomTemplate::RIGHT && way > 0) ||
           (room.exitDirection == RoomTemplate::LEFT && way < 0);
}

}  // namespace roomcheck
