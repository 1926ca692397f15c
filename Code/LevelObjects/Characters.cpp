#include "Code/LevelObjects/Characters.h"

Character::Character(const Vec2D& pos, Draggability draggability) : LevelObject(pos, draggability) {
    _m_nType = CHARACTER;
    _m_bIsCharacter = true;
}

Player::Player(const Vec2D& pos) : Character(pos, NOT_DRAGGABLE) {
    _m_nType = PLAYER;
    _m_bEnabled = true;
    SetRectsFromSize_({32, 64});
}

void Player::CauseDeath() {
    if (!_m_bIsDead) {
        _m_bIsDead = true;
        --_m_nLivesLeft;
    }
}
