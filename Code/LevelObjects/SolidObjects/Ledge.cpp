/*
 * Builds a ledge from a level record or from given values. LoadObject_ reads and checks the
 * record, lets GetRandomExtraLength settle the length and offset and passes the result to the
 * manager's AddLedge. The constructor rounds the length before it sets the rects, and
 * GetSectionImages lays out the same length in sections, with no random choice of image.
 */
#include "Code/LevelObjects/SolidObjects/Ledge.h"

#include "Code/LevelObjects/ObjectRecordReader.h"
#include "Code/Managers/LevelObjectManager.h"
#include "Code/Math/GeneralMath.h"

Ledge::Ledge(const Vec2D& pos, Draggability draggability, bool loadVisuals, double length, int backgroundKind)
    : SectionedBar(pos, draggability),
      _m_dLength(GeneralMath::RoundToNearest(length, dLengthIncrement_)),
      _m_nBackgroundArea(backgroundKind) {
    _m_nType = LEDGE;
    SetBarExtent_(_m_dLength, v2dSectionSize_.y);
    FinishConstruction_(draggability, loadVisuals);
}

std::optional<int> Ledge::LoadObject_(ObjectRecordReader& reader, const Vec2D& pos, bool loadVisuals,
                                      int backgroundKind) {
    const double length = reader.ReadNumber();
    const double extraRange = reader.ReadNumber();
    const int alignment = int(reader.ReadNumber());
    if (!reader.Failed() && (length < 0 || extraRange < 0)) {
        // A negative extent would make a ledge that ends left of where it starts.
        reader.Fail("ledge record with a negative length or extra range");
    }
    // Covers both a failed read and the negative extent reported just above, before the values are
    // used.
    if (reader.Failed()) {
        return std::nullopt;
    }
    const RandomExtraLength extent = GetRandomExtraLength(length, extraRange, alignment);
    return LevelObjectManager::Instance->AddLedge(pos + Vec2D(extent.dOffset, 0), NOT_DRAGGABLE, loadVisuals,
                                                  extent.dLength, backgroundKind);
}

void Ledge::SkipObject_(ObjectRecordReader& reader) {
    // Stands for the length, extra range and alignment that LoadObject_ reads; the two must
    // consume the same number of fields.
    reader.SkipFields(3);
}

std::vector<SectionImage> Ledge::GetSectionImages(double length, int backgroundKind) {
    return SectionSprites::LayOut(
        length, kBarAxis, GetBackgroundAreaTexturePrefix(backgroundKind), [](int) { return "Ledge"; },
        "Ledge_Half");
}
