/*
 * Cuts a bar's length into section images and owns the sprites made from them. LayOut is static
 * and only computes file names and offsets; Load turns such a list into an enabled and a disabled
 * sprite per section and registers both with the SpriteManager. The two sprite lists and
 * m_vOffsets share one index, which SetToPosition relies on, so they must grow and shrink
 * together. The destructor does not call Free, which is what takes the sprites out of their
 * layers.
 */
#include "Code/LevelObjects/SectionSprites.h"

#include "Code/Managers/SpriteManager.h"
#include "Code/Math/GeneralMath.h"
#include "Code/Renderables/RectSprite.h"

namespace {
std::string DisabledTwin(const std::string& name) {
    return name + "_Disabled";
}
}  // namespace

SectionSprites::SectionSprites() = default;
SectionSprites::~SectionSprites() = default;

std::vector<SectionImage> SectionSprites::LayOut(double length, BarAxis axis,
                                                 const std::string& texturePrefix,
                                                 const std::function<std::string(int section)>& sectionName,
                                                 const std::string& endPieceName) {
    std::vector<SectionImage> sections;
    // Counts in 16-unit halves, so an odd count means an end piece: a length of 80 gives 5 halves,
    // which become full sections at 0 and 32 and the end piece at 64. A length that rounds to no
    // halves gives an empty list.
    const int halves = int(GeneralMath::Round(length / kEndPieceLength));
    if (halves <= 0) {
        return sections;
    }
    const int fullSections = halves / 2;
    const auto add = [&](const std::string& name, double along) {
        sections.push_back({texturePrefix + name + ".png", texturePrefix + DisabledTwin(name) + ".png",
                            AlongAxis(axis, along)});
    };
    for (int i = 0; i < fullSections; ++i) {
        add(sectionName(i), i * kSectionLength);
    }
    if (halves % 2 == 1) {
        add(endPieceName, fullSections * kSectionLength);
    }
    return sections;
}

// Appends to the lists, so a second load without Free in between would leave the first set in
// place beside the new one.
void SectionSprites::Load(const std::vector<SectionImage>& sections, const Vec2D& pos) {
    for (const SectionImage& section : sections) {
        std::unique_ptr<RectSprite> enabled = RectSprite::New(section.sFile, pos + section.v2dOffset);
        std::unique_ptr<RectSprite> disabled =
            RectSprite::New(section.sDisabledFile, pos + section.v2dOffset);
        if (!enabled || !disabled) {
            // Half a pair would put the enabled and disabled looks out of step.
            continue;
        }
        SpriteManager::Instance->AddRenderableToLayer(enabled.get(), SpriteManager::LEVEL_OBJECTS);
        SpriteManager::Instance->AddRenderableToLayer(disabled.get(), SpriteManager::LEVEL_OBJECTS);
        _m_vRectSprites.push_back(std::move(enabled));
        _m_vDisabledRectSprites.push_back(std::move(disabled));
        m_vOffsets.push_back(section.v2dOffset);
    }
}

void SectionSprites::SetToPosition(const Vec2D& pos) {
    // The start is rounded once and the offsets are added afterwards, so the sections stay flush:
    // 10.6 becomes 11 and the sections stand at 11 and 43.
    const Vec2D rounded = pos.GetRound();
    for (size_t i = 0; i < m_vOffsets.size(); ++i) {
        _m_vRectSprites[i]->SetPos(rounded + m_vOffsets[i]);
        _m_vDisabledRectSprites[i]->SetPos(rounded + m_vOffsets[i]);
    }
}

void SectionSprites::Free() {
    for (auto* list : {&_m_vRectSprites, &_m_vDisabledRectSprites}) {
        for (const std::unique_ptr<RectSprite>& sprite : *list) {
            if (SpriteManager::Instance != nullptr &&
                SpriteManager::Instance->GetRenderableLayer(sprite.get())) {
                SpriteManager::Instance->RemoveRenderable(sprite.get());
            }
        }
        list->clear();
    }
    m_vOffsets.clear();
}

std::vector<Renderable*> SectionSprites::GetEnabled() const {
    std::vector<Renderable*> out;
    for (const std::unique_ptr<RectSprite>& sprite : _m_vRectSprites) {
        out.push_back(sprite.get());
    }
    return out;
}

std::vector<Renderable*> SectionSprites::GetDisabled() const {
    std::vector<Renderable*> out;
    for (const std::unique_ptr<RectSprite>& sprite : _m_vDisabledRectSprites) {
        out.push_back(sprite.get());
    }
    return out;
}
