#pragma once
// The hero: a 32 by 64 character who walks by himself, falls, climbs and is pushed about by what the
// player drags. This class adds his lives, the line below the screen that kills him, his meeting with
// star balls, his respawn and the choice of his animation from how he moved.

#include <memory>
#include <optional>
#include <string>

#include "Code/LevelObjects/Characters/Character.h"

class AnimatedSprite;

class Player : public Character {
public:
    // His size (a class constant apart from the size field every character carries).
    static constexpr Vec2D _m_v2dPlayerSize{32, 64};
    // The death line lies this far below the bottom of the visible screen.
    static constexpr double _m_dMaxBelowScreenBeforeGameOver = 8;
    static constexpr int _m_nStartingLives = 10;
    static constexpr double dWalkAnimFrameDuration_ = 70;  // milliseconds per frame, every sequence

    static constexpr const char* sWalkAnimName_ = "walk";
    static constexpr const char* sWalkJumpTransAnimName_ = "walkJumpTrans";
    static constexpr const char* sJumpAnimName_ = "jump";
    static constexpr const char* sJumpFallTransAnimName_ = "jumpFallTrans";
    static constexpr const char* sFallAnimName_ = "fall";
    static constexpr const char* sJumpWalkTransAnimName_ = "jumpWalkTrans";
    static constexpr const char* sWalkFallTransAnimName_ = "walkFallTrans";
    static constexpr const char* sIdleAnimName_ = "idle";
    static constexpr const char* sClimbAnimName_ = "climb";

    static constexpr const char* kMainSheetFile = "Textures/RilmorMainAnim.png";
    static constexpr const char* kClimbSheetFile = "Textures/RilmorClimbAnim.png";

    enum PlayerAnimState : int {
        ANIM_WALK = 1,
        ANIM_WALK_JUMP_TRANS = 2,
        ANIM_JUMP = 3,
        ANIM_JUMP_FALL_TRANS = 4,
        ANIM_FALL = 5,
        ANIM_JUMP_WALK_TRANS = 6,
        ANIM_WALK_FALL_TRANS = 7,
        ANIM_IDLE = 8,
        ANIM_CLIMB = 9,
    };

    // What one update tells the animation.
    struct AnimationInput {
        int nMovementState;      // a MovementState, after the update
        int nPrevMovementState;  // at the end of the update before
        PlayerAnimState nAnimState;
        Vec2D v2dPreUpdatePos;
        Vec2D v2dPostUpdatePos;
    };
    // The sequence the first matching rule starts, or nothing when the current one plays on.
    static std::optional<PlayerAnimState> GetNextAnimState(const AnimationInput& input);
    // Where a one-shot sequence leads once it has played, or nothing when its last frame should stay
    // because the movement no longer fits.
    static std::optional<PlayerAnimState> GetAnimStateAfterTransition(const AnimationInput& input);
    // The name of the sequence that shows the state.
    static const char* GetAnimName(PlayerAnimState state);

    explicit Player(const Vec2D& pos);
    ~Player() override;

    void OnPause() override;
    void OnUnPause() override;
    void OnChangePhysicsSpeedMultiplier(double multiplier) override;
    void Update(double timeStep) override;
    void HandleInterruptingPhysicsChanges(Character& character) override;
    // Takes one life, once: further calls before Respawn change nothing.
    void CauseDeath();
    bool IsDead() const { return _m_bDead; }
    int GetLivesLeft() const { return _m_nLives; }
    // The world y below which his top kills him.
    static double GetCurrentDeathThreshold();
    // Brings the dead hero back at the entrance of the current room.
    void Respawn();
    void SetLives(int lives) { _m_nLives = lives; }
    // For WALKING or CLIMBING only: shows the matching sheet and starts its endless sequence.
    void SetAnimationToMoveState(int movementState);
    void SetSpriteFacing();

    PlayerAnimState GetCurrentAnimState() const { return _m_CurrentAnimState; }
    const AnimatedSprite* GetMainAnimSprite() const { return _m_MainAnimSprite.get(); }
    const AnimatedSprite* GetClimbAnimSprite() const { return _m_ClimbAnimSprite.get(); }

    std::unique_ptr<AnimatedSprite> _m_MainAnimSprite;
    std::unique_ptr<AnimatedSprite> _m_ClimbAnimSprite;
    PlayerAnimState _m_CurrentAnimState = ANIM_FALL;
    int _m_nPrevMovementState = FALLING;
    Vec2D _m_v2dPreUpdatePos;
    Vec2D _m_v2dPostUpdatePos;
    bool _m_bDead = false;
    int _m_nLives = _m_nStartingLives;
    bool _m_bFacingRightPrevFrame = true;

protected:
    // Both sheets, at whole units.
    void SetKindVisualsToPosition_() override;
    void FreeKindVisuals_() override;

private:
    AnimationInput GetAnimationInput_() const;
    void UpdateAnimation_();
    // Starts the state's sequence on its sheet and records the state.
    void PlayAnimState_(PlayerAnimState state);
    void ShowSheet_(bool climbing);
    // The sheets call these with the hero when a one-shot sequence ends. The sheets belong to him and
    // drop their pending call when they go, so the pointer never outlives him.
    static void OnWalkJumpTransEnd_(Player* player);
    static void OnJumpFallTransEnd_(Player* player);
    static void OnJumpWalkTransEnd_(Player* player);
    static void OnWalkFallTransEnd_(Player* player);
    void OnTransitionEnd_(PlayerAnimState transition);
};
