/*
 * Turns a sheet file and a list of named frame ranges into a display sprite that can play them.
 * The static sheet map holds one platform sheet per file name. The static callback map is keyed by
 * the display sprite, so a callback has to be dropped before that sprite is replaced or destroyed.
 * New and AddAnimation only gather data; FinalizeAnimations makes the display sprite, and
 * PlayAnimation_ needs both it and a known sequence name. When the platform reports an end,
 * OnSequenceEnd_ runs the stored callback.
 */
#include "Code/Renderables/AnimatedSprite.h"

#include <algorithm>

#include "Code/Managers/SpriteManager.h"
#include "Code/Platform/Platform.h"
#include "Code/System/DebugFunctions.h"

std::unique_ptr<AnimatedSprite> AnimatedSprite::New(const std::string& fileName, const Vec2D& frameSize,
                                                    int frameCount, const Vec2D& sheetSize,
                                                    const Vec2D& upperLeft) {
    if (!_m_vAllSpriteSheets.contains(fileName)) {
        const plat::SheetInfo info{fileName, frameSize.x, frameSize.y, frameCount, sheetSize.x, sheetSize.y};
        _m_vAllSpriteSheets.emplace(fileName, Display_().NewSheet(info));
    }
    std::unique_ptr<AnimatedSprite> sprite(new AnimatedSprite());
    sprite->_m_sFileName = fileName;
    sprite->_m_v2dSize = frameSize;
    sprite->_m_v2dPosition = upperLeft;
    sprite->_m_vAnimationSequences = std::make_shared<std::vector<plat::SheetSequence>>();
    return sprite;
}

// The sequence list is shared by pointer, so a sequence added later through the template or a copy
// joins the list of both. Layer, colour and pending callback are not carried over here.
std::unique_ptr<AnimatedSprite> AnimatedSprite::New(const AnimatedSprite& templateSprite) {
    std::unique_ptr<AnimatedSprite> sprite(new AnimatedSprite());
    sprite->_m_sFileName = templateSprite._m_sFileName;
    sprite->_m_v2dSize = templateSprite._m_v2dSize;
    sprite->_m_vAnimationSequences = templateSprite._m_vAnimationSequences;
    sprite->_m_DisplayObject =
        Display_().NewSheetSprite(SheetOf_(sprite->_m_sFileName), *sprite->_m_vAnimationSequences);
    sprite->SetPos(templateSprite._m_v2dPosition);
    return sprite;
}

AnimatedSprite::~AnimatedSprite() {
    DropPendingCallback_();
}

void AnimatedSprite::AddAnimation(const std::string& name, int firstFrame, int lastFrame, double msPerFrame,
                                  int loopCount, bool bounce) {
    // Both ends count: frames 1 to 12 at 100 ms give 12 frames and a stored duration of 1200 ms.
    const int frameCount = lastFrame - firstFrame + 1;
    _m_vAnimationSequences->push_back(
        {name, firstFrame, frameCount, msPerFrame * frameCount, loopCount, bounce});
}

void AnimatedSprite::FinalizeAnimations() {
    // A second call rebuilds the sprite with the sequences added since, instead of leaving the first
    // one behind on the stage.
    if (_m_DisplayObject) {
        // Must come before _m_DisplayObject changes, since the record is found by the old sprite's
        // ID.
        DropPendingCallback_();
        Display_().Remove(_m_DisplayObject);
    }
    _m_DisplayObject = Display_().NewSheetSprite(SheetOf_(_m_sFileName), *_m_vAnimationSequences);
    SetPos(_m_v2dPosition);
    if (_m_nLayer != SpriteManager::NO_LAYER && SpriteManager::Instance != nullptr) {
        SpriteManager::Instance->AddRenderableToLayer(this, _m_nLayer);
    }
}

void AnimatedSprite::PlayAnimation(const std::string& name) {
    PlayAnimation_(name, std::nullopt);
}

void AnimatedSprite::PlayAnimation_(const std::string& name, std::optional<CallbackInfo> info) {
    // Dropped before the name is checked, so even a failed request cancels the earlier callback.
    DropPendingCallback_();
    const bool known = std::any_of(_m_vAnimationSequences->begin(), _m_vAnimationSequences->end(),
                                   [&](const plat::SheetSequence& s) { return s.name == name; });
    if (!known || !_m_DisplayObject) {
        DebugAssert(false, "AnimatedSprite: no sequence " + name + " in " + _m_sFileName);
        return;
    }
    plat::DisplayList& display = Display_();
    display.SetSequence(_m_DisplayObject, name);
    display.Play(_m_DisplayObject);
    if (info) {
        // For a sequence that loops without end this record is not run; it stays until another
        // play, the sprite's end or a class reset drops it.
        _m_mSpritesToCallbackInfo.insert_or_assign(_m_DisplayObject, std::move(*info));
    }
}

void AnimatedSprite::PauseAnimation() {
    Display_().Pause(_m_DisplayObject);
}

void AnimatedSprite::ResumeAnimation() {
    Display_().Play(_m_DisplayObject);
}

void AnimatedSprite::SetAnimationSpeedMultiplier(double multiplier) {
    Display_().SetTimeScale(_m_DisplayObject, multiplier);
}

int AnimatedSprite::SheetOf_(const std::string& fileName) {
    const auto found = _m_vAllSpriteSheets.find(fileName);
    return found != _m_vAllSpriteSheets.end() ? found->second : 0;
}

void AnimatedSprite::ResetClassState() {
    _m_vAllSpriteSheets.clear();
    _m_mSpritesToCallbackInfo.clear();
}

void AnimatedSprite::DestroyDisplayObjects_() {
    DropPendingCallback_();
    Renderable::DestroyDisplayObjects_();
}

void AnimatedSprite::DropPendingCallback_() {
    if (_m_DisplayObject) {
        _m_mSpritesToCallbackInfo.erase(_m_DisplayObject);
    }
}

void AnimatedSprite::OnSequenceEnd_(plat::NodeId sprite) {
    // Taken out before the call: the callback may play another sequence with a new callback, or free
    // the sprite's owner, sprite and all.
    auto record = _m_mSpritesToCallbackInfo.extract(sprite);
    if (record.empty()) {
        return;
    }
    // The extracted record is held locally, so callback and argument stay alive through the call
    // whatever happens to the map.
    CallbackInfo& info = record.mapped();
    info._m_fpEndAnimCallback(info._m_EndAnimArgument);
}
