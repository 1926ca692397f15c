#pragma once
// One loaded instance of a room template, and the corridors between rooms. Both hold level objects
// by handle: an object freed elsewhere drops out of its holder's lists by itself, and an object keeps
// a plain pointer to its holder, which outlives every object it holds or forgets them first.

#include <utility>
#include <vector>

#include "Code/LevelLoading/RoomTemplate.h"
#include "Code/LevelObjects/LevelObject.h"
#include "Code/LevelObjects/LevelObjectHandle.h"
#include "Code/Math/Rect.h"
#include "Code/Math/Vec2D.h"

class Corridor;  // Code/LevelLoading/Corridor.h

// What rooms and corridors share as holders of level objects.
class LevelObjectHolder {
public:
    virtual ~LevelObjectHolder() = default;

    // Records this holder in the object and lists it, in the order taken.
    void TakeLevelObject(LevelObject& object);
    // The holder's objects still registered, in the order taken.
    std::vector<LevelObject*> GetLevelObjects() const;
    // A new list of the holder's objects of that kind, in the order taken.
    std::vector<LevelObject*> GetLevelObjectsOfType(LevelObject::LevelObjectType type) const;
    // Every object still listed lets go of this holder, and the list empties; nothing is freed.
    void ForgetLevelObjects();

protected:
    explicit LevelObjectHolder(LevelObject::ObjectAssociationType associationType)
        : m_nAssociationType(associationType) {}

    // Gives the object this holder's association and container without listing it.
    void Associate_(LevelObject& object) const;

    LevelObject::ObjectAssociationType m_nAssociationType;
    std::vector<LevelObjectHandle> _m_vLevelObjects;
};

class Room : public LevelObjectHolder {
public:
    static constexpr double _m_dTimeBetweenVisualLoads = 0.1;  // seconds of frame time
    static constexpr double kRoomWidth = 320;                  // the logical screen's width
    // Objects dragged this far past a side of the screen still count as in the room when it is left.
    static constexpr double kKeepBeyondSides = 64;
    static constexpr double kKeepMargin = 0.0001;
    static constexpr double kPenetrationProbeShrink = 0.0001;
    static constexpr double kSplitTolerance = 0.000001;

    // Each object with the position it had when the snapshot was taken.
    using PositionSnapshot = std::vector<std::pair<LevelObjectHandle, Vec2D>>;

    explicit Room(RoomTemplate* roomTemplate, double roomBottom = 0, bool visualsLoaded = true)
        : LevelObjectHolder(LevelObject::ROOM),
          _m_pRoomTemplate(roomTemplate),
          _m_dYOffset(roomBottom),
          _m_bAllVisualsLoaded(visualsLoaded) {}
    ~Room() override;

    // Takes the object; an entrance or exit ladder becomes the room's one, its x the ladder x.
    void AddLevelObject(LevelObject& object);
    // Loads the next object's visuals once 0.1 s of frame time has gathered; one object per call.
    void Update(double frameTime);
    bool AreVisualsLoaded() const { return _m_bAllVisualsLoaded; }
    void ForceLoadVisuals();

    double GetRoomTop() const;
    // World y of the room's bottom edge; its objects lie above it.
    double GetRoomBottom() const { return _m_dYOffset; }
    // The room across the screen's width; with the flag also the corridor above it.
    Rect GetRoomRect(bool includeAboveCorridor = false) const;
    // Moves every object, each keeping its new place as its reset place, and the room's bottom.
    void TranslateY(double distance);
    // Frees the objects whose movement group lies wholly off the full content area; the groups that
    // still show are kept and returned, each member once, and no longer belong to the room.
    std::vector<LevelObjectHandle> FreeLevelObjects();
    // Leaving the room fades out and destroys what was dragged out of it and its corridor.
    void SetRoomEnabled(bool enabled, double fadeTime = 0, bool setAtStart = true);
    // Back to how the room was loaded, movement groups included; the corridor above stays as it is.
    void ResetRoom();
    // Each portal that is not below the screen links to the nearest other such portal of its flavour.
    void RecalculatePortalConnections();
    // Lengthens each ladder marked to reach through the floor or ledge on its top by one section,
    // splitting that floor or ledge around the ladder's column.
    void CheckLadderFloorPenetration(int backgroundKind, bool loadVisualsNow);
    PositionSnapshot TakeRoomPositionSnapshot(bool includePlayer = false) const;
    static void RestoreRoomPositionSnapshot(const PositionSnapshot& snapshot);

    LevelObject* GetEntranceLadder() const { return _m_pEntranceLadder.Get(); }
    LevelObject* GetExitLadder() const { return _m_pExitLadder.Get(); }

    RoomTemplate* _m_pRoomTemplate;
    LevelObjectHandle _m_pEntranceLadder;
    LevelObjectHandle _m_pExitLadder;
    double _m_dEntranceLadderX = 0;
    double _m_dExitLadderX = 0;
    double _m_dYOffset;  // the bottom
    bool _m_bEnabled = false;
    Corridor* _m_pAboveCorridor = nullptr;  // nothing until a corridor is joined above
    bool _m_bAllVisualsLoaded;
    int _m_nNextVisualToLoad = 0;  // index into the object list
    double _m_dVisualsLoadTimer = 0;

private:
    // Replaces the ladder by one a section taller, in its place in the list; the new one carries
    // the old one's role as the room's entrance or exit ladder.
    void ExtendLadderUpward_(size_t index, int backgroundKind, bool loadVisualsNow);
    void SplitAroundLadder_(const LevelObject& ladder, LevelObject& floor, int backgroundKind,
                            bool loadVisualsNow);
};
