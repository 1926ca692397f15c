#pragma once
// A room played through the touch path as a person would play it: the room built as the test room
// is (bottom at 480), the hero taken in on its entrance ladder (the bedroom and the trials drop him at
// their own start) at the area's speed, the room's solution carried out by a finger that moves at
// most 8 units a frame and rests a quarter second between drags. Shared by the solution tests and
// the room checker, so that both play a room the same way.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Code/LevelLoading/RoomsFile.h"
#include "Code/Math/Vec2D.h"
#include "Code/LevelObjects/LevelObjectHandle.h"
#include "tools/roomc/RoomSolutions.h"

class GameHarness;
class LevelObject;
class Room;
class RoomTemplate;

namespace roomcheck {

constexpr double kRoomBottom = 480;  // where a played room stands
constexpr double kFrame = 1.0 / 64;

// The rooms file and the rooms' solutions, side by side in the rooms file's order.
struct Catalogue {
    RoomsFile::Contents rooms;
    std::vector<roomc::SolutionRoom> solutions;
    std::string error;  // empty when both read and match
};
Catalogue ReadCatalogue(const std::string& roomsPath, const std::string& solutionsPath);

// An object of a loaded room as the quality report compares rooms: its kind and its room-local
// visual rectangle.
struct PlacedObject {
    int type = 0;
    double x = 0, y = 0, w = 0, h = 0;
};

// What one play of a room came to.
struct Outcome {
    bool solved = false;
    double time = 0;      // seconds from the start to the grab of the exit ladder
    double way = 0;       // the way the hero faced then
    std::string failure;  // why it stopped short, when it did
    // When the hero's head first came into the room's top rows off the exit ladder (a room of the climb
    // only: the corridor above stands its walls there), or below zero if it never did.
    double topRowsTime = -1;
};

// One play of a room from the hero's start, coming in facing that way. The room is loaded now, with
// the random choices of the current RoomDraws.
class Replay {
public:
    Replay(GameHarness& h, RoomTemplate& roomTemplate, const roomc::SolutionRoom& solution, double way);
    ~Replay();
    Replay(const Replay&) = delete;
    Replay& operator=(const Replay&) = delete;

    // The steps (none: no input at all), until the hero takes the exit ladder, dies or has spent three
    // times the silver time. With shots set, pictures of the start and the end go to shots-MOMENT.png.
    Outcome Play(const std::vector<roomc::SolveStep>& steps, const std::string& shots = "");
    // The room's objects as loaded, before any play.
    std::vector<PlacedObject> Layout() const;

private:
    void Shot(const std::string& prefix, const char* moment);

    GameHarness& h_;
    const roomc::SolutionRoom& solution_;
    std::unique_ptr<Room> room_;
    LevelObjectHandle entrance_;
    LevelObjectHandle exit_;
    double time_ = 0;
};

// The finger that carries out a solution's steps in a loaded room, wherever it stands: in a replay,
// or in a climb from the room's hand-over.
class SolutionFinger {
public:
    SolutionFinger(GameHarness& h, const Room& room, const roomc::SolutionRoom& solution,
                   const std::vector<roomc::SolveStep>& steps);
    // One frame, before the game's: carries on a drag, or takes up the next steps that are due. The
    // time is the seconds since the steps began.
    void Act(double time);
    // Why the steps cannot go on (a label with no object, a dragged object gone); empty while they can.
    const std::string& Failure() const { return stepsFailed_; }
    // Lets go of an object still being dragged.
    void Release();
    // Which step it is at, for messages.
    std::string Where() const;

private:
    LevelObject* Target(const std::string& label);

    GameHarness& h_;
    const Room& room_;
    const roomc::SolutionRoom& solution_;
    const std::vector<roomc::SolveStep>& steps_;
    double time_ = 0;
    size_t next_ = 0;
    std::optional<double> waitBegan_;
    double lastDragEnd_;
    LevelObjectHandle dragged_;
    Vec2D dragTarget_;
    Vec2D finger_;
    Vec2D lastDraggedPos_;
    int stillFrames_ = 0;
    std::string stepsFailed_;
};

// The ways the hero may come into a room: the entrance direction's, both for either.
std::vector<double> EntranceWays(const roomc::SolutionRoom& room);
// Whether he took the exit ladder facing the way the room says he leaves (the corridor above is
// built for that way).
bool LeavesAsDeclared(const roomc::SolutionRoom& room, double way);

}  // namespace roomcheck
