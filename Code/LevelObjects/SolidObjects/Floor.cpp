#include "Code/LevelObjects/SolidObjects/Floor.h"

#include "Code/LevelObjects/ObjectRecordReader.h"
#include "Code/Managers/BackgroundManager.h"
#include "Code/Managers/LevelObjectManager.h"
#include "Code/Math/GeneralMath.h"
#include "Code/Platform/Platform.h"

Floor::Floor(const Vec2D& pos, Draggability draggability, bool loadVisuals, double length, bool isHalfHeight,
             int backgroundKind)
    : SolidObject(pos, draggability, false),
      _m_dLength(GeneralMath::RoundToNearest(length, _dLengthIncrement)),
      _m_bIsHalfHeight(isHalfHeight),
      _m_nBackgroundArea(backgroundKind) {
    _m_nType = FLOOR;
    FinishConstruction_(draggability, loadVisuals);
}

std::optional<int> Floor::LoadObject_(ObjectRecordReader& reader, const Vec2D& pos, bool loadVisuals,
                                      int backgroundKind) {
    const double length = reader.ReadNumber();
    const double extraRange = reader.ReadNumber();
    const int alignment = int(reader.ReadNumber());
    const bool isHalfHeight = reader.ReadFlag();
    if (!reader.Failed() && (length < 0 || extraRange < 0)) {
        // A negative extent would make a floor that ends left of where it starts.
        reader.Fail("floor record with a negative length or extra range");
    }
    if (reader.Failed()) {
        return std::nullopt;
    }
    const RandomExtraLength extent = GetRandomExtraLength(length, extraRange, alignment);
    return LevelObjectManager::Instance->AddFloor(pos + Vec2D(extent.dOffset, 0), NOT_DRAGGABLE, loadVisuals,
                                                  extent.dLength, isHalfHeight, backgroundKind);
}

void Floor::SkipObject_(ObjectRecordReader& reader) {
    reader.SkipFields(4);
}

std::vector<SectionImage> Floor::GetSectionImages(double length, bool isHalfHeight, int backgroundKind,
                                                  const RandomWholeNumber& drawVariant) {
    const auto sectionName = [&](int /*section*/) -> std::string {
        if (isHalfHeight) {
            return "Floor_Small";
        }
        const int variant = backgroundKind == BackgroundManager::DOWNTOWN ? 1 : drawVariant(1, 3);
        return "Floor_" + std::to_string(variant);
    };
    return SectionSprites::LayOut(length, false, GetBackgroundAreaTexturePrefix(backgroundKind), sectionName,
                                  isHalfHeight ? "Floor_Small_Half" : "Floor_Half");
}

void Floor::LoadVisuals() {
    plat::Random& rng = plat::Platform::Get().Rng();
    m_Sections.Load(GetSectionImages(_m_dLength, _m_bIsHalfHeight, _m_nBackgroundArea,
                                     [&rng](int lo, int hi) { return rng.RandomInt(lo, hi); }),
                    _m_v2dPos);
    SolidObject::LoadVisuals();
}

void Floor::SetVisualsToPosition() {
    if (!_m_bMovedThisFrame || !_m_bVisualsLoaded) {
        return;
    }
    SolidObject::SetVisualsToPosition();
    m_Sections.SetToPosition(_m_v2dPos);
}

void Floor::RefreshBoundingRects() {
    const Vec2D size{_m_dLength, _m_bIsHalfHeight ? _v2dHalfHeightSectionSize.y : _v2dSectionSize.y};
    _m_VisualBoundingRect = Rect::New2Points(_m_v2dPos, _m_v2dPos + size);
    _m_InteractionBoundingRect = _m_VisualBoundingRect;
}

void Floor::Free() {
    if (_m_bVisualsLoaded) {
        m_Sections.Free();
    }
    SolidObject::Free();
}
