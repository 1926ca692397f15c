#pragma once
// The climb: rooms loaded ahead of the camera, corridors between them, completion at exit ladders.

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Code/LevelObjects/LevelObjectHandle.h"
#include "Code/System/Singleton.h"

class Corridor;
class LevelObject;
class Room;
class RoomTemplate;

class RoomManager : public Singleton<RoomManager> {
public:
    enum AreaId : int {
        UNDEFINED_AREA = 0,
        START_ROOM = 1,
        HORIZONTAL_DRAGGING = 2,
        VERTICAL_DRAGGING = 3,
        SPRING = 4,
        NIGHTMARE = 5,
        ROLLER_BALL = 6,
        MOVING_PLATFORM = 7,
        FREE_DRAGGING = 8,
        SWITCH = 9,
        MOVEMENT_GROUP = 10,
        EVERYTHING_1 = 11,
        PORTAL = 12,
        DESTROYABLE_BLOCK = 13,
        DIRECTIONAL_BOOSTER = 14,
        CRUMBLING_BLOCK = 15,
        LINKED_FLOOR = 16,
        TIME_STOPPER = 17,
        NEMESIS = 18,
        INVERSE_LINKED_FLOOR = 19,
        ANIHILATION_SPHERE = 20,
        EVERYTHING_2 = 21,
        NUM_AREAS = 21
    };
    enum RoomSelectionMethod : int { RANDOM = 1, AREA_EXPERIENCE = 2, MEDAL_FINDER = 3 };

    static constexpr int _m_nCurrentVersionNum = 6;  // of the rooms file
    static constexpr const char* kRoomsFile = "Rooms/rooms.dat";
    static constexpr const char* kTestRoomFile = "Rooms/test.room";

    // The last area with rooms: the climb ends above it.
    static constexpr int m_nMaxAvailableArea = LINKED_FLOOR;
    static constexpr double _m_nAreaSize = 2500;  // height of areas 5 and later
    // A new room is loaded while the shown screen's top lies less than this below the highest room's
    // top: a screen ahead, or in debug builds only half the full content area's extra height.
    static constexpr double kLookAheadRelease = 480;
    static constexpr double kLookAheadDebug = 45;
    static constexpr double _m_dUnscrolledInPixelsLeftBeforeForceVisuals = 64;
    static constexpr double _m_dRoomTransitionTime = 0.5;  // seconds
    static constexpr double _m_dCorridorScrollRate = 10;   // units per second
    static constexpr double kLaggingCorridorScrollRate = 5;
    static constexpr double _m_dMaxBelowManualScrollToContinueScrollingInCorridor = 32;
    static constexpr double _m_dCorridorPlayerSpeedMultiplier = 1.75;
    static constexpr double kEarlyAreasPlayerSpeedMultiplier = 1.33;  // areas 1 to 3
    static constexpr double _m_dFinalLadderExtraHeight = 256;
    // The full content area's top stops this far below the final ladder's top.
    static constexpr double kFinalLadderCameraMargin = 80;
    static constexpr double _m_v2dPlayerStartRoomPosX = 32;
    static constexpr double _m_v2dPlayerStartRoomPosY = 384;
    // The bedroom stands on the screen's bottom; any other first room this far down, so that the
    // hero on its entrance ladder stands just below the camera's follow line.
    static constexpr double kStartRoomBottom = 480;
    static constexpr double kFirstRoomBottom = 237;
    // Filler rooms fill the full content area below a first room (570 - 237).
    static constexpr double kFillerHeight = 333;
    // Fillers are built out of the way and then moved under the first room.
    static constexpr double kFillerBuildBottom = 5000;
    // Rooms and corridors go once their top lies this far below the hero's top at the foot of the
    // last entrance ladder passed: the camera's follow line plus half the extra full content height.
    static constexpr double kFreeingDistance = 335;
    // The first frame of a game never loads more rooms than this, whatever the rooms' heights.
    static constexpr int kMaxRoomsInFirstFrame = 64;

    // Per area, where it starts (y decreases upward); the bedroom lies above every start height.
    static double GetAreaStartHeight(int area);
    // The look-ahead of this build.
    static double GetUnscrolledInPixelsLeftBeforeLoadNextRoom();

    RoomManager();
    ~RoomManager();

    // Reads "Rooms/rooms.dat" once at start-up. A missing or bad file is told in one line naming file,
    // line and field, and leaves the game with no rooms.
    void LoadRooms();
    // The same from the file's bytes; false, with the stores empty, when the file is refused.
    bool LoadRoomsFromBytes(std::string_view bytes, const std::string& fileName);
    // Fills the selection pools anew from the templates, for a new game.
    void InitAvailableRooms();
    // Why the rooms file was refused; "" when it was read.
    const std::string& GetRoomsFileError() const { return m_sRoomsFileError; }
    // The warnings of the last read (duplicate and unnamed rooms), as printed.
    const std::vector<std::string>& GetRoomsFileWarnings() const { return m_vRoomsFileWarnings; }

