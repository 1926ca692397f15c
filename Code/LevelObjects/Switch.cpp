#include "Code/LevelObjects/Switch.h"

#include "Code/LevelObjects/ObjectRecordReader.h"
#include "Code/Managers/LevelObjectManager.h"

Switch::Switch(const Vec2D& pos, Draggability draggability, bool loadVisuals, SwitchFlavor flavor)
    : LevelObject(pos, draggability), _m_nFlavor(flavor) {
    _m_nType = SWITCH;
    _m_bIsOverlappableByNonCharacters = true;
    _m_bIsOverlappableByCharacters = true;
    _m_bHasNonBlockingCharacterInteraction = true;
    SetRectsFromSize_(v2dBlockSize);
    FinishConstruction_(draggability, loadVisuals);
}

std::optional<int> Switch::LoadObject_(ObjectRecordReader& reader, const Vec2D& pos, bool loadVisuals) {
    const auto flavor = static_cast<SwitchFlavor>(reader.ReadNumber());
    if (reader.Failed()) {
        return std::nullopt;
    }
    return LevelObjectManager::Instance->AddSwitch(pos, NOT_DRAGGABLE, loadVisuals, flavor);
}

void Switch::SkipObject_(ObjectRecordReader& reader) {
    reader.SkipFields(1);
}
