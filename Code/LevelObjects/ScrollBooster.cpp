#include "Code/LevelObjects/ScrollBooster.h"

#include "Code/LevelObjects/ObjectRecordReader.h"
#include "Code/Managers/LevelObjectManager.h"

ScrollBooster::ScrollBooster(const Vec2D& pos, double scrollToHeight)
    : LevelObject(pos, NOT_DRAGGABLE), _m_dScrollToHeight(scrollToHeight) {
    _m_nType = SCROLL_BOOSTER;
    _m_bIsOverlappableByNonCharacters = true;
    _m_bIsOverlappableByCharacters = true;
    _m_bHasNonBlockingCharacterInteraction = true;
    SetRectsFromSize_(v2dScrollBoosterSize_);
    FinishConstruction_(NOT_DRAGGABLE, false);
}

void ScrollBooster::Reset() {
    LevelObject::Reset();
    _m_bActivated = false;
}

std::optional<int> ScrollBooster::LoadObject_(ObjectRecordReader& reader, const Vec2D& pos,
                                              bool /*loadVisuals*/) {
    const double height = reader.ReadNumber();
    if (reader.Failed()) {
        return std::nullopt;
    }
    return LevelObjectManager::Instance->AddScrollBooster(pos, height);
}

void ScrollBooster::SkipObject_(ObjectRecordReader& reader) {
    reader.SkipFields(1);
}