    RoomTemplate* GetStartRoomTemplate() const { return _m_pStartRoomTemplate; }
    // An area's templates of one frequency, in file order; nothing outside areas 2 to 21.
    const std::vector<RoomTemplate*>& GetRoomTemplates(int area, int frequency) const;
    // The pool a draw takes from and removes from; a fixed empty list outside the stores' ranges.
    std::vector<RoomTemplate*>& GetAvailableRoomTemplates(int area, int frequency, int difficulty);
    RoomTemplate* GetSecretRoomTemplate(int area) const;
    RoomTemplate* GetRoomTemplateFromInternalName(const std::string& internalName) const;
    const std::vector<std::string>& GetRoomTemplateInternalNames() const {
        return _m_vRoomTemplateInternalNames;
    }

    // Room selection. Each draw takes a template of the wanted area: by the player's experience of the
    // area (which difficulties are open), a frequency drawn by its odds, and pools from which a game's
    // drawn rooms leave, so that none comes twice while others of its kind are left.
    static constexpr double _m_dCommonChance = 0.45;
    static constexpr double _m_dUncommonChance = 0.35;
    static constexpr double _m_dRareChance = 0.2;  // the rest
    // Set at the start of each game: MEDAL_FINDER when the player switched the finder on.
    int _m_nRoomSelectionMethod = AREA_EXPERIENCE;
    // A template of the area, or nothing when the candidates are used up. Filler draws (below a first
    // room) leave the pools whole. The common fallback, for when a draw gave nothing, picks any COMMON
    // template of the area, pools and experience aside, or when the area has none any of its
    // templates; nothing from it means the area has no rooms at all, so the climb has run out.
    RoomTemplate* SelectRoomTemplateFromArea_(int area, bool filler, bool commonFallback);
    // The templates open to the player's experience of the area, in pool order: a NEW player's
    // choices are the COMMON FIRST rooms whatever the frequency; fillers may take any difficulty.
    std::vector<RoomTemplate*> GetRoomChoicesByAreaExperience_(int area, int frequency, bool filler);
    // The frequency a random real in [0, 1) stands for under the odds above.
    static int GetFrequencyFromDraw_(double r);

    const std::vector<std::string>& GetAllRoomTemplateInternalNames() const {
        return _m_vRoomTemplateInternalNames;
    }
    // For areas 2 to 21 the COMMON, UNCOMMON and RARE templates, each in file order; the bedroom's
    // for START_ROOM.
    std::vector<RoomTemplate*> GetRoomTemplatesForArea(int area) const;
    std::vector<RoomTemplate*> GetRoomTemplatesLoadedIntoAreaThisGame(int area) const;
    static std::string GetAreaDisplayName(int area);
    // The single room of "Rooms/test.room" (debug builds): it stays the climb's only room.
    void LoadTestRoom();
    // The same from the test room file's bytes; false when they do not read.
    bool LoadTestRoomFromBytes(std::string_view bytes, const std::string& fileName);

    // A new game: empties the climb of the last one. OnStartNewGame follows it.
    void Reset();
    void OnStartNewGame();
    // One active frame of the climb: ladder events, loading ahead, freeing below.
    void Update(double frameTime, double physicsTime);
    Room* GetCurrentRoom() const { return _m_pCurrentRoom; }
    double GetCurrentRoomTime() const { return _m_dTimeInCurrentRoom; }
    const std::vector<std::unique_ptr<Room>>& GetCurrentlyLoadedRooms() const {
        return _m_vCurrentlyLoadedRooms;
    }
    const std::vector<std::unique_ptr<Corridor>>& GetCurrentlyLoadedCorridors() const {
        return _m_vCurrentlyLoadedCorridors;
    }
    const std::vector<LevelObjectHandle>& GetUnfreedRoomObjects() const { return _m_vUnfreedRoomObjects; }

    // The area at that height of the climb, the backgrounds' starting offset added.
    static int GetAreaFromHeight_(double y);

    // The hero stood on or grabbed an object of a room or corridor above the one he is in. The object
    // is noted, and the frame's climb counts it as the ladders passed (the current room completed,
    // the higher room handed over) once the physics step is done, so that no room is enabled,
    // disabled or freed while the step still walks the objects.
    void OnWalkOrClimbOnOutOfCurrentRoomAndCorridorObject(LevelObject& object);
    // The hero walked onto or grabbed the object: reported as above when its holder is neither the
    // current room nor, in a corridor, the corridor above it. An object with no holder (a side
    // wrapper, the final ladder) belongs to no room to climb into and is never reported.
    void OnHeroReachedObject(LevelObject& object);
    // An entrance ladder is being freed: the background restore point made for it goes with it.
    void OnFreeEntranceLadder(LevelObject& ladder);

    // The entrance ladder the hero climbed last in this game, or nothing before the first one.
    LevelObject* GetLastEntranceLadderPassed() const;
    // The hero's respawn: the current room as it was loaded, then the hero at its entrance.
    void ResetCurrentRoomObjectsAndInterface();
    void MovePlayerToCurrentRoomEntrance();
    // The area's trial room, alone in the climb and its end; false (and nothing loaded) when the area
    // has none.
    bool LoadSecretRoom(int area);

