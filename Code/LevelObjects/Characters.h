#pragma once
// Self-moving characters: the hero and the star balls. The movement solver grows here.

#include <memory>

#include "Code/LevelObjects/LevelObject.h"

class Character : public LevelObject {
public:
    enum MovementState : int {
        WALKING = 0,
        FALLING = 1,
        CLIMBING = 2,
    };

    Character(const Vec2D& pos, Draggability draggability);

    // A trial copy that also carries the movement state.
    std::unique_ptr<LevelObject> Clone() const override;

    virtual void UpdateMovementState() {}
    virtual void ShuntOutOfSolidObjects() {}

    int _m_nMovementState = FALLING;
    double _m_dMovementDirectionCoefficient = 1;
    double _m_dForwardVelocity = 45;
    double _m_dNormalForwardVelocity = 45;
    double _m_dDownwardVelocity = 0;
    // Per physics step: the character's own move has started / is done (another's push may do it).
    bool _m_bUpdateBegan = false;
    bool _m_bUpdateComplete = false;

protected:
    void CopyMovementStateTo_(Character& clone) const;
};

class Player : public Character {
public:
    static constexpr double _DefaultLives = 4;
    static constexpr Vec2D kSize{32, 64};

    explicit Player(const Vec2D& pos);

    bool IsDead() const { return _m_bIsDead; }
    int GetLivesLeft() const { return _m_nLivesLeft; }
    void SetLives(int lives) { _m_nLivesLeft = lives; }
    // Marks the hero dead and takes a life.
    void CauseDeath();

    bool _m_bIsDead = false;
    int _m_nLivesLeft = 4;
};
