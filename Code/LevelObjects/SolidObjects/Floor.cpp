/*
 * Builds a floor from a level record or from given values and names the images of its sections.
 * LoadObject_ reads the record, lets GetRandomExtraLength settle the length and offset and hands
 * over to the manager's AddFloor. The constructor fixes the length and rects; when the visuals are
 * loaded, SectionedBar asks GetBarSectionImages_ for the images, which come from
 * SectionSprites::LayOut with this floor's naming rule.
 */
#include "Code/LevelObjects/SolidObjects/Floor.h"

#include "Code/LevelObjects/ObjectRecordReader.h"
#include "Code/Managers/BackgroundManager.h"
#include "Code/Managers/LevelObjectManager.h"
#include "Code/Math/GeneralMath.h"

Floor::Floor(const Vec2D& pos, Draggability draggability, bool loadVisuals, double length, bool isHalfHeight,
             int backgroundKind)
    : SectionedBar(pos, draggability),
      _m_dLength(GeneralMath::RoundToNearest(length, dLengthIncrement_)),
      _m_bIsHalfHeight(isHalfHeight),
      _m_nBackgroundArea(backgroundKind) {
    _m_nType = FLOOR;
    // Uses the rounded length, so the rects and the drawn sections agree: 40 becomes 48, one full
    // section and an end piece.
    SetBarExtent_(_m_dLength, _m_bIsHalfHeight ? v2dHalfHeightSectionSize_.y : v2dSectionSize_.y);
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
    // Must match the number of fields LoadObject_ reads, or whatever is read next would start at
    // the wrong field.
    reader.SkipFields(4);
}

std::vector<SectionImage> Floor::GetSectionImages(double length, bool isHalfHeight, int backgroundKind,
                                                  const RandomWholeNumber& drawVariant) {
    const auto sectionName = [&](int /*section*/) -> std::string {
        if (isHalfHeight) {
            return "Floor_Small";
        }
        // Downtown and half-height floors make no draw. Elsewhere each full section draws 1, 2 or
        // 3, so the look can differ from one load of the visuals to the next.
        const int variant = backgroundKind == BackgroundManager::DOWNTOWN ? 1 : drawVariant(1, 3);
        return "Floor_" + std::to_string(variant);
    };
    return SectionSprites::LayOut(length, kBarAxis, GetBackgroundAreaTexturePrefix(backgroundKind),
                                  sectionName, isHalfHeight ? "Floor_Small_Half" : "Floor_Half");
}

std::vector<SectionImage> Floor::GetBarSectionImages_() const {
    return GetSectionImages(_m_dLength, _m_bIsHalfHeight, _m_nBackgroundArea, DrawRandomWholeNumber);
}
