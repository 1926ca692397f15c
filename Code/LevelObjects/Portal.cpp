#include "Code/LevelObjects/Portal.h"

#include "Code/LevelObjects/ObjectRecordReader.h"
#include "Code/Managers/LevelObjectManager.h"

Portal::Portal(const Vec2D& pos, Draggability draggability, bool loadVisuals, PortalFlavor flavor)
    : LevelObject(pos, draggability), _m_nFlavor(flavor) {
    _m_nType = PORTAL;
    _m_bIsOverlappableByCharacters = true;
    _m_bHasNonBlockingCharacterInteraction = true;
    SetRectsFromSize_(kSize);
    FinishConstruction_(draggability, loadVisuals);
}

std::optional<int> Portal::LoadObject_(ObjectRecordReader& reader, const Vec2D& pos, bool loadVisuals) {
    const auto flavor = static_cast<PortalFlavor>(reader.ReadNumber());
    if (reader.Failed()) {
        return std::nullopt;
    }
    return LevelObjectManager::Instance->AddPortal(pos, NOT_DRAGGABLE, loadVisuals, flavor);
}

void Portal::SkipObject_(ObjectRecordReader& reader) {
    reader.SkipFields(1);
}
