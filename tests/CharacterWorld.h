#pragma once
// A headless game with the hero taken out, so that test characters and solids meet nothing else:
// objects are built without drawables and scrolled in as they are added, and every frame is one
// physics step of 1/64 s (at which 45 units/s is 0.703125 a frame and 250 units/s^2 is exact too).

#include <memory>
#include <utility>

#include "Code/App/WorldBuilder.h"
#include "Code/LevelObjects/Characters/Character.h"
#include "Code/LevelObjects/Characters/Player.h"
#include "Code/LevelObjects/SolidObjects/SolidObject.h"
#include "Code/Managers/LevelObjectManager.h"
#include "Code/Managers/ScrollingManager.h"
#include "tests/GameHarness.h"

// A solid of any size that counts what is asked of it.
class TestSolid : public SolidObject {
public:
    TestSolid(const Vec2D& pos, const Vec2D& size, Draggability draggability = NOT_DRAGGABLE,
              LevelObjectType type = SOLID_OBJECT)
        : SolidObject(pos, draggability) {
        _m_nType = type;
        SetRectsFromSize_(size);
        FinishConstruction_(draggability, false);
    }

    void OnWalkOnThis(Character& character) override {
        ++walkOns;
        SolidObject::OnWalkOnThis(character);
    }
    void HandleInterruptingPhysicsChanges(Character& character) override {
        ++reactions;
        SolidObject::HandleInterruptingPhysicsChanges(character);
    }

    int walkOns = 0;
    int reactions = 0;
};

// A character of the hero's size with no behaviour of its own.
class TestWalker : public Character {
public:
    static constexpr Vec2D kSize{32, 64};

    explicit TestWalker(const Vec2D& pos, const Vec2D& size = kSize) : Character(pos) {
        _m_v2dSize = size;
        RefreshBoundingRects();
        _m_bEnabled = true;
        _m_nEnableTransitionState = ENABLED;
    }
};

// Puts the character in the state the way the world does, on the support or ladder given.
inline void EnterMovementState(Character& character, Character::MovementState state,
                               const LevelObject* supportOrLadder = nullptr) {
    switch (state) {
        case Character::WALKING:
            character.BeginWalking(supportOrLadder);
            return;
        case Character::FALLING:
            character.BeginFalling();
            return;
        case Character::CLIMBING:
            character.BeginClimbing(supportOrLadder);
            return;
    }
}

class CharacterWorld {
public:
    static constexpr double kStep = 1.0 / 64;
    static constexpr double kWalkPerStep = 45.0 / 64;  // 0.703125

    CharacterWorld() {
        LevelObjectManager& objects = *LevelObjectManager::Instance;
        objects.FreeLevelObject(objects.GetPlayer()->_m_nID);
        WorldBuilder::EnterGame();
    }

    template <class T, class... Args>
    T& Add(Args&&... args) {
        return world.Register(std::make_unique<T>(std::forward<Args>(args)...));
    }
    TestSolid& AddSolid(const Vec2D& pos, const Vec2D& size,
                        LevelObject::Draggability draggability = LevelObject::NOT_DRAGGABLE,
                        LevelObject::LevelObjectType type = LevelObject::SOLID_OBJECT) {
        return Add<TestSolid>(pos, size, draggability, type);
    }
    // A 32-thick floor.
    TestSolid& AddFloor(double x, double y, double length,
                        LevelObject::Draggability draggability = LevelObject::NOT_DRAGGABLE) {
        return AddSolid({x, y}, {length, 32}, draggability, LevelObject::FLOOR);
    }
    // A walker already walking on the given support, facing right.
    TestWalker& AddWalkerOn(LevelObject& support, double x) {
        return world.PlaceOn(Add<TestWalker>(Vec2D{x, support._m_v2dPos.y - TestWalker::kSize.y}), support,
                             x);
    }

    void Step(int frames = 1) { h.Step(frames); }
    // Every character's pushes measure from where it stands now, as a group move starts them.
    static void StartPushes() {
        for (Character* c : LevelObjectManager::Instance->GetCharacters()) {
            c->_m_prePushingRect = c->_m_InteractionBoundingRect;
        }
    }

    GameHarness h;
    WorldBuilder world{false};  // movement alone: no drawables
};
