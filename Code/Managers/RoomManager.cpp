// The climb: the first room and its fillers, rooms stacked ahead of the camera on generated
// corridors, the ladder events that move the hero from room to room, and the freeing below him.

#include "Code/Managers/RoomManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Code/Interface/SubHandlers/InGameInterfaceHandler.h"
#include "Code/LevelLoading/Corridor.h"
#include "Code/LevelLoading/CorridorGenerator.h"
#include "Code/LevelLoading/Room.h"
#include "Code/LevelLoading/RoomTemplate.h"
#include "Code/LevelLoading/RoomsFile.h"
#include "Code/LevelObjects/Characters/Player.h"
#include "Code/LevelObjects/Ladder.h"
#include "Code/LevelObjects/LevelObject.h"
#include "Code/Managers/BackgroundManager.h"
#include "Code/Managers/GameStateManager.h"
#include "Code/Managers/InterfaceManager.h"
#include "Code/Managers/LevelObjectManager.h"
#include "Code/Managers/MusicManager.h"
#include "Code/Managers/ScrollingManager.h"
#include "Code/Platform/Platform.h"
#include "Code/System/BuildFlags.h"
#include "Code/System/Globals.h"

namespace {

constexpr double kFirstAreasHeight = 1450;  // areas 2 to 4 each start this much above the one before

// Where the hero starts in an area's trial room, from (0, room bottom - 64), and which way he walks.
struct TrialStart {
    double x;
    double y;
    double direction;
};
// Indexed by area minus HORIZONTAL_DRAGGING, one entry for each area up to m_nMaxAvailableArea.
// The order must follow the area numbers, and raising that maximum needs a new entry here, or the
// lookups read past the end.
constexpr TrialStart kTrialStarts[] = {
    {32, -32, 1},  {288, -32, -1}, {36, -32, 1}, {0, -32, 1},    {64, -32, 1},
    {0, -64, 1},   {80, -32, 1},   {16, -32, 1}, {144, -32, -1}, {0, -32, 1},
    {64, -128, 1}, {288, -32, -1}, {32, -64, 1}, {80, -32, 1},   {112, -32, 1},
};

// Nothing when there is no interface, as in a world built by hand, so callers test the result. The
// cast relies on the IN_GAME handler being an InGameInterfaceHandler.
InGameInterfaceHandler* InGameScreen() {
    if (!InterfaceManager::Instance) {
        return nullptr;
    }
    return static_cast<InGameInterfaceHandler*>(
        InterfaceManager::Instance->GetSpecificSubHandler(InterfaceManager::IN_GAME));
}

// Can be nothing even while a room stands; the callers that move or change the hero test for it
// first.
Player* Hero() {
    return LevelObjectManager::Instance->GetPlayer();
}

// The ladder the hero is climbing, when it is a ladder of that special function.
Ladder* HeroClimbingLadder(int specialFunction) {
    // The movement state alone is not enough: the ladder is held by a handle, which reads as
    // nothing once the ladder is freed, and the type is checked before the cast to Ladder.
    Player* hero = Hero();
    if (!hero || hero->_m_nMovementState != Character::CLIMBING) {
        return nullptr;
    }
    LevelObject* object = hero->_m_pLadderClimbingOn.Get();
    if (!object || object->_m_nType != LevelObject::LADDER) {
        return nullptr;
    }
    auto* ladder = static_cast<Ladder*>(object);
    return ladder->_m_nSpecialFunction == specialFunction ? ladder : nullptr;
}

// The association type says what the containing object pointer refers to, so the cast to Room is
// valid for that type alone. An object of a corridor, or of nothing, gives null.
Room* RoomOf(const LevelObject& object) {
    return object._m_pObjectAssociationType == LevelObject::ROOM
               ? static_cast<Room*>(object._m_pContainingObject)
               : nullptr;
}

// A room without a template counts as no area, which also keeps it out of the per-area lists in
// RecordLoadedRoom_.
int AreaOf(const Room& room) {
    return room._m_pRoomTemplate ? room._m_pRoomTemplate->_m_nArea : RoomManager::UNDEFINED_AREA;
}

// The hero's top when he stands at the foot of the ladder.
double HeroTopAtFootOf(const LevelObject& ladder) {
    // An object's position is its top, so the hero's height comes off the ladder's lower edge: a
    // foot at 400 and a hero 48 high give 352. Without a hero the height is 0 and the foot itself
    // is returned.
    const Player* hero = Hero();
    const double heroHeight = hero ? hero->GetInteractionBoundingRect().GetHeight() : 0;
    return ladder.GetInteractionBoundingRect().v2dLowerRight.y - heroHeight;
}

}  // namespace

// ---- areas ----------------------------------------------------------------------------------------

double RoomManager::GetAreaStartHeight(int area) {
    // Heights are y values, so a higher area has a smaller number. The bedroom has no lower limit.
    // The next areas start at 0, -1450 and -2900, and from SPRING on each area adds _m_nAreaSize,
    // so the one after it starts at -2900 - _m_nAreaSize.
    if (area <= START_ROOM) {
        return std::numeric_limits<double>::infinity();
    }
    if (area <= SPRING) {
        return -kFirstAreasHeight * (area - HORIZONTAL_DRAGGING);
    }
    return GetAreaStartHeight(SPRING) - _m_nAreaSize * (area - SPRING);
}

double RoomManager::GetUnscrolledInPixelsLeftBeforeLoadNextRoom() {
    return DEBUG ? kLookAheadDebug : kLookAheadRelease;
}

// The background's starting offset is added first, so a game that starts higher up maps y 0 to a
// later area. With an offset of -2000, y 0 becomes -2000, which lies between -2900 and -1450 and
// gives area 3.
int RoomManager::GetAreaFromHeight_(double y) {
    const double offset = BackgroundManager::Instance ? BackgroundManager::Instance->GetStartingOffset() : 0;
    const double height = y + offset;
    if (height > 0) {
        return START_ROOM;
    }
    // A height exactly on a border belongs to the upper area: -1450 fails the strict test for area
    // 2 and passes the second test for area 3. Whatever lies above the last border falls through
    // to EVERYTHING_2.
    for (int area = HORIZONTAL_DRAGGING; area < EVERYTHING_2; ++area) {
        if (GetAreaStartHeight(area + 1) < height && height <= GetAreaStartHeight(area)) {
            return area;
        }
    }
    return EVERYTHING_2;
}

std::string RoomManager::GetAreaDisplayName(int area) {
    // Indexed by the area number itself, so the order must match the area enum and the first entry
    // is just a filler. The range test below relies on one name for each area up to NUM_AREAS.
    static const char* const kNames[] = {"",
                                         "Bedroom",
                                         "Horizontal Sliders",
                                         "Vertical Sliders",
                                         "Springs",
                                         "Nightmares",
                                         "Star Balls",
                                         "Moving Platforms",
                                         "Free Sliders",
                                         "Switches",
                                         "Group Sliders",
                                         "Everything Remix",
                                         "Portals",
                                         "Breakable Blocks",
                                         "Angel Wings",
                                         "Crumbling Blocks",
                                         "Linked Crystals",
                                         "Time-Stoppers",
                                         "Nemesis",
                                         "Inverse Crystalline Floors",
                                         "Annihilation Spheres",
                                         "Final Remix"};
    return area >= START_ROOM && area <= NUM_AREAS ? kNames[area] : "";
}

