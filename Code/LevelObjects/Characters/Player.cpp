/*
 * Runs the hero: his animation, how he reacts when another character runs into him, his death
 * below the screen, and his return to play. Each step first tests for death, then lets the base
 * class move him, and hands the positions and movement states from before and after to a table of
 * rules that may choose a new sequence. One-shot sequences call back when they end, and a second
 * table decides from the same data what follows. Two sprites, one for the ladder and one for
 * everything else, are kept in the same place with one of them shown. The movement state recorded
 * at the end of a step is what the next step compares with, so it has to be stored last.
 */
#include "Code/LevelObjects/Characters/Player.h"

#include <array>

#include "Code/LevelLoading/Room.h"
#include "Code/LevelObjects/Characters/RollerBall.h"
#include "Code/Managers/BackgroundManager.h"
#include "Code/Managers/LevelObjectManager.h"
#include "Code/Managers/RoomManager.h"
#include "Code/Managers/ScrollingManager.h"
#include "Code/Managers/SpriteManager.h"
#include "Code/Math/GeneralMath.h"
#include "Code/Renderables/AnimatedSprite.h"
#include "Code/System/DebugLogger.h"

namespace {

// ---- the animation state machine ----------------------------------------------------------------
// Every update picks at most one new sequence: the first rule of kAnimRules that matches. A one-shot
// transition ends through kTransitionEnds, which checks that the movement still fits it.

enum Vertical { ANY_VERTICAL, RISING, SINKING, NOT_RISING };
enum Horizontal { ANY_HORIZONTAL, X_STILL, X_MOVING };
// Movement states run from 0 to 2, so -1 cannot be mistaken for one.
constexpr int kAnyState = -1;

using AnimState = Player::PlayerAnimState;

// Turns a state into one bit of a mask, so a rule can name several states at once: state 3 gives
// 8. With a 32-bit unsigned, states must stay below 32.
constexpr unsigned Bit(AnimState state) {
    return 1u << state;
}

// Every condition of a rule must hold for it to match. A mask of 0 in nNotFrom excludes nothing,
// just as 0 in nOnlyFrom allows everything.
struct AnimRule {
    int nMovementState;
    Vertical nVertical;
    Horizontal nHorizontal;
    int nPrevMovementState;  // kAnyState for any
    unsigned nOnlyFrom;      // animation states the rule applies from; 0 for any
    unsigned nNotFrom;       // animation states the rule does not apply from
    AnimState nTarget;
};

// Order matters. A landing with x unchanged fits both the landing rule and the idle rule; the
// landing rule comes first, and idle follows on the next update. Each rule either needs a change
// of movement state or cannot apply from its own target, so no rule restarts its sequence step
// after step. A new rule has to keep to this, or its animation would stick on its first frame.
constexpr std::array kAnimRules = {
    // Launched from walking: the jump begins.
    AnimRule{Character::FALLING, RISING, ANY_HORIZONTAL, Character::WALKING, 0, 0,
             Player::ANIM_WALK_JUMP_TRANS},
    // The top of a jump.
    AnimRule{Character::FALLING, SINKING, ANY_HORIZONTAL, kAnyState,
             Bit(Player::ANIM_JUMP) | Bit(Player::ANIM_WALK_JUMP_TRANS), 0, Player::ANIM_JUMP_FALL_TRANS},
    // Landing.
    AnimRule{Character::WALKING, ANY_VERTICAL, ANY_HORIZONTAL, Character::FALLING, 0, 0,
             Player::ANIM_JUMP_WALK_TRANS},
    AnimRule{Character::WALKING, ANY_VERTICAL, X_STILL, kAnyState, 0, Bit(Player::ANIM_IDLE),
             Player::ANIM_IDLE},
    AnimRule{Character::CLIMBING, ANY_VERTICAL, ANY_HORIZONTAL, kAnyState, 0, Bit(Player::ANIM_CLIMB),
             Player::ANIM_CLIMB},
    // Walking off an edge.
    AnimRule{Character::FALLING, NOT_RISING, ANY_HORIZONTAL, Character::WALKING, 0, 0,
             Player::ANIM_WALK_FALL_TRANS},
    // Letting go of a ladder.
    AnimRule{Character::FALLING, ANY_VERTICAL, ANY_HORIZONTAL, Character::CLIMBING, 0, 0,
             Player::ANIM_WALK_FALL_TRANS},
    AnimRule{Character::WALKING, ANY_VERTICAL, X_MOVING, kAnyState, 0,
             Bit(Player::ANIM_WALK) | Bit(Player::ANIM_JUMP_WALK_TRANS), Player::ANIM_WALK},
};

// What a finished transition leads to, provided that the movement state and vertical direction
// still fit.
struct TransitionEnd {
    AnimState nTransition;
    int nMovementState;
    Vertical nVertical;
    AnimState nTarget;
};

// One row per transition, because the lookup stops at the first row with a matching nTransition
// and does not try later ones.
constexpr std::array kTransitionEnds = {
    TransitionEnd{Player::ANIM_WALK_JUMP_TRANS, Character::FALLING, RISING, Player::ANIM_JUMP},
    TransitionEnd{Player::ANIM_JUMP_FALL_TRANS, Character::FALLING, SINKING, Player::ANIM_FALL},
    TransitionEnd{Player::ANIM_JUMP_WALK_TRANS, Character::WALKING, ANY_VERTICAL, Player::ANIM_WALK},
    TransitionEnd{Player::ANIM_WALK_FALL_TRANS, Character::FALLING, ANY_VERTICAL, Player::ANIM_FALL},
};

// y grows downward, so going from 100 to 96 is RISING. An unchanged y is neither RISING nor
// SINKING but does count as NOT_RISING, which lets walking off an edge match before he has dropped
// at all.
bool Matches(Vertical vertical, const Player::AnimationInput& in) {
    const double before = in.v2dPreUpdatePos.y;
    const double after = in.v2dPostUpdatePos.y;
    switch (vertical) {
        case RISING:
            return after < before;
        case SINKING:
            return after > before;
        case NOT_RISING:
            return !(after < before);
        case ANY_VERTICAL:
            break;
    }
    return true;
}

// Uses a tolerance, unlike the vertical test, so that rounding noise in x does not switch him
// between idle and walk.
bool Matches(Horizontal horizontal, const Player::AnimationInput& in) {
    const bool still = GeneralMath::ApproxEqual(in.v2dPreUpdatePos.x, in.v2dPostUpdatePos.x);
    switch (horizontal) {
        case X_STILL:
            return still;
        case X_MOVING:
            return !still;
        case ANY_HORIZONTAL:
            break;
    }
    return true;
}

// The one-shot sequences and the callback that ends each.
struct SequenceInfo {
    // Also the key by which GetAnimName finds the row. Frames count from 1 and both ends are
    // included. The end callbacks are not stored here; PlayAnimState_ attaches them.
    AnimState nState;
    const char* sName;
    int nFirstFrame;
    int nLastFrame;
    int nLoopCount;  // 0 without end
};

// Three of the transitions share the single frame 23. They remain separate sequences because each
// has its own callback and its own follow-up.
constexpr std::array kMainSequences = {
    SequenceInfo{Player::ANIM_WALK, Player::sWalkAnimName_, 1, 12, 0},
    SequenceInfo{Player::ANIM_WALK_JUMP_TRANS, Player::sWalkJumpTransAnimName_, 23, 23, 1},
    SequenceInfo{Player::ANIM_JUMP, Player::sJumpAnimName_, 13, 15, 0},
    SequenceInfo{Player::ANIM_JUMP_FALL_TRANS, Player::sJumpFallTransAnimName_, 16, 19, 1},
    SequenceInfo{Player::ANIM_FALL, Player::sFallAnimName_, 20, 22, 0},
    SequenceInfo{Player::ANIM_JUMP_WALK_TRANS, Player::sJumpWalkTransAnimName_, 23, 23, 1},
    SequenceInfo{Player::ANIM_WALK_FALL_TRANS, Player::sWalkFallTransAnimName_, 23, 23, 1},
    SequenceInfo{Player::ANIM_IDLE, Player::sIdleAnimName_, 24, 31, 0},
};
// Kept out of kMainSequences because its frame numbers refer to the other sheet and start again at
// 1.
constexpr SequenceInfo kClimbSequence{Player::ANIM_CLIMB, Player::sClimbAnimName_, 1, 8, 0};

// A 256 by 256 sheet holds 8 columns and 4 rows of these frames, 32 cells, of which 31 are used.
// The last frame in kMainSequences must not exceed that count.
constexpr Vec2D kMainFrameSize{32, 64};
constexpr int kMainFrameCount = 31;
constexpr Vec2D kMainSheetSize{256, 256};
// Ladder frames are taller, hence the second sprite: 128 by 156 gives 4 columns and 2 rows,
// exactly the 8 frames.
constexpr Vec2D kClimbFrameSize{32, 78};
constexpr int kClimbFrameCount = 8;
constexpr Vec2D kClimbSheetSize{128, 156};

}  // namespace

