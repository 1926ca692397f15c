#pragma once
// The fixed floors, walls and ladders generated between one room's exit ladder and the entrance
// ladder of the room above. A corridor lists its objects (the manager owns them by ID), stands with
// its bottom on the lower room's top and follows that room: enabled with it, freed with it.

#include "Code/LevelLoading/Room.h"

class Corridor : public LevelObjectHolder {
public:
    static constexpr double kMaxHeight = 192;  // content units: the tallest layout a builder makes

    explicit Corridor(double bottomY = 0) : LevelObjectHolder(LevelObject::CORRIDOR), _m_dYOffset(bottomY) {}
    ~Corridor() override;

    // Takes the registered object with that ID as one of the corridor's.
    void AddLevelObjectID(int id);
    double GetCorridorTop() const { return _m_dYOffset - _m_dHeight; }
    double GetCorridorBottom() const { return _m_dYOffset; }
    // Moves every object by the distance along y, each keeping its new place as its reset place.
    void TranslateY(double distance);
    // Frees every object, on screen or not; a corridor's objects are never kept for the screen's sake.
    void FreeLevelObjects();
    void SetCorridorEnabled(bool enabled, double fadeTime = 0, bool setAtStart = true);

    double _m_dYOffset;     // bottom y: the top of the room below
    double _m_dHeight = 0;  // set by the builder, 0 to kMaxHeight
    bool _m_bEnabled = false;
    Room* _m_pBelowRoom = nullptr;  // set when the corridor is joined to the room below
};