// The bedroom has one template of its own, outside the frequency lists. For other areas the lists
// are joined from COMMON onwards, so a caller that takes the front as a last resort gets a room
// from the first frequency that has one.
std::vector<RoomTemplate*> RoomManager::GetRoomTemplatesForArea(int area) const {
    if (area == START_ROOM) {
        return _m_pStartRoomTemplate ? std::vector<RoomTemplate*>{_m_pStartRoomTemplate}
                                     : std::vector<RoomTemplate*>{};
    }
    std::vector<RoomTemplate*> templates;
    for (int frequency = RoomTemplate::COMMON; frequency <= RoomTemplate::NUM_FREQUENCIES; ++frequency) {
        const std::vector<RoomTemplate*>& list = GetRoomTemplates(area, frequency);
        templates.insert(templates.end(), list.begin(), list.end());
    }
    return templates;
}

// Returns a copy, so a caller may keep it while rooms go on loading. An area out of range gives an
// empty list instead of reading outside the array.
std::vector<RoomTemplate*> RoomManager::GetRoomTemplatesLoadedIntoAreaThisGame(int area) const {
    return area >= 0 && area <= NUM_AREAS ? _m_vRoomTemplatesLoadedIntoAreaThisGame[area]
                                          : std::vector<RoomTemplate*>{};
}

// ---- a game's start -------------------------------------------------------------------------------

void RoomManager::Reset() {
    // In test mode the room under test has to survive a restart, so everything but the terminal
    // flag stays. LoadTestRoomFromBytes clears the mode first when it needs the full reset.
    if (_m_bRoomTestMode) {
        _m_bInTerminalRoom = false;
        return;
    }
    _m_vEntranceLaddersWithoutRestorePoints.clear();
    // Points are freed here while their IDs are still known. With the map empty afterwards, a
    // later OnFreeEntranceLadder for one of these ladders finds no entry and cannot free a point
    // twice.
    for (const auto& [ladderID, restorePointID] : _m_mEntranceLaddersToRestorePointIDs) {
        (void)ladderID;
        BackgroundManager::Instance->FreeRestorePoint(restorePointID);
    }
    _m_mEntranceLaddersToRestorePointIDs.clear();
    _m_pLastEntranceLadderPassed = {};
    _m_pLastExitLadderPassed = {};
    // _m_pCurrentRoom is a bare pointer and is not cleared by a reset. Its room is therefore moved
    // out of the list before the list is emptied; otherwise the pointer would dangle until the
    // next first room is loaded.
    for (std::unique_ptr<Room>& room : _m_vCurrentlyLoadedRooms) {
        if (room.get() == _m_pCurrentRoom) {
            KeepCurrentRoom_(std::move(room));
        }
    }
    _m_vCurrentlyLoadedRooms.clear();
    _m_vCurrentlyLoadedCorridors.clear();
    _m_vUnfreedRoomObjects.clear();
    m_vObjectsReachedOutOfCurrentRoom.clear();
    // This makes the next Update build a first room and its fillers again. The terminal room and
    // final ladder are forgotten along with it, since a terminal room left set would stop further
    // rooms from loading.
    _m_bFirstRoomLoaded = false;
    _m_pTerminalRoom = nullptr;
    _m_bInTerminalRoom = false;
    m_bTerminalRoomEndReached = false;
    _m_pFinalLadder = {};
    InitAvailableRooms();
    for (std::vector<RoomTemplate*>& loaded : _m_vRoomTemplatesLoadedIntoAreaThisGame) {
        loaded.clear();
    }
}

void RoomManager::OnStartNewGame() {
    _m_nRoomSelectionMethod = GameStateManager::Instance && GameStateManager::Instance->GetMedalFinderOn()
                                  ? MEDAL_FINDER
                                  : AREA_EXPERIENCE;
    // A first room whose entrance direction is DONT_KNOW needs a facing before the hero has passed
    // any ladder, so one is drawn at random. From then on OnReachNewEntranceLadder_ overwrites it
    // with the way he really faced.
    _m_dDirectionCoefficientWhenLastEntranceLadderPassed =
        plat::Platform::Get().Rng().Random01() > 0.5 ? 1 : -1;
    _m_dTimeInCurrentRoom = 0;
}

// Keeps the room itself alive, without its objects, so that _m_pCurrentRoom and the template it
// names stay readable until another room becomes current. Links to the corridor are cut on both
// sides because the corridor may be destroyed next. A room kept earlier is destroyed by the final
// assignment.
void RoomManager::KeepCurrentRoom_(std::unique_ptr<Room> room) {
    room->ForgetLevelObjects();
    room->_m_pEntranceLadder = {};
    room->_m_pExitLadder = {};
    if (room->_m_pAboveCorridor && room->_m_pAboveCorridor->_m_pBelowRoom == room.get()) {
        room->_m_pAboveCorridor->_m_pBelowRoom = nullptr;
    }
    room->_m_pAboveCorridor = nullptr;
    m_pKeptCurrentRoom = std::move(room);
}

// ---- the frame ------------------------------------------------------------------------------------

