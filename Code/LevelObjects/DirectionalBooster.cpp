#include "Code/LevelObjects/DirectionalBooster.h"

#include "Code/LevelObjects/ObjectRecordReader.h"
#include "Code/Managers/LevelObjectManager.h"

DirectionalBooster::DirectionalBooster(const Vec2D& pos, bool loadVisuals, int flavor, double startDirection,
                                       bool limited, double lowerLimit, double upperLimit)
    : LevelObject(pos, NOT_DRAGGABLE),
      _m_nFlavor(flavor),
      _m_dDirection(startDirection),
      _m_bLimited(limited),
      _m_dLowerLimit(lowerLimit),
      _m_dUpperLimit(upperLimit) {
    _m_nType = DIRECTIONAL_BOOSTER;
    _m_bIsOverlappableByCharacters = true;
    _m_bHasNonBlockingCharacterInteraction = true;
    // Not draggable, yet the finger turns it.
    _m_bAlwaysRecievesDragging = true;
    SetRectsFromSize_(v2dBlockSize);
    FinishConstruction_(NOT_DRAGGABLE, loadVisuals);
}

std::optional<int> DirectionalBooster::LoadObject_(ObjectRecordReader& reader, const Vec2D& pos,
                                                   bool loadVisuals) {
    const auto flavor = static_cast<int>(reader.ReadNumber());
    const double direction = reader.ReadNumber();
    const bool limited = reader.ReadFlag();
    double lower = 0;
    double upper = 0;
    if (limited) {
        lower = reader.ReadNumber();
        upper = reader.ReadNumber();
    }
    if (reader.Failed()) {
        return std::nullopt;
    }
    return LevelObjectManager::Instance->AddDirectionalBooster(pos, loadVisuals, flavor, direction, limited,
                                                               lower, upper);
}

void DirectionalBooster::SkipObject_(ObjectRecordReader& reader) {
    reader.SkipFields(2);
    if (reader.ReadFlag()) {
        reader.SkipFields(2);
    }
}
