#pragma once
// One loaded instance of a room template, and the corridors between rooms. Both hold level objects:
// they outlive every object they take, so an object may keep a plain pointer to its holder.

#include <vector>

#include "Code/LevelLoading/RoomTemplate.h"
#include "Code/LevelObjects/LevelObject.h"
#include "Code/LevelObjects/LevelObjectHandle.h"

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

protected:
    explicit LevelObjectHolder(LevelObject::ObjectAssociationType associationType)
        : m_nAssociationType(associationType) {}

private:
    LevelObject::ObjectAssociationType m_nAssociationType;
    std::vector<LevelObjectHandle> m_vLevelObjects;
};

class Room : public LevelObjectHolder {
public:
    explicit Room(RoomTemplate* roomTemplate, double roomBottom = 0)
        : LevelObjectHolder(LevelObject::ROOM), _m_pRoomTemplate(roomTemplate), m_dRoomBottom(roomBottom) {}

    // World y of the room's bottom edge; its objects lie above it.
    double GetRoomBottom() const { return m_dRoomBottom; }

    RoomTemplate* _m_pRoomTemplate;
    Corridor* _m_pAboveCorridor = nullptr;  // nothing until a corridor is joined above

private:
    double m_dRoomBottom;
};