void RoomManager::Update(double frameTime, double physicsTime) {
    // A world shown without a game started (one built by hand) has no climb.
    if (!_m_bRoomTestMode &&
        (!GameStateManager::Instance ||
         GameStateManager::Instance->GetCurrentGameMode() == GameStateManager::OUT_OF_GAME)) {
        return;
    }
    // Objects reached since the last frame come first: they may change the current room, and the
    // clock, the ending and the ladder tests below should see the new one.
    ProcessObjectsReachedOutOfCurrentRoom_();
    // The clock measures time in the room for its medal, so it runs on physics time and stands
    // still in corridors.
    if (!_m_bInCorridor) {
        _m_dTimeInCurrentRoom += physicsTime;
    }
    UpdateTerminalRoomEnd_();
    UpdateRestorePoints_();

    // Comparing with the last ladder passed makes each climb count once, not in every frame he
    // spends on the ladder. A single ladder has one special function, so at most one of the two
    // branches applies.
    if (Ladder* exit = HeroClimbingLadder(Ladder::EXIT);
        exit && exit->GetHandle() != _m_pLastExitLadderPassed) {
        OnReachNewExitLadder_(*exit);
    } else if (Ladder* entrance = HeroClimbingLadder(Ladder::ENTRANCE);
               entrance && entrance->GetHandle() != _m_pLastEntranceLadderPassed) {
        OnReachNewEntranceLadder_(*entrance);
    }

    const bool inTrial = GameStateManager::Instance && GameStateManager::Instance->GetCurrentGameMode() ==
                                                           GameStateManager::SECRET_ROOM_GAME;
    // A trial or test room stands alone: no rooms are stacked on it and none are freed. Setting
    // the corridor flag here stops the room's clock even when the exit ladder already counts as
    // passed.
    if (_m_bRoomTestMode || inTrial) {
        if (HeroClimbingLadder(Ladder::EXIT)) {
            _m_bInCorridor = true;
        }
        return;
    }

    // LoadFirstRoom_ sets the flag further down in an earlier frame, so the bedroom's intro,
    // scroll rate and music follow one frame after the room is built.
    if (_m_bNeedToPopupStartRoomIntro) {
        OnReachNewArea_(START_ROOM);
        _m_bNeedToPopupStartRoomIntro = false;
    }

    const double shownTop = ScrollingManager::Instance->GetCurrentActualScreenRect().v2dUpperLeft.y;
    const double lookAhead = GetUnscrolledInPixelsLeftBeforeLoadNextRoom();
    // The next room is due once the shown top comes within the look-ahead of the highest room's
    // top. With a room top at -500 and a look-ahead of 300, a shown top of -201 asks for a room
    // and -200 does not yet. A terminal room ends the stacking.
    const auto wantsNextRoom = [&] {
        const Room* top = GetTopRoom_();
        return top && !_m_pTerminalRoom && shownTop < top->GetRoomTop() + lookAhead;
    };
    // The first frame loads until the look-ahead is filled, while later frames load at most one
    // room each to spread the work. If no first room could be loaded, the flag stays false and the
    // next frame tries again.
    if (!_m_bFirstRoomLoaded) {
        LoadNextRoom_();
        // Rooms or corridors of no height would never fill the look-ahead.
        for (int rooms = 1; rooms < kMaxRoomsInFirstFrame && wantsNextRoom(); ++rooms) {
            LoadNextRoom_();
        }
        // The start is shown whole: no room near the screen waits a frame for its looks.
        for (const std::unique_ptr<Room>& room : _m_vCurrentlyLoadedRooms) {
            if (room->GetRoomBottom() >= shownTop - _m_dUnscrolledInPixelsLeftBeforeForceVisuals) {
                room->ForceLoadVisuals();
            }
        }
        LevelObjectManager::Instance->InitObjectsScrollInStatus();
        return;
    }
    if (wantsNextRoom()) {
        LoadNextRoom_();
    }

    // At most one room gets its visuals per frame, again to spread the work. A room qualifies when
    // its bottom is no more than the set distance above the shown top.
    for (const std::unique_ptr<Room>& room : _m_vCurrentlyLoadedRooms) {
        if (!room->AreVisualsLoaded() &&
            room->GetRoomBottom() >= shownTop - _m_dUnscrolledInPixelsLeftBeforeForceVisuals) {
            room->ForceLoadVisuals();
            break;
        }
    }
    // Leftover objects are checked before rooms are freed, so objects left by a room freed now
    // wait for the next frame's check. Rooms are updated last, when the freed ones are already out
    // of the list.
    FreeUnfreedRoomObjectsOffScreen_();
    FreeRoomsAndCorridorsBelowHero_();
    for (const std::unique_ptr<Room>& room : _m_vCurrentlyLoadedRooms) {
        room->Update(frameTime);
    }
}

void RoomManager::FreeUnfreedRoomObjectsOffScreen_() {
    const Rect fullContent = ScrollingManager::Instance->GetCurrentFullContentScreenRect();
    // The walk uses a copy of the list, so that it stays valid whatever freeing an object does to
    // the original.
    for (const LevelObjectHandle& handle : std::vector<LevelObjectHandle>(_m_vUnfreedRoomObjects)) {
        LevelObject* object = handle.Get();
        // A member freed with its group earlier in this walk reads as nothing here.
        if (object && !object->GetVisualBoundingRect().IntersectsRect(fullContent)) {
            LevelObjectManager::Instance->FreeLevelObject(object->_m_nID);
        }
    }
    // Drops handles of objects freed just now as well as those freed elsewhere since the last
    // frame.
    std::erase_if(_m_vUnfreedRoomObjects, [](const LevelObjectHandle& handle) { return !handle.Get(); });
}

// The line hangs on the last entrance ladder and not on the hero, because that ladder is where
// MovePlayerToCurrentRoomEntrance puts him back. Before a ladder has been passed, or once it is
// freed, nothing is removed.
void RoomManager::FreeRoomsAndCorridorsBelowHero_() {
    const LevelObject* ladder = _m_pLastEntranceLadderPassed.Get();
    if (!ladder) {
        return;
    }
    // Larger y is lower. With a ladder foot at -1000, a hero 48 high and a distance of 600 the
    // line is -448: a room with its top at -400 is removed whole, one with its top at -500 stays
    // although part of it lies below the line.
    const double freeingLine = HeroTopAtFootOf(*ladder) + kFreeingDistance;
    std::erase_if(_m_vCurrentlyLoadedRooms, [&](std::unique_ptr<Room>& room) {
        if (room->GetRoomTop() <= freeingLine) {
            return false;
        }
        // FreeLevelObjects hands back the objects it did not free. They are remembered here and go
        // once they are off the screen.
        for (const LevelObjectHandle& kept : room->FreeLevelObjects()) {
            _m_vUnfreedRoomObjects.push_back(kept);
        }
        // The corridor may outlive the room or be removed just after it, so its pointer must be
        // cleared before the room is destroyed. The corridor pass below does the same in the other
        // direction.
        if (room->_m_pAboveCorridor) {
            room->_m_pAboveCorridor->_m_pBelowRoom = nullptr;
        }
        if (room.get() == _m_pTerminalRoom) {
            _m_pTerminalRoom = nullptr;
        }
        // The room object is moved to m_pKeptCurrentRoom instead of being destroyed, since
        // _m_pCurrentRoom goes on pointing at it. The empty entry left behind is erased like the
        // others.
        if (room.get() == _m_pCurrentRoom) {
            KeepCurrentRoom_(std::move(room));
        }
        return true;
    });
    std::erase_if(_m_vCurrentlyLoadedCorridors, [&](const std::unique_ptr<Corridor>& corridor) {
        if (corridor->GetCorridorTop() <= freeingLine) {
            return false;
        }
        corridor->FreeLevelObjects();
        if (corridor->_m_pBelowRoom) {
            corridor->_m_pBelowRoom->_m_pAboveCorridor = nullptr;
        }
        return true;
    });
}

// The last entry is the highest room because fillers are added before the first room and later
// rooms are appended upwards. The rest of the list is not sorted by height: the fillers run
// downwards.
Room* RoomManager::GetTopRoom_() const {
    return _m_vCurrentlyLoadedRooms.empty() ? nullptr : _m_vCurrentlyLoadedRooms.back().get();
}

// ---- loading --------------------------------------------------------------------------------------

void RoomManager::LoadNextRoom_() {
    BackgroundManager& backgrounds = *BackgroundManager::Instance;
    if (!_m_bFirstRoomLoaded) {
        // The height at y 0, with the background's offset, decides where this game starts.
        _m_nStartArea = GetAreaFromHeight_(0);
        LoadFirstRoom_(_m_nStartArea);
        // LoadFirstRoom_ may have fallen back to the bedroom and changed _m_nStartArea, so the
        // member is read again here. For the bedroom the area is announced by the intro flag in
        // Update instead.
        if (_m_bFirstRoomLoaded && _m_nStartArea != HORIZONTAL_DRAGGING) {
            OnReachNewArea_(_m_nStartArea);
        }
        return;
    }
    Room* top = GetTopRoom_();
    if (!top) {
        return;
    }
    const double topY = top->GetRoomTop();
    // The area follows the height of the stack's top, but never falls below the area the game
    // started in.
    const int area = std::max(GetAreaFromHeight_(topY), _m_nStartArea);
    const int backgroundKind = backgrounds.GetBackgroundAreaAtFullContentUpperY(topY);
    // Above the last area with rooms there is nothing to draw from, whichever area the hero is in.
    if (area > m_nMaxAvailableArea) {
        OnRunOutOfRooms_();
        return;
    }
    RoomTemplate* roomTemplate = SelectRoomTemplateFromArea_(area, false, false);
    // The climb ends on an empty draw only when the hero himself is already in the last area with
    // rooms. While he is still lower, a second draw with the last argument set is tried, and after
    // that the first template of the area, so the stack does not stop early.
    if (!roomTemplate && _m_nCurrentArea == m_nMaxAvailableArea) {
        OnRunOutOfRooms_();
        return;
    }
    if (!roomTemplate) {
        roomTemplate = SelectRoomTemplateFromArea_(area, false, true);
    }
    if (!roomTemplate) {
        const std::vector<RoomTemplate*> any = GetRoomTemplatesForArea(area);
        roomTemplate = any.empty() ? nullptr : any.front();
    }
    if (!roomTemplate) {
        OnRunOutOfRooms_();
        return;
    }
    // The room is first built directly on the top room's upper edge. JoinAboveTopRoom_ then lifts
    // it by the height of the corridor put in between, which is known only when both rooms'
    // ladders are.
    JoinAboveTopRoom_(roomTemplate->Load(topY, backgroundKind, false), backgroundKind);
}

