#pragma once
// Moves one level object, and with it the object's whole movement group, on its own: along one axis
// at a fixed speed, either without limit or to and fro between two offsets from where it started. It
// turns at its limits, when something stops it and, moving sideways, at the edges of the screen. All
// of its movement goes through the group movement, so it pushes and carries characters as a drag does.

#include <memory>

class LevelObject;
class ObjectRecordReader;

class ObjectMover {
public:
    // Not the numbering of LevelObject::Draggability.
    enum ObjectMoverType : int {
        HORIZONTAL = 0,
        VERTICAL = 1,
    };

    // Record speeds are multiples of a character's walking speed.
    static constexpr double kRecordSpeedUnit = 45;
    // A turn moves back for the time the move before it used, so a mover boxed in by a tiny range
    // could turn without end; no honest step needs more moves than this.
    static constexpr int kMaxMovesPerUpdate = 32;

    // A mover at offset 0, facing right or down when startsPositive.
    ObjectMover(LevelObject* objectToMove, ObjectMoverType movementType, double speed, bool startsPositive,
                bool oscillates, double maxPosOffset, double maxNegOffset);

    // Reads one mover record, not yet attached to an object; nothing when a field is unreadable (the
    // reader is then failed).
    static std::unique_ptr<ObjectMover> Load(ObjectRecordReader& reader);
    static void Skip(ObjectRecordReader& reader);

    // One physics step of that many seconds.
    void Update(double time, bool prevMoveBlocked = false);
    void Reset();

    LevelObject* _m_pObjectToMove = nullptr;
    ObjectMoverType _m_nMovementType = HORIZONTAL;
    double _m_nMovementSpeed = 0;  // units per second, whatever the prefix says
    bool _m_bOscillates = false;
    double _m_dMaxPosOffset = 0;
    double _m_dMaxNegOffset = 0;  // a distance, towards the left or up
    double _m_dCurrentOffset = 0;
    double _m_dCurrentDirectionCoefficient = 1;
    double _m_dInitialDirectionCoefficient = 1;

private:
    struct Move {
        bool bTurnWanted = false;
        bool bBlocked = false;
        double dTimeUsed = 0;
    };
    // One straight move for up to `time` seconds in the current direction.
    Move MoveOnce_(double time);
};
