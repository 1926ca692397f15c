#pragma once
// A crystal floor linked to every other linked floor of its room: dragging one drags them all.

#include <optional>

#include "Code/LevelObjects/SolidObjects/SolidObject.h"

class LinkedFloor : public SolidObject {
public:
    enum LinkedFloorOrientation : int { HORIZONTAL_ORIENTATION = 1, VERTICAL_ORIENTATION = 2 };
    static constexpr double kThickness = 32;
    static constexpr double kLengthStep = 16;

    LinkedFloor(const Vec2D& pos, Draggability draggability, bool loadVisuals, double length,
                bool inverseLinked, LinkedFloorOrientation orientation, bool linkDragAfterScrollOff);

    // What dragging and pushing aside ask of a linked floor. Until linked floors drag together with
    // the others of their room, none is pushed aside or side-steps an obstacle.
    // TODO(linked floors): answer from the room's linked floors.
    bool CanBeMovedOnDraggabilityAxis(int /*draggability*/) const { return false; }
    bool CanBePushedOutOfWay(const Vec2D& /*movement*/) const { return false; }
    bool AvoidObstacleWhileStraightDragging(int /*direction*/, bool /*testOnly*/ = false) { return false; }

    static std::optional<int> LoadObject_(ObjectRecordReader& reader, const Vec2D& pos, bool loadVisuals);
    static void SkipObject_(ObjectRecordReader& reader);

    double _m_dLength;
    bool _m_bInverseLinked;
    LinkedFloorOrientation _m_nOrientation;
    bool _m_bLinkDragAfterScrollOff;
};