void RoomManager::JoinAboveTopRoom_(std::unique_ptr<Room> room, int backgroundKind) {
    Room* top = GetTopRoom_();
    // The corridor runs from the lower room's exit to the upper room's entrance, so it needs the
    // direction and ladder x of both.
    const CorridorEnds ends{top->_m_pRoomTemplate->_m_nExitDirection, top->_m_dExitLadderX,
                            room->_m_pRoomTemplate->_m_nEntranceDirection, room->_m_dEntranceLadderX};
    std::unique_ptr<Corridor> corridor =
        CorridorGenerator::GenerateCorridor(ends, top->GetRoomTop(), backgroundKind);
    // Both links are bare pointers, and whoever removes a room or a corridor must clear the one on
    // the other side.
    top->_m_pAboveCorridor = corridor.get();
    corridor->_m_pBelowRoom = top;
    // The corridor takes the state of the room below it, so it is enabled at once when the hero's
    // own room is the top one. The new room stays disabled until he reaches its entrance ladder.
    corridor->SetCorridorEnabled(top->_m_bEnabled);
    // Up is negative: a room built with its bottom at -500 and a corridor 120 high ends up with
    // its bottom at -620.
    room->TranslateY(-corridor->_m_dHeight);
    room->SetRoomEnabled(false);
    _m_vCurrentlyLoadedCorridors.push_back(std::move(corridor));
    RecordLoadedRoom_(std::move(room));
}

// Rooms must be recorded from the bottom up. UpdateRestorePoints_ looks only at the front of the
// ladder queue, and GetTopRoom_ takes the last room as the highest. The list per area remembers
// which templates this game has used.
void RoomManager::RecordLoadedRoom_(std::unique_ptr<Room> room) {
    if (room->_m_pEntranceLadder) {
        _m_vEntranceLaddersWithoutRestorePoints.push_back(room->_m_pEntranceLadder);
    }
    const int area = AreaOf(*room);
    if (area >= 0 && area <= NUM_AREAS) {
        _m_vRoomTemplatesLoadedIntoAreaThisGame[area].push_back(room->_m_pRoomTemplate);
    }
    _m_vCurrentlyLoadedRooms.push_back(std::move(room));
}

void RoomManager::LoadFirstRoom_(int startArea) {
    BackgroundManager& backgrounds = *BackgroundManager::Instance;
    RoomTemplate* roomTemplate = nullptr;
    // A start in HORIZONTAL_DRAGGING means the bedroom, so no template is drawn and the second
    // branch below is taken. Other areas try a normal draw, then one with the last argument set,
    // then their first template.
    if (startArea != HORIZONTAL_DRAGGING) {
        roomTemplate = SelectRoomTemplateFromArea_(startArea, false, false);
        if (!roomTemplate) {
            roomTemplate = SelectRoomTemplateFromArea_(startArea, false, true);
        }
        if (!roomTemplate) {
            const std::vector<RoomTemplate*> any = GetRoomTemplatesForArea(startArea);
            roomTemplate = any.empty() ? nullptr : any.front();
        }
    }
    std::unique_ptr<Room> room;
    if (roomTemplate) {
        room = roomTemplate->Load(kFirstRoomBottom,
                                  backgrounds.GetBackgroundAreaAtFullContentUpperY(kFirstRoomBottom), true);
        ScrollingManager::Instance->_m_dAutoScrollRate = roomTemplate->_m_dScrollSpeed;
        // Marks the ladder as passed beforehand. The hero is then placed on it below, and climbing
        // it does not count as entering a new room.
        _m_pLastEntranceLadderPassed = room->_m_pEntranceLadder;
        // Must come before the room is recorded, so that the first room and not a filler is last
        // in the list.
        AddFillerRooms_(startArea, *room);
    } else if (_m_pStartRoomTemplate) {
        // A start area with no rooms at all starts in the bedroom.
        room = _m_pStartRoomTemplate->Load(
            kStartRoomBottom, backgrounds.GetBackgroundAreaAtFullContentUpperY(kStartRoomBottom), true);
        _m_bNeedToPopupStartRoomIntro = true;
        _m_nStartArea = HORIZONTAL_DRAGGING;
    } else {
        // With neither template nothing is loaded and _m_bFirstRoomLoaded stays false.
        return;
    }
    room->SetRoomEnabled(true);
    // The pointer moves to the new room before the kept one is dropped, since until now it may
    // have pointed there. Placing the hero comes after both, as it reads the current room.
    _m_pCurrentRoom = room.get();
    m_pKeptCurrentRoom.reset();
    RecordLoadedRoom_(std::move(room));
    MovePlayerToCurrentRoomEntrance();
    _m_bInCorridor = false;
    _m_bFirstRoomLoaded = true;
}

// Stacks rooms of the area below downwards from the first room, to fill the view under it. They
// are scenery: they stay disabled, and are added to the lists directly, so their ladders get no
// restore points and their templates do not count as used.
void RoomManager::AddFillerRooms_(int startArea, Room& firstRoom) {
    BackgroundManager& backgrounds = *BackgroundManager::Instance;
    std::vector<std::unique_ptr<Room>> fillers;
    double filled = 0;
    Room* above = &firstRoom;
    while (filled < kFillerHeight) {
        RoomTemplate* roomTemplate = SelectRoomTemplateFromArea_(startArea - 1, true, false);
        if (!roomTemplate) {
            break;  // the area below has nothing to fill with: the space stays empty
        }
        // The background is chosen for the y where the filler's bottom would lie without its
        // corridor, because the corridor does not exist yet and needs this kind to be built.
        const int backgroundKind = backgrounds.GetBackgroundAreaAtFullContentUpperY(above->GetRoomBottom() +
                                                                                    roomTemplate->_m_dHeight);
        // Each filler is built at a fixed place with its corridor on top, since its final place
        // depends on the corridor's height.
        std::unique_ptr<Room> filler = roomTemplate->Load(kFillerBuildBottom, backgroundKind, true);
        const CorridorEnds ends{roomTemplate->_m_nExitDirection, filler->_m_dExitLadderX,
                                above->_m_pRoomTemplate->_m_nEntranceDirection, above->_m_dEntranceLadderX};
        std::unique_ptr<Corridor> corridor =
            CorridorGenerator::GenerateCorridor(ends, filler->GetRoomTop(), backgroundKind);
        // Moves the pair so that the corridor's top meets the bottom of the room above. With that
        // bottom at 400 and a corridor top built at 9000 the shift is -8600, the same for both so
        // that they stay joined.
        const double shift = above->GetRoomBottom() - corridor->GetCorridorTop();
        filler->TranslateY(shift);
        corridor->TranslateY(shift);
        filler->SetRoomEnabled(false);
        corridor->SetCorridorEnabled(false);
        filler->_m_pAboveCorridor = corridor.get();
        corridor->_m_pBelowRoom = filler.get();
        filled += roomTemplate->_m_dHeight + corridor->_m_dHeight;
        above = filler.get();
        _m_vCurrentlyLoadedCorridors.push_back(std::move(corridor));
        _m_vCurrentlyLoadedRooms.push_back(std::move(filler));
        // A filler and corridor without height would never add to the sum, and the loop would not
        // end. The corridor was moved into the list above, so its height is read from there.
        if (roomTemplate->_m_dHeight + _m_vCurrentlyLoadedCorridors.back()->_m_dHeight <= 0) {
            break;
        }
    }
}

