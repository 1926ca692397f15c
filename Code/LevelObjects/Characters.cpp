/*
 * Sets up a character and the player with their types and starting state, copies movement state
 * into clones, and takes one life for each death of the player.
 */
#include "Code/LevelObjects/Characters.h"

Character::Character(const Vec2D& pos, Draggability /*draggability*/) : LevelObject(pos, NOT_DRAGGABLE) {
    _m_nType = CHARACTER;
    _m_bIsCharacter = true;
}

std::unique_ptr<LevelObject> Character::Clone() const {
    auto clone = std::make_unique<Character>(_m_v2dPos, NOT_DRAGGABLE);
    CopyCloneStateTo_(*clone);
    CopyMovementStateTo_(*clone);
    return clone;
}

void Character::CopyMovementStateTo_(Character& clone) const {
    clone._m_nMovementState = _m_nMovementState;
    clone._m_dMovementDirectionCoefficient = _m_dMovementDirectionCoefficient;
    clone._m_dForwardVelocity = _m_dForwardVelocity;
    clone._m_dNormalForwardVelocity = _m_dNormalForwardVelocity;
    clone._m_dDownwardVelocity = _m_dDownwardVelocity;
}

Player::Player(const Vec2D& pos) : Character(pos, NOT_DRAGGABLE) {
    _m_nType = PLAYER;
    SetRectsFromSize_(kSize);
    // The hero's drawables come with him, and he is in play from the start.
    _m_bEnabled = true;
    _m_nEnableTransitionState = ENABLED;
}

// The dead flag guards the count: a second call while the player is already dead, say from two
// hits in the same frame, costs no further life.
void Player::CauseDeath() {
    if (!_m_bIsDead) {
        _m_bIsDead = true;
        --_m_nLivesLeft;
    }
}