    Room* _m_pCurrentRoom = nullptr;
    bool _m_bInCorridor = false;
    bool _m_bFirstRoomLoaded = false;
    Room* _m_pTerminalRoom = nullptr;
    bool _m_bInTerminalRoom = false;
    std::vector<std::unique_ptr<Room>> _m_vCurrentlyLoadedRooms;  // the highest last
    std::vector<std::unique_ptr<Corridor>> _m_vCurrentlyLoadedCorridors;
    std::array<std::vector<RoomTemplate*>, NUM_AREAS + 1> _m_vRoomTemplatesLoadedIntoAreaThisGame;
    std::vector<LevelObjectHandle> _m_vUnfreedRoomObjects;
    std::vector<LevelObjectHandle> m_vObjectsReachedOutOfCurrentRoom;
    LevelObjectHandle _m_pLastExitLadderPassed;
    LevelObjectHandle _m_pPrevLastExitLadderPassed;
    LevelObjectHandle _m_pLastEntranceLadderPassed;
    double _m_dDirectionCoefficientWhenLastEntranceLadderPassed = 1;
    double _m_dTimeInCurrentRoom = 0;
    std::vector<LevelObjectHandle> _m_vEntranceLaddersWithoutRestorePoints;
    // By entrance ladder ID: the background restore point made once the camera reached that ladder.
    std::map<int, int> _m_mEntranceLaddersToRestorePointIDs;
    int _m_nCurrentArea = UNDEFINED_AREA;
    int _m_nStartArea = UNDEFINED_AREA;
    bool _m_bNeedToPopupStartRoomIntro = false;
    bool _m_bRoomTestMode = false;
    LevelObjectHandle _m_pFinalLadder;
    // How often the hero's respawn asked for each, counted for the respawn's own checks.
    int m_nRoomResets = 0;
    int m_nPlayerPlacements = 0;

    // The template stores: filled once by LoadRooms, kept for the whole run. Lists are indexed by area
    // (1 to 21) and then frequency and difficulty (from 1), with index 0 unused.
    using FrequencyLists = std::array<std::vector<RoomTemplate*>, 4>;
    RoomTemplate* _m_pStartRoomTemplate = nullptr;
    std::array<FrequencyLists, NUM_AREAS + 1> _m_vRoomTemplates;
    std::map<int, RoomTemplate*> _m_vSecretRoomTemplates;
    std::vector<std::string> _m_vRoomTemplateInternalNames;
    std::map<std::string, RoomTemplate*> _m_mRoomTemplateInternalNamesToRoomTemplates;
    std::array<std::array<std::array<std::vector<RoomTemplate*>, 6>, 4>, NUM_AREAS + 1>
        _m_vAvailableRoomTemplates;

private:
    void ClearRoomTemplates_();

    // The climb.
    void LoadNextRoom_();
    void LoadFirstRoom_(int startArea);
    void AddFillerRooms_(int startArea, Room& firstRoom);
    void OnRunOutOfRooms_();
    // Joins the new room above the highest one by a corridor and lists both.
    void JoinAboveTopRoom_(std::unique_ptr<Room> room, int backgroundKind);
    void RecordLoadedRoom_(std::unique_ptr<Room> room);
    void FreeRoomsAndCorridorsBelowHero_();
    void FreeUnfreedRoomObjectsOffScreen_();
    // The current room stays owned past its freeing and past a game's end, emptied, so that readers
    // between games find its template and bottom and no stale ID.
    void KeepCurrentRoom_(std::unique_ptr<Room> room);
    Room* GetTopRoom_() const;

    // The ladders and area changes.
    void UpdateTerminalRoomEnd_();
    void UpdateRestorePoints_();
    void OnReachNewExitLadder_(LevelObject& ladder);
    // The medal by the room's time and the points by the game's mode, kept and shown.
    void AwardAndShowMedalAndPointsForCurrentRoom_();
    // The objects noted during the physics step, oldest first.
    void ProcessObjectsReachedOutOfCurrentRoom_();
    void OnStepOntoHigherObject_(LevelObject& object);
    void OnReachNewEntranceLadder_(LevelObject& ladder);
    void OnReachNewArea_(int area);
    void SetAreaPlayerSpeeds_(int area);
    static void SetPlayerSpeeds_(double factor);

    std::unique_ptr<Room> m_pKeptCurrentRoom;
    std::vector<std::unique_ptr<RoomTemplate>> m_vTestRoomTemplates;
    bool m_bTerminalRoomEndReached = false;
    std::vector<std::unique_ptr<RoomTemplate>> m_vOwnedRoomTemplates;  // in file order
    std::string m_sRoomsFileError;
    std::vector<std::string> m_vRoomsFileWarnings;
    std::vector<RoomTemplate*> m_vNoRoomTemplates;  // handed out for areas outside the stores
};