// Closes the climb: the top room gets one more ladder above its exit, the camera gets an upper
// limit, and _m_pTerminalRoom stops further loading.
void RoomManager::OnRunOutOfRooms_() {
    Room* top = GetTopRoom_();
    if (!top) {
        return;
    }
    const LevelObject* exit = top->GetExitLadder();
    // Without an exit ladder object, the x stored for it and the room's top stand in for its
    // position.
    const Vec2D exitTop = exit ? exit->_m_v2dPos : Vec2D{top->_m_dExitLadderX, top->GetRoomTop()};
    LevelObjectManager& objects = *LevelObjectManager::Instance;
    // The ladder's top lies its whole height above the exit, so its lower end meets the exit
    // ladder. For an exit top at -5000 and an extra height of 800 it runs from -5800 to -5000.
    const int id =
        objects.AddLadder(exitTop - Vec2D{0, _m_dFinalLadderExtraHeight}, LevelObject::NOT_DRAGGABLE, true,
                          _m_dFinalLadderExtraHeight, BackgroundManager::CELESTIAL);
    LevelObject* ladder = objects.GetLevelObject(id);
    ladder->SetEnabled(true, 0, true);
    _m_pFinalLadder = ladder->GetHandle();
    ScrollingManager::Instance->SetMaxFullContentUpperY(ladder->_m_v2dPos.y + kFinalLadderCameraMargin);
    _m_pTerminalRoom = top;
    // The hero may already be in this room, having passed its entrance ladder. Otherwise
    // OnReachNewEntranceLadder_ sets the flag when he arrives.
    if (top == _m_pCurrentRoom) {
        _m_bInTerminalRoom = true;
    }
}

// ---- ladders, areas and the hero --------------------------------------------------------------------

void RoomManager::UpdateTerminalRoomEnd_() {
    if (!_m_bInTerminalRoom || m_bTerminalRoomEndReached) {
        return;
    }
    const bool normalGame = GameStateManager::Instance &&
                            GameStateManager::Instance->GetCurrentGameMode() == GameStateManager::NORMAL_GAME;
    // A normal game ends on the extra ladder above the last room. In a trial there is no such
    // ladder, and the room's own exit ladder is the goal.
    const LevelObject* end =
        normalGame ? _m_pFinalLadder.Get() : (_m_pCurrentRoom ? _m_pCurrentRoom->GetExitLadder() : nullptr);
    const Player* hero = Hero();
    // Touching the ladder is not enough: he must be climbing this very ladder with his top above
    // its top. At an equal y he has not arrived yet.
    if (!end || !hero || hero->_m_nMovementState != Character::CLIMBING ||
        hero->_m_pLadderClimbingOn.Get() != end || hero->_m_v2dPos.y >= end->_m_v2dPos.y) {
        return;
    }
    // Told once: the ending that follows stops the game step.
    m_bTerminalRoomEndReached = true;
    GameStateManager::Instance->OnReachTerminalRoomEnd();
}

void RoomManager::UpdateRestorePoints_() {
    // Ladders freed before the camera reached them are dropped from the front, or they would block
    // those queued behind them.
    while (!_m_vEntranceLaddersWithoutRestorePoints.empty() &&
           !_m_vEntranceLaddersWithoutRestorePoints.front()) {
        _m_vEntranceLaddersWithoutRestorePoints.erase(_m_vEntranceLaddersWithoutRestorePoints.begin());
    }
    if (_m_vEntranceLaddersWithoutRestorePoints.empty()) {
        return;
    }
    const LevelObject* ladder = _m_vEntranceLaddersWithoutRestorePoints.front().Get();
    // The point is made when the camera has risen to where it would stand for a hero at the
    // ladder's foot, so that the background's state belongs to that spot. At most one is made per
    // frame, stored under the ladder's ID for OnFreeEntranceLadder.
    const double target = ScrollingManager::GetUpperYToScrollToPlayerAtYPos(HeroTopAtFootOf(*ladder));
    if (ScrollingManager::Instance->GetCurrentUpperY() <= target) {
        _m_mEntranceLaddersToRestorePointIDs[ladder->_m_nID] =
            BackgroundManager::Instance->CreateRestorePoint();
        _m_vEntranceLaddersWithoutRestorePoints.erase(_m_vEntranceLaddersWithoutRestorePoints.begin());
    }
}

void RoomManager::OnReachNewExitLadder_(LevelObject& ladder) {
    // The one before is kept so that a restart from the corridor can undo this exit.
    _m_pPrevLastExitLadderPassed = _m_pLastExitLadderPassed;
    _m_pLastExitLadderPassed = ladder.GetHandle();
    // Comes while _m_pCurrentRoom and its clock still belong to the room just finished. Both
    // change at the next entrance ladder.
    AwardAndShowMedalAndPointsForCurrentRoom_();
    _m_bInCorridor = true;
    ScrollingManager& camera = *ScrollingManager::Instance;
    const Player* hero = Hero();
    // The hero lags when the camera is above his own scroll position by more than the allowance.
    // With a position of -1000 and an allowance of 100, a camera at -1150 is too far ahead and one
    // at -1050 is not.
    const bool lagging = hero && camera.GetCurrentUpperY() <
                                     ScrollingManager::GetUpperYToScrollToPlayerAtYPos(hero->_m_v2dPos.y) -
                                         _m_dMaxBelowManualScrollToContinueScrollingInCorridor;
    camera._m_dAutoScrollRate = lagging ? kLaggingCorridorScrollRate : _m_dCorridorScrollRate;
    // Corridor speeds last until the next entrance ladder, or a restart, sets the area's speeds
    // again.
    SetPlayerSpeeds_(_m_dCorridorPlayerSpeedMultiplier);
}

