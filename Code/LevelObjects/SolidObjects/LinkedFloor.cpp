#include "Code/LevelObjects/SolidObjects/LinkedFloor.h"

#include "Code/LevelObjects/ObjectRecordReader.h"
#include "Code/Managers/LevelObjectManager.h"
#include "Code/Math/GeneralMath.h"

LinkedFloor::LinkedFloor(const Vec2D& pos, Draggability draggability, bool loadVisuals, double length,
                         bool inverseLinked, LinkedFloorOrientation orientation, bool linkDragAfterScrollOff)
    : SolidObject(pos, draggability, false),
      _m_dLength(GeneralMath::RoundToNearest(length, kLengthStep)),
      _m_bInverseLinked(inverseLinked),
      _m_nOrientation(orientation),
      _m_bLinkDragAfterScrollOff(linkDragAfterScrollOff) {
    _m_nType = LINKED_FLOOR;
    SetRectsFromSize_(orientation == VERTICAL_ORIENTATION ? Vec2D{kThickness, _m_dLength}
                                                          : Vec2D{_m_dLength, kThickness});
    FinishConstruction_(draggability, loadVisuals);
}

std::optional<int> LinkedFloor::LoadObject_(ObjectRecordReader& reader, const Vec2D& pos, bool loadVisuals) {
    const double baseLength = reader.ReadNumber();
    const double extraRange = reader.ReadNumber();
    const int alignment = static_cast<int>(reader.ReadNumber());
    const bool inverse = reader.ReadFlag();
    const auto orientation = static_cast<LinkedFloorOrientation>(reader.ReadNumber());
    const bool linkAfterScrollOff = reader.ReadFlag();
    if (reader.Failed()) {
        return std::nullopt;
    }
    // The random extra runs along x whatever the orientation.
    const RandomExtraLength extra = GetRandomExtraLength(baseLength, extraRange, alignment);
    return LevelObjectManager::Instance->AddLinkedFloor(pos + Vec2D{extra.dOffset, 0}, NOT_DRAGGABLE,
                                                        loadVisuals, extra.dLength, inverse, orientation,
                                                        linkAfterScrollOff);
}

void LinkedFloor::SkipObject_(ObjectRecordReader& reader) {
    reader.SkipFields(6);
}