// Returns the target of the first matching rule. An empty result means that the current sequence
// simply plays on.
std::optional<Player::PlayerAnimState> Player::GetNextAnimState(const AnimationInput& input) {
    for (const AnimRule& rule : kAnimRules) {
        if (rule.nMovementState != input.nMovementState || !Matches(rule.nVertical, input) ||
            !Matches(rule.nHorizontal, input)) {
            continue;
        }
        if (rule.nPrevMovementState != kAnyState && rule.nPrevMovementState != input.nPrevMovementState) {
            continue;
        }
        if ((rule.nOnlyFrom != 0 && (rule.nOnlyFrom & Bit(input.nAnimState)) == 0) ||
            (rule.nNotFrom & Bit(input.nAnimState)) != 0) {
            continue;
        }
        return rule.nTarget;
    }
    return std::nullopt;
}

// An empty result means that the movement no longer fits, or that the current state is not a
// transition. The caller then leaves the choice to the rules of the next update.
std::optional<Player::PlayerAnimState> Player::GetAnimStateAfterTransition(const AnimationInput& input) {
    for (const TransitionEnd& end : kTransitionEnds) {
        if (end.nTransition == input.nAnimState) {
            if (input.nMovementState == end.nMovementState && Matches(end.nVertical, input)) {
                return end.nTarget;
            }
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// PlayAnimState_ plays its looping states by this name, so a new looping state needs a row in
// kMainSequences.
const char* Player::GetAnimName(PlayerAnimState state) {
    if (state == ANIM_CLIMB) {
        return kClimbSequence.sName;
    }
    for (const SequenceInfo& info : kMainSequences) {
        if (info.nState == state) {
            return info.sName;
        }
    }
    return "";
}

// ---- life cycle ---------------------------------------------------------------------------------

Player::Player(const Vec2D& pos) : Character(pos) {
    _m_nType = PLAYER;

    _m_MainAnimSprite =
        AnimatedSprite::New(kMainSheetFile, kMainFrameSize, kMainFrameCount, kMainSheetSize, pos);
    for (const SequenceInfo& info : kMainSequences) {
        _m_MainAnimSprite->AddAnimation(info.sName, info.nFirstFrame, info.nLastFrame,
                                        dWalkAnimFrameDuration_, info.nLoopCount);
    }
    // All sequences are added before this call, and the first one is played only after both sheets
    // are finalized.
    _m_MainAnimSprite->FinalizeAnimations();
    _m_ClimbAnimSprite =
        AnimatedSprite::New(kClimbSheetFile, kClimbFrameSize, kClimbFrameCount, kClimbSheetSize, pos);
    _m_ClimbAnimSprite->AddAnimation(kClimbSequence.sName, kClimbSequence.nFirstFrame,
                                     kClimbSequence.nLastFrame, dWalkAnimFrameDuration_,
                                     kClimbSequence.nLoopCount);
    _m_ClimbAnimSprite->FinalizeAnimations();
    _m_ClimbAnimSprite->SetVisible(false);
    SpriteManager::Instance->AddRenderableToLayer(_m_MainAnimSprite.get(), SpriteManager::CHARACTERS);
    SpriteManager::Instance->AddRenderableToLayer(_m_ClimbAnimSprite.get(), SpriteManager::CHARACTERS);
    // Matches the FALLING state that a character starts in, and sets _m_CurrentAnimState for the
    // first rule lookup.
    PlayAnimState_(ANIM_FALL);

    // Starting with equal states keeps the first update from seeing a change. A previous state of
    // WALKING, for instance, would match the rule for walking off an edge.
    _m_nPrevMovementState = _m_nMovementState;
    _m_v2dSize = _m_v2dPlayerSize;
    _m_vObjectTypeInteractions[NIGHTMARE] = true;
    _m_bDead = false;
    _m_nLives = _m_nStartingLives;
    _m_bFacingRightPrevFrame = true;
    // He drops straight down until something makes him walk.
    _m_dForwardVelocity = 0;
    SetEnabled(true, 0, true);
    RefreshBoundingRects();
    // Copied after the refresh, so that it does not hold the rect from before his size was set.
    _m_prePushingRect = _m_InteractionBoundingRect;
    _m_bVisualsLoaded = true;
}

Player::~Player() = default;

void Player::FreeKindVisuals_() {
    for (AnimatedSprite* sheet : {_m_MainAnimSprite.get(), _m_ClimbAnimSprite.get()}) {
        // Skips a sheet that was not created, a manager that is already gone and a sheet that is
        // on no layer, so a repeated call does nothing more. The sprite objects still belong to
        // the members.
        if (sheet && SpriteManager::Instance && SpriteManager::Instance->GetRenderableLayer(sheet)) {
            SpriteManager::Instance->RemoveRenderable(sheet);
        }
    }
}

void Player::SetKindVisualsToPosition_() {
    // Only the sprites get the rounded position. _m_v2dPos keeps its fraction, so slow movement
    // still adds up from step to step. The hidden sheet moves too and is in place when it is
    // shown.
    const Vec2D rounded = _m_v2dPos.GetRound();
    _m_MainAnimSprite->SetPos(rounded);
    _m_ClimbAnimSprite->SetPos(rounded);
}

// Both sheets are paused, and later resumed, whichever is visible, so neither runs on unseen.
void Player::OnPause() {
    _m_MainAnimSprite->PauseAnimation();
    _m_ClimbAnimSprite->PauseAnimation();
}

void Player::OnUnPause() {
    _m_MainAnimSprite->ResumeAnimation();
    _m_ClimbAnimSprite->ResumeAnimation();
}

// Keeps the pace of the animation in line with the pace of the physics, on both sheets.
void Player::OnChangePhysicsSpeedMultiplier(double multiplier) {
    _m_MainAnimSprite->SetAnimationSpeedMultiplier(multiplier);
    _m_ClimbAnimSprite->SetAnimationSpeedMultiplier(multiplier);
}

// ---- the step -----------------------------------------------------------------------------------

double Player::GetCurrentDeathThreshold() {
    // y grows downward, so this line lies below the bottom edge of the screen. It follows the
    // camera: when the view scrolls up, the line rises with it.
    return ScrollingManager::Instance->GetCurrentActualScreenRect().v2dLowerRight.y +
           _m_dMaxBelowScreenBeforeGameOver;
}

void Player::Update(double timeStep) {
    if (_m_bDead) {
        return;
    }
    // The step in which he dies still runs to its end; from the next one on, the check above
    // returns at once.
    if (_m_v2dPos.y > GetCurrentDeathThreshold()) {
        CauseDeath();
    }
    // These two positions bracket the base update and are kept as members because the
    // end-of-transition callbacks read them as well.
    _m_v2dPreUpdatePos = _m_v2dPos;
    Character::Update(timeStep);
    _m_v2dPostUpdatePos = _m_v2dPos;
    UpdateAnimation_();
    // Stored after the animation has been chosen; earlier, the rules would see no change. A state
    // changed between two updates is also noticed, since this value stays as the last step left
    // it.
    _m_nPrevMovementState = _m_nMovementState;
}

void Player::CauseDeath() {
    // Makes repeated calls cost a single life until _m_bDead is cleared again.
    if (!_m_bDead) {
        _m_bDead = true;
        --_m_nLives;
    }
}

void Player::HandleInterruptingPhysicsChanges(Character& character) {
    // Anything but a roller ball, and any character that meets him while he is falling, gets the
    // general reaction.
    if (character._m_nType != ROLLER_BALL || _m_nMovementState == FALLING) {
        Character::HandleInterruptingPhysicsChanges(character);
        return;
    }
    // Only the hero changes here: BeginFalling drops his ladder, while the ball keeps its
    // direction and speed.
    if (_m_nMovementState == CLIMBING) {
        // A star ball knocks him off his ladder.
        BeginFalling();
        return;
    }

    const Rect& ball = character._m_InteractionBoundingRect;
    const Rect& hero = _m_InteractionBoundingRect;
    const auto same = [](double a, double b) { return GeneralMath::ApproxEqual(a, b); };
    // A move ends where the two rects touch, so contact shows as equal edges, compared with a
    // tolerance because positions are fractional.
    const bool sideContact =
        same(ball.v2dLowerRight.x, hero.v2dUpperLeft.x) || same(hero.v2dLowerRight.x, ball.v2dUpperLeft.x);
    const bool verticalContact =
        same(ball.v2dLowerRight.y, hero.v2dUpperLeft.y) || same(hero.v2dLowerRight.y, ball.v2dUpperLeft.y);
    // Only a pure side contact tries a step up; touching at a corner does not. The ball tries to
    // climb onto him first, and he tries to step onto the ball only if that fails. If either
    // succeeds, there is no kick.
    if (sideContact && !verticalContact &&
        (character.AttemptStepUpOntoObject(*this) || AttemptStepUpOntoObject(character))) {
        return;
    }
    const bool ballRisingIntoHisFeet =
        same(ball.v2dUpperLeft.y, hero.v2dLowerRight.y) && character._m_dDownwardVelocity < 0;
    // A ball coming up under his feet or resting on his head is a vertical meeting, which the base
    // class settles; the kick below is not for these.
    if (ballRisingIntoHisFeet || same(ball.v2dLowerRight.y, hero.v2dUpperLeft.y)) {
        Character::HandleInterruptingPhysicsChanges(character);
        return;
    }
    // Sends the ball away from him. If he spans x 100 to 120 and the ball's position is x 120, it
    // goes right (1); a ball on his left gets -1.
    character._m_dMovementDirectionCoefficient = same(hero.v2dLowerRight.x, character._m_v2dPos.x) ? 1 : -1;
    // A kicked ball rolls off at its walking speed times the kick multiplier.
    const double kickSpeed = RollerBall::_m_dDefaultWalkingSpeed * RollerBall::_m_dPlayerKickSpeedMultiplier;
    // Both speeds are set, since with the forward one alone a return to the normal speed would
    // undo the kick.
    character._m_dNormalForwardVelocity = kickSpeed;
    character._m_dForwardVelocity = kickSpeed;
}

// ---- respawn ------------------------------------------------------------------------------------

void Player::Respawn() {
    // There are three outcomes. With an entrance ladder passed, the view goes to him and the
    // backgrounds are restored for that ladder. In a SECRET room without one, only the view moves.
    // Otherwise view and backgrounds start over.
    Reset();
    const LevelObject* entranceLadder = RoomManager::Instance->GetLastEntranceLadderPassed();
    // Update returns at once while this is set, so he could not move again without clearing it.
    _m_bDead = false;
    RoomManager::Instance->ResetCurrentRoomObjectsAndInterface();
    // Has to come before ScrollToPlayer, which needs his new position.
    RoomManager::Instance->MovePlayerToCurrentRoomEntrance();

    const Room* room = RoomManager::Instance->GetCurrentRoom();
    // A missing room or template counts as not being in a trial room.
    const bool inTrialRoom =
        room && room->_m_pRoomTemplate && room->_m_pRoomTemplate->_m_nDifficulty == RoomTemplate::SECRET;
    if (!entranceLadder && !inTrialRoom) {
        // Back in the bedroom: the climb starts over from the ground.
        ScrollingManager::Instance->SetCurrentUpperY(0);
        BackgroundManager::Instance->Reset();
        LevelObjectManager::Instance->InitObjectsScrollInStatus();
        return;
    }

    ScrollingManager::Instance->ScrollToPlayer();
    // Drops any smooth scroll still pending from before the death, so it cannot pull the view away
    // again.
    ScrollingManager::Instance->CancelSmoothScrollRequest();
    // In both branches this runs after the scroll position has been set.
    LevelObjectManager::Instance->InitObjectsScrollInStatus();
    PlayAnimState_(ANIM_FALL);
    if (entranceLadder) {
        const auto& restorePoints = RoomManager::Instance->_m_mEntranceLaddersToRestorePointIDs;
        // Looked up with find because indexing the map would insert an entry for an unknown
        // ladder.
        const auto found = restorePoints.find(entranceLadder->_m_nID);
        if (found != restorePoints.end()) {
            BackgroundManager::Instance->Restore(found->second);
        } else {
            // The camera never reached this ladder, so no backgrounds were recorded for it; the
            // backgrounds stay as they are rather than restoring a point that does not exist.
            DebugLogger::AppendToLog("Respawn: no background restore point for entrance ladder " +
                                     std::to_string(entranceLadder->_m_nID));
        }
    }
}

// ---- animation ----------------------------------------------------------------------------------

void Player::SetAnimationToMoveState(int movementState) {
    // Walking must show the main sheet itself, as PlayAnimState_ switches sheets only for
    // climbing. Any other state, FALLING included, leaves the animation untouched.
    if (movementState == WALKING) {
        ShowSheet_(false);
        PlayAnimState_(ANIM_WALK);
    } else if (movementState == CLIMBING) {
        PlayAnimState_(ANIM_CLIMB);
    }
}

void Player::SetSpriteFacing() {
    // Direction -1 gives a horizontal scale of -1, which mirrors the picture, so one set of frames
    // serves both ways.
    const Vec2D scale(_m_dMovementDirectionCoefficient, 1);
    _m_MainAnimSprite->SetScale(scale);
    _m_ClimbAnimSprite->SetScale(scale);
}

Player::AnimationInput Player::GetAnimationInput_() const {
    // The values are matched by position. Swapping the two vectors would still compile but would
    // turn rising into sinking.
    return {_m_nMovementState, _m_nPrevMovementState, _m_CurrentAnimState, _m_v2dPreUpdatePos,
            _m_v2dPostUpdatePos};
}

void Player::UpdateAnimation_() {
    const bool facingRight = _m_dMovementDirectionCoefficient > 0;
    if (facingRight != _m_bFacingRightPrevFrame) {
        SetSpriteFacing();
        _m_bFacingRightPrevFrame = facingRight;
    }
    // Must happen whenever he leaves a ladder, because playing a main-sheet sequence does not make
    // that sheet visible.
    if (_m_nPrevMovementState == CLIMBING && _m_nMovementState != CLIMBING) {
        ShowSheet_(false);
    }
    if (const std::optional<PlayerAnimState> next = GetNextAnimState(GetAnimationInput_())) {
        PlayAnimState_(*next);
    }
}

void Player::ShowSheet_(bool climbing) {
    _m_MainAnimSprite->SetVisible(!climbing);
    _m_ClimbAnimSprite->SetVisible(climbing);
}

// Records the state before playing, so the callbacks can tell whether their transition is still
// the current one. Transitions pass a callback and this player; looping sequences need none.
void Player::PlayAnimState_(PlayerAnimState state) {
    _m_CurrentAnimState = state;
    switch (state) {
        case ANIM_CLIMB:
            ShowSheet_(true);
            _m_ClimbAnimSprite->PlayAnimation(sClimbAnimName_);
            return;
        case ANIM_WALK_JUMP_TRANS:
            _m_MainAnimSprite->PlayAnimation(sWalkJumpTransAnimName_, &Player::OnWalkJumpTransEnd_, this);
            return;
        case ANIM_JUMP_FALL_TRANS:
            _m_MainAnimSprite->PlayAnimation(sJumpFallTransAnimName_, &Player::OnJumpFallTransEnd_, this);
            return;
        case ANIM_JUMP_WALK_TRANS:
            _m_MainAnimSprite->PlayAnimation(sJumpWalkTransAnimName_, &Player::OnJumpWalkTransEnd_, this);
            return;
        case ANIM_WALK_FALL_TRANS:
            _m_MainAnimSprite->PlayAnimation(sWalkFallTransAnimName_, &Player::OnWalkFallTransEnd_, this);
            return;
        default:
            _m_MainAnimSprite->PlayAnimation(GetAnimName(state));
            return;
    }
}

// This and the next three are static so they can be passed as plain callbacks with the player as
// argument. Each names its own transition.
void Player::OnWalkJumpTransEnd_(Player* player) {
    player->OnTransitionEnd_(ANIM_WALK_JUMP_TRANS);
}
void Player::OnJumpFallTransEnd_(Player* player) {
    player->OnTransitionEnd_(ANIM_JUMP_FALL_TRANS);
}
void Player::OnJumpWalkTransEnd_(Player* player) {
    player->OnTransitionEnd_(ANIM_JUMP_WALK_TRANS);
}
void Player::OnWalkFallTransEnd_(Player* player) {
    player->OnTransitionEnd_(ANIM_WALK_FALL_TRANS);
}

void Player::OnTransitionEnd_(PlayerAnimState transition) {
    AnimationInput input = GetAnimationInput_();
    // Another sequence may have taken over in the meantime; a late callback must not replace it.
    if (input.nAnimState != transition) {
        return;
    }
    // If the movement no longer fits, the transition stays the current state. Say the walk-to-jump
    // transition ends while he is already sinking: nothing is played here, and the next update
    // that finds him sinking moves on to ANIM_JUMP_FALL_TRANS, whose rule accepts that state.
    if (const std::optional<PlayerAnimState> next = GetAnimStateAfterTransition(input)) {
        PlayAnimState_(*next);
    }
}