void RoomManager::AwardAndShowMedalAndPointsForCurrentRoom_() {
    GameStateManager* game = GameStateManager::Instance;
    if (!game || !_m_pCurrentRoom || !_m_pCurrentRoom->_m_pRoomTemplate) {
        return;
    }
    // Points are added in every mode, but the medal is stored for the room only in a normal game
    // outside test mode.
    const int mode = game->GetCurrentGameMode();
    GameStateManager::MedalKind medal =
        GameStateManager::MedalForRoomTime(*_m_pCurrentRoom->_m_pRoomTemplate, _m_dTimeInCurrentRoom);
    bool secretBeaten = false;
    if (mode == GameStateManager::SECRET_ROOM_GAME) {
        // A trial shows gold whatever the time, and pays less once beaten.
        secretBeaten = game->GetAreaSecretLockStatus(_m_nCurrentArea) == GameStateManager::SECRET_BEATEN;
        medal = GameStateManager::GOLD;
    }
    const int64_t points =
        GameStateManager::PointsForCompletedRoom(mode, _m_nCurrentArea, medal, secretBeaten);
    game->AddGamePoints(points);
    if (mode == GameStateManager::NORMAL_GAME && !_m_bRoomTestMode) {
        game->AwardMedalForRoom(medal, _m_pCurrentRoom);
    }
    if (InGameInterfaceHandler* screen = InGameScreen()) {
        screen->ShowNewMedalAndPoints(medal, points);
    }
}

void RoomManager::ProcessObjectsReachedOutOfCurrentRoom_() {
    std::vector<LevelObjectHandle> reached;
    // The list is emptied by the swap before it is walked, so objects reported during the handling
    // wait for the next frame and cannot disturb the loop.
    reached.swap(m_vObjectsReachedOutOfCurrentRoom);
    for (const LevelObjectHandle& handle : reached) {
        // An object freed since it was reached reads as nothing.
        if (LevelObject* object = handle.Get()) {
            OnStepOntoHigherObject_(*object);
        }
    }
}

// Handles a hero who gets ahead without the ladders, by reaching something that belongs to a
// higher room or corridor. It catches up on the exit and entrance he skipped.
void RoomManager::OnStepOntoHigherObject_(LevelObject& object) {
    if (!_m_pCurrentRoom || !object._m_pContainingObject) {
        return;
    }
    Room* room = RoomOf(object);
    Corridor* corridor = object._m_pObjectAssociationType == LevelObject::CORRIDOR
                             ? static_cast<Corridor*>(object._m_pContainingObject)
                             : nullptr;
    if (!room && !corridor) {
        return;
    }
    // Objects of the current room and of lower rooms and corridors do not count.
    const double bottom = room ? room->GetRoomBottom() : corridor->GetCorridorBottom();
    // The 1 leaves a margin for equal heights. In a room with its bottom at -500, an object of
    // that same room gives -500 > -501 and is ignored, while a corridor with its bottom at -900
    // counts as higher.
    if (bottom > _m_pCurrentRoom->GetRoomBottom() - 1) {
        return;
    }
    // The exit is handled before the entrance: it awards the medal for the current room from the
    // current time, and the entrance replaces both. An exit he did climb is not counted again.
    if (LevelObject* exit = _m_pCurrentRoom->GetExitLadder();
        exit && exit->GetHandle() != _m_pLastExitLadderPassed) {
        OnReachNewExitLadder_(*exit);
    }
    // In a corridor the room below it becomes current, which matters when he got past more than
    // one room at once. For a room, entering goes through its entrance ladder; without one the
    // current room stays.
    if (corridor) {
        if (corridor->_m_pBelowRoom) {
            _m_pCurrentRoom = corridor->_m_pBelowRoom;
        }
    } else if (LevelObject* entrance = room->GetEntranceLadder()) {
        OnReachNewEntranceLadder_(*entrance);
    }
}

// Makes the ladder's room the current one. A ladder outside any room is ignored.
void RoomManager::OnReachNewEntranceLadder_(LevelObject& ladder) {
    Room* room = RoomOf(ladder);
    if (!room) {
        return;
    }
    if (_m_pCurrentRoom) {
        // The old room is disabled before the new one is enabled. When both are the same room, the
        // order leaves it enabled.
        _m_pCurrentRoom->SetRoomEnabled(false, _m_dRoomTransitionTime);
    }
    _m_pCurrentRoom = room;
    room->SetRoomEnabled(true, _m_dRoomTransitionTime);
    ScrollingManager::Instance->_m_dAutoScrollRate = room->_m_pRoomTemplate->_m_dScrollSpeed;
    InGameInterfaceHandler* screen = InGameScreen();
    // Compared before _m_nCurrentArea changes. A new area shows its intro, and the room's name and
    // medals appear only when there is none.
    if (AreaOf(*room) != _m_nCurrentArea) {
        OnReachNewArea_(AreaOf(*room));
    } else if (screen) {
        screen->ShowRoomNameAndEarnedMedals(room);
    }
    _m_dTimeInCurrentRoom = 0;
    _m_bInCorridor = false;
    // From here on this ladder is where a restart puts the hero and what the freeing line is
    // measured from. The direction is kept with it for rooms whose entrance direction is
    // DONT_KNOW.
    _m_pLastEntranceLadderPassed = ladder.GetHandle();
    if (const Player* hero = Hero()) {
        _m_dDirectionCoefficientWhenLastEntranceLadderPassed = hero->_m_dMovementDirectionCoefficient;
    }
    if (screen) {
        screen->SetMedalTimeGUIElements();
    }
    // Needed even within one area, because the corridor's speeds are still in force.
    SetAreaPlayerSpeeds_(AreaOf(*room));
    if (room == _m_pTerminalRoom) {
        _m_bInTerminalRoom = true;
    }
}

void RoomManager::OnReachNewArea_(int area) {
    _m_nCurrentArea = area;
    if (InGameInterfaceHandler* screen = InGameScreen()) {
        screen->PopupAreaIntro(area);
    }
    SetAreaPlayerSpeeds_(area);
    // The bedroom is loaded without setting a scroll rate, so it is set here. For other areas the
    // caller has set the rate from the room's template already.
    if (area == START_ROOM && _m_pStartRoomTemplate) {
        ScrollingManager::Instance->_m_dAutoScrollRate = _m_pStartRoomTemplate->_m_dScrollSpeed;
    }
    if (MusicManager::Instance) {
        MusicManager::Instance->OnEnterArea(area);
    }
}

void RoomManager::SetAreaPlayerSpeeds_(int area) {
    const bool inTrial = GameStateManager::Instance && GameStateManager::Instance->GetCurrentGameMode() ==
                                                           GameStateManager::SECRET_ROOM_GAME;
    // Areas up to VERTICAL_DRAGGING have their own speed factor. A trial in one of them runs at
    // the normal factor of 1.
    SetPlayerSpeeds_(area <= VERTICAL_DRAGGING && !inTrial ? kEarlyAreasPlayerSpeedMultiplier : 1);
}

void RoomManager::SetPlayerSpeeds_(double factor) {
    Player* hero = Hero();
    if (!hero) {
        return;
    }
    // Each value is computed from its default and not from the hero's present value, so repeated
    // calls do not add up: a factor of 1.5 followed by 1 gives exactly the default. Gravity and
    // climbing scale along with walking.
    hero->_m_dNormalForwardVelocity = Character::_m_dDefaultWalkingSpeed * factor;
    hero->_m_dForwardVelocity = Character::_m_dDefaultWalkingSpeed * factor;
    hero->_m_dGravityAcceleration = Character::_m_dDefaultGravityAcceleration * factor;
    hero->_m_dClimbingSpeed = Character::_m_dDefaultClimbingSpeed * factor;
}

