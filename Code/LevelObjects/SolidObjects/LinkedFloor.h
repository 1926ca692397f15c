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

    static std::optional<int> LoadObject_(ObjectRecordReader& reader, const Vec2D& pos, bool loadVisuals);
    static void SkipObject_(ObjectRecordReader& reader);

    double _m_dLength;
    bool _m_bInverseLinked;
    LinkedFloorOrientation _m_nOrientation;
    bool _m_bLinkDragAfterScrollOff;
};
