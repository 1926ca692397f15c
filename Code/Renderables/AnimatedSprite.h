#pragma once
// A frame animation cut from one image sheet: named frame sequences, one playing at a time, with an
// optional callback when a finite sequence ends. The platform times and draws the frames.
//
// Many equal sprites come from one template: build it with New, AddAnimation and FinalizeAnimations,
// keep it hidden and out of every layer, and make each further sprite with New(template). Copies share
// the template's sheet and sequence list and own only their display sprite and position.

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "Code/Renderables/Renderable.h"

class AnimatedSprite : public Renderable {
public:
    // What runs when the sprite's current sequence ends: the callback, given its argument.
    struct CallbackInfo {
        std::function<void(std::any&)> _m_fpEndAnimCallback;
        std::any _m_EndAnimArgument;
    };

    // The file's sheet is made from these values by the first sprite that names the file; later
    // sprites of the file share it whatever they pass. No display sprite until FinalizeAnimations.
    static std::unique_ptr<AnimatedSprite> New(const std::string& fileName, const Vec2D& frameSize,
                                               int frameCount, const Vec2D& sheetSize,
                                               const Vec2D& upperLeft);
    // A ready copy of a finalised template, placed where the template stands.
    static std::unique_ptr<AnimatedSprite> New(const AnimatedSprite& templateSprite);
    ~AnimatedSprite() override;

    // Frames count from 1 across the sheet, left to right, then top to bottom. loopCount 0 plays
    // without end; bounce plays there and back in each pass.
    void AddAnimation(const std::string& name, int firstFrame, int lastFrame, double msPerFrame,
                      int loopCount, bool bounce = false);
    void FinalizeAnimations();

    // Plays the named sequence from its start. Any callback still pending for the sprite is dropped
    // unrun; the given one (owners pass themselves as the argument) runs once when this sequence ends.
    void PlayAnimation(const std::string& name);
    template <class Arg>
    void PlayAnimation(const std::string& name, void (*callback)(Arg), std::type_identity_t<Arg> argument) {
        static_assert(!std::is_reference_v<Arg>, "the argument is kept until the sequence ends");
        if (callback == nullptr) {
            PlayAnimation(name);
            return;
        }
        CallbackInfo info;
        info._m_EndAnimArgument = std::move(argument);
        info._m_fpEndAnimCallback = [callback](std::any& arg) { callback(std::any_cast<Arg&>(arg)); };
        PlayAnimation_(name, std::move(info));
    }
    // Holds the current frame; ResumeAnimation plays on from it.
    void PauseAnimation();
    void ResumeAnimation();
    // 1 plays at the authored speed; owners pass the physics speed multiplier.
    void SetAnimationSpeedMultiplier(double multiplier);

    // Sheets and pending callbacks belong to one platform; a new game on a new platform starts clean.
    static void ResetClassState();

protected:
    void DestroyDisplayObjects_() override;

private:
    friend class SpriteManager;

    AnimatedSprite() = default;
    void PlayAnimation_(const std::string& name, std::optional<CallbackInfo> info);
    void DropPendingCallback_();
    // 0, which the platform answers with no sprite, when the file has no sheet.
    static int SheetOf_(const std::string& fileName);
    // The platform reports a sprite whose finite sequence played all its passes.
    static void OnSequenceEnd_(plat::NodeId sprite);

    std::string _m_sFileName;
    std::shared_ptr<std::vector<plat::SheetSequence>> _m_vAnimationSequences;

    static inline std::map<std::string, int> _m_vAllSpriteSheets;  // file name to the platform's sheet
    static inline std::unordered_map<plat::NodeId, CallbackInfo, plat::NodeIdHash> _m_mSpritesToCallbackInfo;
};
