#pragma once
// One room of the rooms file as designed: its header fields, its place in the climb and the text of
// its objects line, which every load of the room parses anew with fresh random choices.

#include <memory>
#include <string>
#include <string_view>

class ObjectRecordReader;
class Room;

class RoomTemplate {
public:
    enum RoomDirection : int { ANY = 1, DONT_KNOW = 2, RIGHT = 3, LEFT = 4 };
    enum RoomFrequency : int { COMMON = 1, UNCOMMON = 2, RARE = 3, NUM_FREQUENCIES = 3 };
    enum RoomDifficulty : int {
        FIRST = 1,
        INTRO = 2,
        NORMAL = 3,
        ADVANCED = 4,
        SECRET = 5,
        NUM_DIFFICULTIES = 5
    };

    // Fields of the header line, and the shortest room the climb can stack without looping forever.
    static constexpr int kNumHeaderFields = 12;
    static constexpr double kMinHeight = 32;

    // A template from its header line and objects line, or nothing when the header does not read;
    // then error (when given) says which field is wrong.
    static std::unique_ptr<RoomTemplate> New(std::string_view headerLine,
                                             std::string_view groupsAndObjectsLine,
                                             std::string* error = nullptr);

    // A new room with its bottom at that y, its objects freshly made from the objects line: every
    // random choice (optional groups and objects, options, offsets, the kinds' extra lengths) is
    // drawn now, in file order, through the current RoomDraws (in the game, the platform's one
    // generator). Terrain takes that background kind's look; without visuals now, the room loads them
    // later, one at a time.
    std::unique_ptr<Room> Load(double roomBottom, int backgroundKind, bool loadVisuals);

    std::string _m_sName;  // line breaks included
    int _m_nEntranceDirection = DONT_KNOW;
    int _m_nExitDirection = DONT_KNOW;
    double _m_dScrollSpeed = 0;         // units per second
    bool _m_bUseHiResPhysicss = false;  // spelt so: the template asks for physics sub-steps
    double _m_dSilverTime = 0;          // seconds
    double _m_dGoldTime = 0;            // seconds
    double _m_dHeight = 0;
    // As designed; the placed ladders' x count, after the load's random offsets.
    double _m_dEntranceLadderX = 0;
    double _m_dMaxEntranceXOffset = 0;
    double _m_dExitLadderX = 0;
    double _m_dMaxExitXOffset = 0;

    std::string _m_sGroupsAndObjectsString;

    int _m_nArea = 0;
    int _m_nFrequency = COMMON;
    int _m_nDifficulty = NORMAL;
    // The key of the room's medal in a save slot: the name, made unique within the file.
    std::string _m_sInternalName;

private:
    struct LoadContext_;
    static void LoadMovementGroup_(LoadContext_& context);
    static void SkipMovementGroup_(ObjectRecordReader& reader);
    static void LoadRandomObjectGroup_(LoadContext_& context);
    static void LoadNonMoveGroupObject_(LoadContext_& context);
    static void SkipNonMoveGroupObject_(ObjectRecordReader& reader);
};
