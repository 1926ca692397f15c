/*
 * Launches the characters on top of a box when it is tapped, with a minimum wait between launches.
 * The tap handler checks a timer that Update advances, gathers characters from a thin strip above
 * the box, gives them an upward speed and sets the timer back to zero. The picture goes from idle
 * to bounce and returns to idle through an end callback. A reset restores the idle picture but
 * leaves the timer alone.
 */
#include "Code/LevelObjects/SolidObjects/SpringBox.h"

#include <nlohmann/json.hpp>

#include "Code/LevelObjects/Characters/Character.h"
#include "Code/LevelObjects/ObjectRecordReader.h"
#include "Code/Managers/LevelObjectManager.h"
#include "Code/Managers/SoundEffectsManager.h"
#include "Code/Managers/SpriteManager.h"
#include "Code/Renderables/AnimatedSprite.h"
#include "Code/Renderables/RectSprite.h"

namespace {

constexpr Vec2D kAnimFrameSize{32, 48};
constexpr int kAnimFrameCount = 7;
// The sheet has room for 4 by 2 cells of 32 by 48, of which 7 are used.
constexpr Vec2D kAnimSheetSize{128, 96};
constexpr double kHeldFrameDuration = 999999;  // ms: a still picture
const char* const kDisabledImageFile = "Textures/Foreground/NonArea/SpringBox_Disabled.png";

}  // namespace

// The flavour must be set before FinishConstruction_, since loading the visuals picks the sheet by
// it.
SpringBox::SpringBox(const Vec2D& pos, Draggability draggability, bool loadVisuals, SpringFlavor flavor)
    : SolidObject(pos, draggability, false), _m_nSpringFlavor(flavor) {
    _m_nType = SPRING_BOX;
    // Every spring box in reach takes a tap.
    _m_bReceivesTaps = true;
    _m_bAllowsMultiTap = true;
    SetRectsFromSize_(_v2dSize);
    FinishConstruction_(draggability, loadVisuals);
}

// Defined here, where both sprite classes are complete, because the unique_ptr members cannot
// destroy types that the header only declares.
SpringBox::~SpringBox() = default;

std::optional<int> SpringBox::LoadObject_(ObjectRecordReader& reader, const Vec2D& pos, bool loadVisuals) {
    const auto flavor = static_cast<int>(reader.ReadNumber());
    if (reader.Failed()) {
        return std::nullopt;
    }
    return LevelObjectManager::Instance->AddSpringBox(pos, NOT_DRAGGABLE, loadVisuals, flavor);
}

void SpringBox::SkipObject_(ObjectRecordReader& reader) {
    // Must match the single number that LoadObject_ reads, or whatever follows in the data is read
    // out of step.
    reader.SkipFields(1);
}

double SpringBox::GetLaunchSpeed(int flavor) {
    switch (flavor) {
        case NORMAL:
            return _dNormalSpringInitialVelocity;
        case SUPER:
            return _dSuperSpringInitialVelocity;
        default:
            return _dMythicSpringInitialVelocity;
    }
}

std::string SpringBox::GetAnimSheetFile(int flavor) {
    switch (flavor) {
        case NORMAL:
            return "Textures/Foreground/NonArea/SpringBoxYellowAnim.png";
        case SUPER:
            return "Textures/Foreground/NonArea/SpringBoxRedAnim.png";
        default:
            return "Textures/Foreground/NonArea/SpringBoxPurpleAnim.png";
    }
}

void SpringBox::DescribeState(nlohmann::json& state) const {
    state["taps"] = m_nTapCount;
    state["ready"] = _m_dTimeSinceLastActivation >= _dDelayBetweenBounce;
}

void SpringBox::OnTap() {
    ++m_nTapCount;
    // The timer starts at the full delay, so a new spring fires on its first tap. A tap 0.2 s
    // after a launch only raises the count; one with the timer at exactly 0.35 fires.
    if (_m_dTimeSinceLastActivation < _dDelayBetweenBounce) {
        return;
    }
    // A strip on the box's top, inset at both sides so that a character hanging over an edge stays.
    const Rect box = _m_InteractionBoundingRect;
    // A box from (100, 200) to (132, 232) gives a strip from x = 101 to 131 and y = 192 to 200.
    const Rect strip(Vec2D(box.v2dUpperLeft.x + _dWidthInsideBoxToBounce,
                           box.v2dUpperLeft.y - _dMaxHeightAboveBoxToBounce),
                     Vec2D(box.v2dLowerRight.x - _dWidthInsideBoxToBounce, box.v2dUpperLeft.y));
    LevelObjectManager::QueryOptions options;
    options.nBoundingRectType = LevelObjectManager::INTERACTION_BOUNDING_RECT;
    options.bCharactersOnly = true;
    std::vector<Character*> riders;
    for (LevelObject* object : LevelObjectManager::Instance->GetLevelObjectsInRect(strip, options)) {
        riders.push_back(static_cast<Character*>(object));
    }
    // An empty strip skips only the launch: the animation, the sound and the new wait follow all
    // the same. The speed is negated because up is negative.
    if (!riders.empty()) {
        Character::BounceMultipleCharacters(riders, -GetLaunchSpeed(_m_nSpringFlavor));
    }
    if (_m_bVisualsLoaded && _m_pAnimSprite) {
        _m_pAnimSprite->PlayAnimation(_sBounceAnimName, &SpringBox::OnBounceAnimEnd_, this);
    }
    if (SoundEffectsManager::Instance) {
        SoundEffectsManager::Instance->PlaySoundEffect(SoundEffectsManager::SPRING);
    }
    _m_dTimeSinceLastActivation = 0;
}

