#pragma once
// Chooses and builds the corridor between a room's exit ladder and the entrance ladder of the room
// above. The hero walks by himself: the corridor must take him from the top of the exit ladder to the
// foot of the entrance ladder, arriving walking the way the upper room asks. One of 23 builders does
// it, picked by the two rooms' directions and the ladders' x; some draw from the game's one seeded
// random generator.

#include <memory>

class Corridor;

// What the generator reads of the two rooms: the lower room's exit ladder and the upper room's
// entrance ladder as placed (after the templates' random offsets), and the templates' directions.
struct CorridorEnds {
    int nExitDirection = 0;       // RoomTemplate::RoomDirection of the lower room
    double dExitLadderX = 0;      // X: the exit ladder's left edge
    int nEntranceDirection = 0;   // RoomTemplate::RoomDirection of the upper room
    double dEntranceLadderX = 0;  // E: the entrance ladder's left edge
};

class CorridorGenerator {
public:
    enum Builder : int {
        CREATE_RIGHT_RIGHT_EVEN,
        CREATE_RIGHT_RIGHT_RIGHT,
        CREATE_RIGHT_RIGHT_LEFT,
        CREATE_RIGHT_LEFT_EVEN,
        CREATE_RIGHT_LEFT_RIGHT,
        CREATE_RIGHT_LEFT_LEFT,
        CREATE_LEFT_RIGHT_EVEN,
        CREATE_LEFT_RIGHT_RIGHT,
        CREATE_LEFT_RIGHT_LEFT,
        LEFT_LEFT_EVEN,
        CREATE_LEFT_LEFT_RIGHT,
        CREATE_LEFT_LEFT_LEFT,
        CREATE_DONT_KNOW_RIGHT_EVEN,
        CREATE_DONT_KNOW_RIGHT_RIGHT,
        CREATE_DONT_KNOW_RIGHT_LEFT,
        CREATE_DONT_KNOW_LEFT_EVEN,
        CREATE_DONT_KNOW_LEFT_RIGHT,
        CREATE_DONT_KNOW_LEFT_LEFT,
        CREATE_RIGHT_SHORT,
        CREATE_LEFT_WRAP_SHORT,
        CREATE_LEFT_SHORT,
        CREATE_RIGHT_WRAP_SHORT,
        CREATE_EVEN_SHORT,
        NUM_BUILDERS,
    };

    static constexpr double kSectionSize = 32;   // content units
    static constexpr double kScreenWidth = 320;  // content units
    // The way out through one screen edge and in at the other, less the distance between the
    // ladders: the screen less one ladder, plus twice the 20 units a side wrapper lies beyond the
    // edge, less the 1 unit arrival buffer.
    static constexpr double kWayThroughEdge = kScreenWidth - kSectionSize + 39;
    // Ladders this close count as even when the rooms want opposite ways: there is no room to turn
    // the hero on the top row alone.
    static constexpr double kOppositeEvenDistance = 48;  // content units
    static constexpr double kOppositeEvenTolerance = 0.0001;

    // The corridor with its bottom at bottomY (the lower room's top), disabled; the upper room is
    // then to be moved up by the corridor's height. An upper entrance of ANY counts as DONT_KNOW.
    static std::unique_ptr<Corridor> GenerateCorridor(const CorridorEnds& ends, double bottomY,
                                                      int backgroundKind);
    // The general case alone, for ends that no short layout serves.
    static std::unique_ptr<Corridor> GenerateCorridor_(const CorridorEnds& ends, double bottomY,
                                                       int backgroundKind);
    // The builder GenerateCorridor takes for these ends.
    static Builder ChooseBuilder(const CorridorEnds& ends);
    static Builder ChooseGeneralBuilder_(const CorridorEnds& ends);
    static std::unique_ptr<Corridor> Build(Builder builder, const CorridorEnds& ends, double bottomY,
                                           int backgroundKind);
    static const char* GetBuilderName(Builder builder);

    // Two floors at y, from x 0 to the ladder column at ladderX and from its right edge to the screen
    // edge; a column at either edge gives a floor of length 0.
    static void AddFloorAroundLadder_(Corridor& corridor, double y, double ladderX, int backgroundKind);

    // Whether a room whose exit ladder stands at exitX and leaves the given way may lie below a room
    // whose entrance ladder stands at entranceX and wants the given way, for every random choice of
    // the corridor between them. The rooms file is compiled to these rules; the corridor sweep
    // test proves them.
    static bool IsCorridorSafe(int exitDirection, double exitX, int entranceDirection, double entranceX);

    // The builders. Each makes a corridor with bottom B at bottomY and its objects in place, and sets
    // its height H.
    static std::unique_ptr<Corridor> CreateRightRightEven(const CorridorEnds& ends, double bottomY, int kind);
    static std::unique_ptr<Corridor> CreateRightRightRight(const CorridorEnds& ends, double bottomY,
                                                           int kind);
    static std::unique_ptr<Corridor> CreateRightRightLeft(const CorridorEnds& ends, double bottomY, int kind);
    static std::unique_ptr<Corridor> CreateRightLeftEven(const CorridorEnds& ends, double bottomY, int kind);
    static std::unique_ptr<Corridor> CreateRightLeftRight(const CorridorEnds& ends, double bottomY, int kind);
    static std::unique_ptr<Corridor> CreateRightLeftLeft(const CorridorEnds& ends, double bottomY, int kind);
    static std::unique_ptr<Corridor> CreateLeftRightEven(const CorridorEnds& ends, double bottomY, int kind);
    static std::unique_ptr<Corridor> CreateLeftRightRight(const CorridorEnds& ends, double bottomY, int kind);
    static std::unique_ptr<Corridor> CreateLeftRightLeft(const CorridorEnds& ends, double bottomY, int kind);
    static std::unique_ptr<Corridor> LeftLeftEven(const CorridorEnds& ends, double bottomY, int kind);
    static std::unique_ptr<Corridor> CreateLeftLeftRight(const CorridorEnds& ends, double bottomY, int kind);
    static std::unique_ptr<Corridor> CreateLeftLeftLeft(const CorridorEnds& ends, double bottomY, int kind);
    static std::unique_ptr<Corridor> CreateDontKnowRightEven(const CorridorEnds& ends, double bottomY,
                                                             int kind);
    static std::unique_ptr<Corridor> CreateDontKnowRightRight(const CorridorEnds& ends, double bottomY,
                                                              int kind);
    static std::unique_ptr<Corridor> CreateDontKnowRightLeft(const CorridorEnds& ends, double bottomY,
                                                             int kind);
    static std::unique_ptr<Corridor> CreateDontKnowLeftEven(const CorridorEnds& ends, double bottomY,
                                                            int kind);
    static std::unique_ptr<Corridor> CreateDontKnowLeftRight(const CorridorEnds& ends, double bottomY,
                                                             int kind);
    static std::unique_ptr<Corridor> CreateDontKnowLeftLeft(const CorridorEnds& ends, double bottomY,
                                                            int kind);
    static std::unique_ptr<Corridor> CreateRightShort(const CorridorEnds& ends, double bottomY, int kind);
    static std::unique_ptr<Corridor> CreateLeftWrapShort(const CorridorEnds& ends, double bottomY, int kind);
    static std::unique_ptr<Corridor> CreateLeftShort(const CorridorEnds& ends, double bottomY, int kind);
    static std::unique_ptr<Corridor> CreateRightWrapShort(const CorridorEnds& ends, double bottomY, int kind);
    static std::unique_ptr<Corridor> CreateEvenShort(const CorridorEnds& ends, double bottomY, int kind);
};