void RoomManager::ResetCurrentRoomObjectsAndInterface() {
    ++m_nRoomResets;
    if (_m_pCurrentRoom) {
        _m_pCurrentRoom->ResetRoom();
    }
    _m_dTimeInCurrentRoom = 0;
    InGameInterfaceHandler* screen = InGameScreen();
    // The room's name is left out while an area intro is up, so the two do not show together.
    if (screen && !screen->IsAreaIntroUp()) {
        screen->ShowRoomNameAndEarnedMedals(_m_pCurrentRoom);
    }
}

// Puts the hero at the last entrance ladder passed or, without one, at a fixed start over the
// floor. Used for a first room and for restarts.
void RoomManager::MovePlayerToCurrentRoomEntrance() {
    ++m_nPlayerPlacements;
    Player* hero = Hero();
    if (!_m_pCurrentRoom || !hero) {
        return;
    }
    // A restart from the corridor takes back the exit: with the previous exit ladder restored,
    // climbing this one again counts as new. The scroll rate and speeds return to the room's, as
    // the corridor had replaced them.
    if (_m_bInCorridor) {
        _m_bInCorridor = false;
        _m_pLastExitLadderPassed = _m_pPrevLastExitLadderPassed;
        _m_pPrevLastExitLadderPassed = {};
        ScrollingManager::Instance->_m_dAutoScrollRate = _m_pCurrentRoom->_m_pRoomTemplate->_m_dScrollSpeed;
        SetAreaPlayerSpeeds_(AreaOf(*_m_pCurrentRoom));
    }
    const RoomTemplate& roomTemplate = *_m_pCurrentRoom->_m_pRoomTemplate;
    LevelObject* ladder = _m_pLastEntranceLadderPassed.Get();
    if (!ladder) {
        Vec2D pos{_m_v2dPlayerStartRoomPosX, _m_v2dPlayerStartRoomPosY};
        double direction = 1;
        const int area = roomTemplate._m_nArea;
        // The range test keeps the index inside the table. A trial room of an area outside it
        // falls to the next case.
        if (roomTemplate._m_nDifficulty == RoomTemplate::SECRET && area >= HORIZONTAL_DRAGGING &&
            area <= m_nMaxAvailableArea) {
            const TrialStart& start = kTrialStarts[area - HORIZONTAL_DRAGGING];
            pos = Vec2D{start.x, _m_pCurrentRoom->GetRoomBottom() - 64 + start.y};
            direction = start.direction;
        } else if (area != START_ROOM) {
            // A room without its way in: the hero starts where he would in the bedroom, over its floor.
            pos = Vec2D{_m_v2dPlayerStartRoomPosX, _m_pCurrentRoom->GetRoomBottom() - 96};
        }
        hero->SetPos(pos);
        hero->_m_dMovementDirectionCoefficient = direction;
        // He starts at rest and falling, so he lands on whatever floor is below the start point
        // instead of having to stand exactly on it.
        hero->_m_dForwardVelocity = 0;
        hero->_m_dDownwardVelocity = 0;
        hero->SetAnimationToMoveState(Character::WALKING);
        hero->BeginFalling();
        hero->SetSpriteFacing();
        return;
    }
    const Rect rungs = ladder->GetInteractionBoundingRect();
    // His left edge goes to the ladder's left edge and his feet to its foot.
    hero->SetPos({rungs.v2dUpperLeft.x, HeroTopAtFootOf(*ladder)});
    hero->_m_nMovementState = Character::CLIMBING;
    hero->_m_pLadderClimbingOn = ladder->GetHandle();
    hero->_m_dForwardVelocity = 0;
    hero->_m_dDownwardVelocity = 0;
    hero->SetAnimationToMoveState(Character::CLIMBING);
    const Room* ladderRoom = RoomOf(*ladder);
    // He gets the direction in which the room is entered: LEFT gives -1 and RIGHT gives 1.
    // DONT_KNOW takes the way he faced when he last passed an entrance ladder. The sprite is
    // turned after this, since it depends on the result.
    const int entranceDirection =
        ladderRoom ? ladderRoom->_m_pRoomTemplate->_m_nEntranceDirection : RoomTemplate::RIGHT;
    hero->_m_dMovementDirectionCoefficient = entranceDirection == RoomTemplate::DONT_KNOW
                                                 ? _m_dDirectionCoefficientWhenLastEntranceLadderPassed
                                             : entranceDirection == RoomTemplate::LEFT ? -1
                                                                                       : 1;
    hero->SetSpriteFacing();
}

// Loads an area's trial as a single room without corridors or fillers. Nothing has changed when it
// returns false. It does not place the hero, so the caller has to.
bool RoomManager::LoadSecretRoom(int area) {
    RoomTemplate* roomTemplate = GetSecretRoomTemplate(area);
    if (!roomTemplate) {
        return false;
    }
    ScrollingManager& camera = *ScrollingManager::Instance;
    const double keptUpperY = camera.GetCurrentUpperY();
    // Built out of sight, so that nothing of it counts as scrolled in before it stands.
    camera.SetCurrentUpperY(9999);
    // Picks the background that belongs to the area's height. The room itself is built at
    // kFirstRoomBottom whatever the area.
    const double middle = GetAreaStartHeight(area) - GameStateManager::kBackgroundStartBelowArea -
                          roomTemplate->_m_dHeight / 2 + ScreenMetrics::FullContentResolution.y / 2;
    const int backgroundKind = BackgroundManager::Instance->GetBackgroundAreaAtFullContentUpperY(middle);
    std::unique_ptr<Room> room = roomTemplate->Load(kFirstRoomBottom, backgroundKind, true);
    _m_pCurrentRoom = room.get();
    m_pKeptCurrentRoom.reset();
    if (room->_m_pEntranceLadder) {
        _m_pLastEntranceLadderPassed = room->_m_pEntranceLadder;
        _m_vEntranceLaddersWithoutRestorePoints.push_back(room->_m_pEntranceLadder);
    }
    _m_vCurrentlyLoadedRooms.push_back(std::move(room));
    _m_bFirstRoomLoaded = true;
    _m_bInCorridor = false;
    _m_pCurrentRoom->SetRoomEnabled(true);
    camera._m_dAutoScrollRate = roomTemplate->_m_dScrollSpeed;
    // Set directly and not through OnReachNewArea_, so no area intro pops up and the music is not
    // switched from here.
    _m_nCurrentArea = area;
    SetPlayerSpeeds_(1);
    // Must run while the camera is still away from the room. The camera goes back to its old place
    // right after.
    LevelObjectManager::Instance->InitObjectsScrollInStatus();
    camera.SetCurrentUpperY(keptUpperY);
    // The only room is also the last one, so UpdateTerminalRoomEnd_ watches its exit ladder from
    // the start.
    _m_pTerminalRoom = _m_pCurrentRoom;
    _m_bInTerminalRoom = true;
    return true;
}

// ---- what the hero reaches --------------------------------------------------------------------------

void RoomManager::OnWalkOrClimbOnOutOfCurrentRoomAndCorridorObject(LevelObject& object) {
    // Only notes the object. Changing rooms enables and disables objects, which is left to the
    // next Update and not done in the middle of the caller's work.
    m_vObjectsReachedOutOfCurrentRoom.push_back(object.GetHandle());
}

