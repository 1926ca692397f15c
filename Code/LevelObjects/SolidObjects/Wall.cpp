/*
 * Turns level records into vertical bars and chooses the images that cover them. A record is read
 * and checked, then given a random extent, and only after that handed to the manager as a new
 * wall. The image layout is static and takes its theme, width and random source as arguments, so
 * it works without a wall; a built wall calls it with its own fields.
 */
#include "Code/LevelObjects/SolidObjects/Wall.h"

#include "Code/LevelObjects/ObjectRecordReader.h"
#include "Code/Managers/BackgroundManager.h"
#include "Code/Managers/LevelObjectManager.h"
#include "Code/Math/GeneralMath.h"

Wall::Wall(const Vec2D& pos, Draggability draggability, bool loadVisuals, double height, bool isHalfWidth,
           int backgroundKind)
    : SectionedBar(pos, draggability),
      _m_dHeight(GeneralMath::RoundToNearest(height, dHeightIncrement_)),
      _m_bIsHalfWidth(isHalfWidth),
      _m_nBackgroundArea(backgroundKind) {
    _m_nType = WALL;
    // Uses the rounded member, not the argument: a height of 40 is 2.5 steps of 16, so the bar
    // becomes 48 long.
    SetBarExtent_(_m_dHeight, _m_bIsHalfWidth ? v2dHalfWidthSectionSize_.x : v2dSectionSize_.x);
    FinishConstruction_(draggability, loadVisuals);
}

std::optional<int> Wall::LoadObject_(ObjectRecordReader& reader, const Vec2D& pos, bool loadVisuals,
                                     int backgroundKind) {
    const double height = reader.ReadNumber();
    const double extraRange = reader.ReadNumber();
    const int alignment = int(reader.ReadNumber());
    const bool isHalfWidth = reader.ReadFlag();
    if (!reader.Failed() && (height < 0 || extraRange < 0)) {
        // A negative extent would make a wall that ends above where it starts.
        reader.Fail("wall record with a negative height or extra range");
    }
    if (reader.Failed()) {
        return std::nullopt;
    }
    // The random extra can change both start and length, so the offset goes into y and the length
    // replaces the height.
    const RandomExtraLength extent = GetRandomExtraLength(height, extraRange, alignment);
    return LevelObjectManager::Instance->AddWall(pos + Vec2D(0, extent.dOffset), NOT_DRAGGABLE, loadVisuals,
                                                 extent.dLength, isHalfWidth, backgroundKind);
}

void Wall::SkipObject_(ObjectRecordReader& reader) {
    // Has to match the four reads in LoadObject_, or the next record would start at the wrong
    // field.
    reader.SkipFields(4);
}

std::vector<SectionImage> Wall::GetSectionImages(double height, bool isHalfWidth, int backgroundKind,
                                                 const RandomWholeNumber& drawVariant) {
    const auto sectionName = [&](int section) -> std::string {
        if (isHalfWidth) {
            return "Wall_Small";
        }
        int variant = 1;
        if (backgroundKind == BackgroundManager::CELESTIAL) {
            // The top section carries the crest of the celestial walls; the rest never repeat it.
            variant = section == 0 ? 1 : drawVariant(2, 3);
        } else if (backgroundKind != BackgroundManager::DOWNTOWN) {
            variant = drawVariant(1, 3);
        }
        return "Wall_" + std::to_string(variant);
    };
    // A height of 80 gives two sections of 32 and a closing half piece of 16.
    return SectionSprites::LayOut(height, kBarAxis, GetBackgroundAreaTexturePrefix(backgroundKind),
                                  sectionName, isHalfWidth ? "Wall_Small_Half" : "Wall_Half");
}

std::vector<SectionImage> Wall::GetBarSectionImages_() const {
    return GetSectionImages(_m_dHeight, _m_bIsHalfWidth, _m_nBackgroundArea, DrawRandomWholeNumber);
}