// Static, with the spring passed as an argument, so that it can serve as the sprite's callback.
void SpringBox::OnBounceAnimEnd_(SpringBox* spring) {
    spring->_m_pAnimSprite->PlayAnimation(_sIdleAnimName);
}

void SpringBox::Update(double timeStep) {
    LevelObject::Update(timeStep);
    _m_dTimeSinceLastActivation += timeStep;
}

void SpringBox::Reset() {
    // The spacing between firings runs on through a reset.
    LevelObject::Reset();
    if (_m_bVisualsLoaded && _m_pAnimSprite) {
        _m_pAnimSprite->PlayAnimation(_sIdleAnimName);
    }
}

void SpringBox::OnPause() {
    if (_m_bVisualsLoaded && _m_pAnimSprite) {
        _m_pAnimSprite->PauseAnimation();
    }
}

void SpringBox::OnUnPause() {
    if (_m_bVisualsLoaded && _m_pAnimSprite) {
        _m_pAnimSprite->ResumeAnimation();
    }
}

void SpringBox::OnChangePhysicsSpeedMultiplier(double multiplier) {
    if (_m_bVisualsLoaded && _m_pAnimSprite) {
        _m_pAnimSprite->SetAnimationSpeedMultiplier(multiplier);
    }
}

void SpringBox::LoadKindVisuals_() {
    _m_pAnimSprite = AnimatedSprite::New(GetAnimSheetFile(_m_nSpringFlavor), kAnimFrameSize, kAnimFrameCount,
                                         kAnimSheetSize, _m_v2dPos.GetRound() + _v2dVisualOffset);
    // Frame 1 is the idle picture; frames 2 to 7 at 60 ms each make a bounce of 360 ms.
    _m_pAnimSprite->AddAnimation(_sIdleAnimName, 1, 1, kHeldFrameDuration, 1);
    _m_pAnimSprite->AddAnimation(_sBounceAnimName, 2, kAnimFrameCount, _dBounceAnimFrameDuration, 1);
    _m_pAnimSprite->FinalizeAnimations();
    _m_pDisabledSprite = RectSprite::New(kDisabledImageFile, _m_v2dPos.GetRound());
    SpriteManager::Instance->AddRenderableToLayer(_m_pAnimSprite.get(), SpriteManager::SPRINGS);
    if (_m_pDisabledSprite) {
        SpriteManager::Instance->AddRenderableToLayer(_m_pDisabledSprite.get(), SpriteManager::SPRINGS);
    }
    _m_pAnimSprite->PlayAnimation(_sIdleAnimName);
}

void SpringBox::SetKindVisualsToPosition_() {
    const Vec2D rounded = _m_v2dPos.GetRound();
    if (_m_pAnimSprite) {
        // A frame is 48 high and the box 32, so the offset of -16 brings their bottom edges level.
        // It must be the same offset as at loading, or the picture would jump on the first move.
        _m_pAnimSprite->SetPos(rounded + _v2dVisualOffset);
    }
    if (_m_pDisabledSprite) {
        _m_pDisabledSprite->SetPos(rounded);
    }
}

void SpringBox::FreeKindVisuals_() {
    const std::vector<Renderable*> sprites = {_m_pAnimSprite.get(), _m_pDisabledSprite.get()};
    for (Renderable* sprite : sprites) {
        // The manager was given raw pointers, so a sprite must leave its layer before the
        // unique_ptr that owns it is destroyed.
        if (sprite && SpriteManager::Instance && SpriteManager::Instance->GetRenderableLayer(sprite)) {
            SpriteManager::Instance->RemoveRenderable(sprite);
        }
    }
}

std::vector<Renderable*> SpringBox::GetEnabledSprites() {
    if (!_m_bVisualsLoaded || !_m_pAnimSprite) {
        return {};
    }
    return {_m_pAnimSprite.get()};
}

std::vector<Renderable*> SpringBox::GetDisabledSprites() {
    if (!_m_bVisualsLoaded || !_m_pDisabledSprite) {
        return {};
    }
    return {_m_pDisabledSprite.get()};
}
