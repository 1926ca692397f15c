#pragma once
// The room compiler: reads rooms written in the readable source form (see README, "Room sources"),
// checks the rules every room must meet, and writes the game's rooms file or a single test room.
// What it writes it reads back through the game's own reader and compares with the source.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace roomc {

struct Diagnostic {
    std::string file;
    int line = 0;
    bool error = true;
    std::string message;

    // "file:line: error: message"
    std::string ToString() const;
};

struct Mover {
    int type = 0;  // 0 horizontal, 1 vertical
    bool startsPositive = true;
    double speed = 1;  // times the walking speed
    bool oscillates = false;
    double maxNegativeOffset = 0;
    double maxPositiveOffset = 0;
};

struct Object {
    int line = 0;
    std::string kindName;
    int kind = 0;
    std::string label;
    double x = 0;
    double y = 0;
    std::vector<double> ownFields;  // the kind's own record fields, in record order
    // What the checks need, in room-local units.
    double width = 32;
    double height = 32;
    double extraRange = 0;
    bool extraAlongX = true;
    int ladderFunction = 1;  // 1 none, 2 entrance, 3 exit
    bool penetrates = false;
    // As a single object or an option of a random group.
    double probability = 1;
    bool hasOffset = false;
    int maxXOffset = 0;
    int maxYOffset = 0;
    int draggability = 1;
    std::optional<Mover> mover;
};

struct Group {
    int line = 0;
    std::string label;
    double probability = 1;
    int draggability = 1;
    std::optional<Mover> mover;
    std::vector<Object> members;
};

struct Pick {
    int line = 0;
    std::string label;
    int picks = 1;
    std::vector<double> weights;
    std::vector<Object> options;
};

struct SolveStep {
    int line = 0;
    std::string verb;  // wait, wait-on, wait-climbing, drag, tap
    std::string label;
    double values[2] = {0, 0};
};

struct Room {
    std::string file;
    int line = 0;
    std::string name;  // with real line breaks
    int area = 0;
    int frequency = 0;
    int difficulty = 0;
    int entranceDirection = 0;
    int exitDirection = 0;
    double scrollSpeed = 0;
    bool hiResPhysics = false;
    double silverTime = 0;
    double goldTime = 0;
    double height = 0;
    std::vector<Group> groups;
    std::vector<Pick> picks;
    std::vector<Object> singles;
    std::vector<std::vector<SolveStep>> solutions;
};

class RoomCompiler {
public:
    // Parses one source file; its faults become diagnostics.
    void AddSource(const std::string& fileName, std::string_view text);
    // Applies the room rules to everything added. False when there is an error.
    bool Check();
    // The rooms of the game itself, not a test's: then a missing bedroom, area, trial or common first
    // room, an area with fewer rooms than that, or a frequency short of the draws' pools (at least 3
    // first or intro rooms, 4 with the normal ones) are errors, not warnings.
    void RequireCompleteClimb(int minimumRoomsPerArea) { m_nMinimumRoomsPerArea = minimumRoomsPerArea; }
    // The rooms file: bedroom, then areas 2 to 16, each with its trial first and then its rooms by
    // frequency, difficulty and name.
    std::string EmitRoomsFile() const;
    // A test room file of the one room of that name.
    std::optional<std::string> EmitTestRoom(const std::string& name) const;
    // The rooms' solutions for the replay, in the rooms file's order (see RoomSolutions.h).
    std::string EmitSolutions() const;
    // Reads bytes written by EmitRoomsFile through the game's reader and compares them with the rooms.
    bool VerifyReadBack(const std::string& bytes, const std::string& fileName);

    const std::vector<Room>& GetRooms() const { return m_vRooms; }
    const std::vector<Diagnostic>& GetDiagnostics() const { return m_vDiagnostics; }
    bool HasErrors() const;

private:
    void Error(const std::string& file, int line, std::string message);
    void Warning(const std::string& file, int line, std::string message);
    void CheckRoom(const Room& room);
    // The entrance and exit ladders of every pair of rooms that can meet in a climb, against the
    // corridors' rules.
    void CheckCorridors();
    std::vector<const Room*> OrderedRooms() const;

    std::vector<Room> m_vRooms;
    std::vector<Diagnostic> m_vDiagnostics;
    int m_nMinimumRoomsPerArea = 0;  // 0: the climb may be incomplete (warnings)
};

// The fields of a room's three lines as the rooms file holds them (before framing).
std::string EncodeHeaderLine(const Room& room);
std::string EncodeObjectsLine(const Room& room);

}  // namespace roomc
