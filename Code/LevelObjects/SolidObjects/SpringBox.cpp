#include "Code/LevelObjects/SolidObjects/SpringBox.h"

#include "Code/LevelObjects/ObjectRecordReader.h"
#include "Code/Managers/LevelObjectManager.h"

SpringBox::SpringBox(const Vec2D& pos, Draggability draggability, bool loadVisuals, SpringFlavor flavor)
    : SolidObject(pos, draggability, false), _m_nFlavor(flavor) {
    _m_nType = SPRING_BOX;
    // Every spring box in reach takes a tap.
    _m_bReceivesTaps = true;
    _m_bAllowsMultiTap = true;
    SetRectsFromSize_(v2dBlockSize);
    FinishConstruction_(draggability, loadVisuals);
}

std::optional<int> SpringBox::LoadObject_(ObjectRecordReader& reader, const Vec2D& pos, bool loadVisuals) {
    const auto flavor = static_cast<SpringFlavor>(reader.ReadNumber());
    if (reader.Failed()) {
        return std::nullopt;
    }
    return LevelObjectManager::Instance->AddSpringBox(pos, NOT_DRAGGABLE, loadVisuals, flavor);
}

void SpringBox::SkipObject_(ObjectRecordReader& reader) {
    reader.SkipFields(1);
}