void RoomManager::OnHeroReachedObject(LevelObject& object) {
    // The hero belongs to the current room or, after its exit, to the corridor above it. Objects
    // of any other holder are passed on, lower ones too, which OnStepOntoHigherObject_ sorts out.
    // Both pointers are cast to the common base so that they can be compared.
    const LevelObjectHolder* expected =
        _m_bInCorridor ? static_cast<const LevelObjectHolder*>(
                             _m_pCurrentRoom ? _m_pCurrentRoom->_m_pAboveCorridor : nullptr)
                       : static_cast<const LevelObjectHolder*>(_m_pCurrentRoom);
    if (object._m_pContainingObject != nullptr && object._m_pContainingObject != expected) {
        OnWalkOrClimbOnOutOfCurrentRoomAndCorridorObject(object);
    }
}

void RoomManager::OnFreeEntranceLadder(LevelObject& ladder) {
    // A ladder the camera never reached has no entry, and then nothing happens. The entry is
    // erased even without a BackgroundManager, so no ID outlives its ladder.
    const auto found = _m_mEntranceLaddersToRestorePointIDs.find(ladder._m_nID);
    if (found != _m_mEntranceLaddersToRestorePointIDs.end()) {
        if (BackgroundManager::Instance) {
            BackgroundManager::Instance->FreeRestorePoint(found->second);
        }
        _m_mEntranceLaddersToRestorePointIDs.erase(found);
    }
}

// Nothing before the first ladder is passed, and again once that ladder has been freed.
LevelObject* RoomManager::GetLastEntranceLadderPassed() const {
    return _m_pLastEntranceLadderPassed.Get();
}

// ---- the test room ----------------------------------------------------------------------------------

void RoomManager::LoadTestRoom() {
    if (!DEBUG) {
        return;
    }
    const std::optional<std::string> path = plat::Platform::Get().ResourcePath(kTestRoomFile);
    // A missing file gives empty contents, and the current state then stays as it is.
    const plat::FileContents file = path ? plat::Platform::ReadFile(*path) : plat::FileContents{};
    if (file.status == plat::ReadStatus::OK) {
        LoadTestRoomFromBytes(file.bytes, kTestRoomFile);
    }
}

bool RoomManager::LoadTestRoomFromBytes(std::string_view bytes, const std::string& fileName) {
    // Reading comes before any change, so a file that cannot be used leaves the running room
    // untouched.
    RoomsFile::Contents contents = RoomsFile::Read(bytes, fileName, RoomsFile::TEST_ROOM_FILE);
    if (!contents.error.empty() || contents.templates.empty()) {
        std::fprintf(stderr, "%s\n", contents.error.c_str());
        return false;
    }
    // Reset keeps everything while test mode is on, so the mode goes off first and comes back on
    // when the new room stands.
    _m_bRoomTestMode = false;
    Reset();
    // Kept for the whole run: a room of an earlier test game may still name its template.
    m_vTestRoomTemplates.push_back(std::move(contents.templates.front()));
    RoomTemplate& roomTemplate = *m_vTestRoomTemplates.back();
    ScrollingManager& camera = *ScrollingManager::Instance;
    LevelObjectManager& objects = *LevelObjectManager::Instance;
    // As for a trial, the camera is moved out of the way while the room is built. Each branch
    // below gives it its real place before the scroll-in states are set.
    camera.SetCurrentUpperY(9999);
    std::unique_ptr<Room> room = roomTemplate.Load(kStartRoomBottom, BackgroundManager::HOUSE, true);
    Room& placed = *room;
    _m_pCurrentRoom = room.get();
    _m_vCurrentlyLoadedRooms.push_back(std::move(room));
    _m_bFirstRoomLoaded = true;

    // Only the column above the exit ladder stays open at the room's top.
    const double top = placed.GetRoomTop();
    const double exitX = placed._m_dExitLadderX;
    const double sectionWidth = Ladder::v2dSectionSize_.x;
    // With an exit ladder at x 128 and a section width of 32, one floor covers 0 to 128 and the
    // other 160 to the room's right edge. They are added to the room so that they are enabled and
    // freed with it.
    for (const auto& [from, to] :
         {std::pair{0.0, exitX}, std::pair{exitX + sectionWidth, Room::kRoomWidth}}) {
        const int id = objects.AddFloor({from, top}, LevelObject::NOT_DRAGGABLE, true, to - from, false,
                                        BackgroundManager::HOUSE);
        placed.AddLevelObject(*objects.GetLevelObject(id));
    }

    Player* hero = Hero();
    if (roomTemplate._m_nDifficulty == RoomTemplate::SECRET) {
        // Clamped so that the table is never read outside its entries, whatever area the file
        // gives.
        const int area =
            std::clamp(roomTemplate._m_nArea, int(HORIZONTAL_DRAGGING), int(m_nMaxAvailableArea));
        const TrialStart& start = kTrialStarts[area - HORIZONTAL_DRAGGING];
        // The same y at which the hero is then placed, so camera and hero agree from the first
        // frame.
        camera.SetCurrentUpperY(
            ScrollingManager::GetUpperYToScrollToPlayerAtYPos(placed.GetRoomBottom() + start.y - 64));
        MovePlayerToCurrentRoomEntrance();
    } else if (roomTemplate._m_nArea != START_ROOM && hero) {
        // Looks for the entrance ladder in a strip from y 472 to 476 across the whole width and
        // takes the first ladder found. Without one the hero stays where he was.
        LevelObjectQueryOptions options;
        options.nType = LevelObject::LADDER;
        options.bFirstOnly = true;
        const std::vector<LevelObject*> found =
            objects.GetLevelObjectsInRect(Rect::New(472, 476, 0, Room::kRoomWidth), options);
        if (!found.empty()) {
            LevelObject& ladder = *found.front();
            hero->SetPos(
                {ladder._m_v2dPos.x, kStartRoomBottom - hero->GetInteractionBoundingRect().GetHeight()});
            hero->_m_nMovementState = Character::CLIMBING;
            hero->_m_pLadderClimbingOn = ladder.GetHandle();
            hero->_m_dForwardVelocity = 0;
            hero->_m_dDownwardVelocity = 0;
            _m_pLastEntranceLadderPassed = ladder.GetHandle();
            _m_vEntranceLaddersWithoutRestorePoints.push_back(ladder.GetHandle());
            // LEFT turns him left, and DONT_KNOW does so on a draw of 1 out of 0 and 1. In the
            // remaining cases he keeps the direction he had.
            if (roomTemplate._m_nEntranceDirection == RoomTemplate::LEFT ||
                (roomTemplate._m_nEntranceDirection == RoomTemplate::DONT_KNOW &&
                 plat::Platform::Get().Rng().RandomInt(0, 1) == 1)) {
                hero->_m_dMovementDirectionCoefficient = -1;
            }
        }
        camera.ScrollToPlayer();
        camera.CancelSmoothScrollRequest();
    } else {
        camera.SetCurrentUpperY(0);
        MovePlayerToCurrentRoomEntrance();
    }
    if (hero) {
        // Read after he is placed, so that a restart in a room with an unknown entrance direction
        // faces him the same way.
        _m_dDirectionCoefficientWhenLastEntranceLadderPassed = hero->_m_dMovementDirectionCoefficient;
    }
    placed.SetRoomEnabled(true);
    camera._m_dAutoScrollRate = roomTemplate._m_dScrollSpeed;
    SetAreaPlayerSpeeds_(roomTemplate._m_nArea);
    _m_nCurrentArea = roomTemplate._m_nArea;
    objects.InitObjectsScrollInStatus();
    // Set last. From now on Update runs without a game being started and Reset keeps this room.
    _m_bRoomTestMode = true;
    return true;
}
