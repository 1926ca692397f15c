#pragma once
// The base of every object in a room. For now this holds what the frame loop and the state dump
// read; the full life cycle (fades, draggability visuals, movers, records) grows here.

#include <string>

#include "Code/Math/Rect.h"
#include "Code/Math/Vec2D.h"

class LevelObject {
public:
    enum LevelObjectType : int {
        LEVEL_OBJECT = 1,
        SOLID_OBJECT = 2,
        NON_SOLID_PLATFORM = 3,
        CHARACTER = 4,
        WALL = 5,
        FLOOR = 6,
        LEDGE = 7,
        LADDER = 8,
        PORTAL = 9,
        SPRING_BOX = 10,
        SIDE_WRAPPER = 11,
        PLAYER = 12,
        ROLLER_BALL = 13,
        SWITCH = 14,
        SWITCH_BLOCK = 15,
        NIGHTMARE = 16,
        FLOATING_TEXT = 17,
        ARROW = 18,
        SCROLL_BOOSTER = 19,
        BREAKABLE_BLOCK = 20,
        DIRECTIONAL_BOOSTER = 21,
        CRUMBLING_BLOCK = 22,
        LINKED_FLOOR = 23,
        NUM_TYPES = 23,
    };

    enum Draggability : int {
        NOT_DRAGGABLE = 1,
        HORIZONTAL = 2,
        VERTICAL = 3,
        FREE_MOVEMENT = 4,
    };

    enum ScrolledInState : int {
        NOT_SCROLLED_IN = 1,
        SCROLLED_IN = 2,
        SCROLLED_OUT = 3,
    };

    static const char* GetTypeName(int type);

    LevelObject(const Vec2D& pos, Draggability draggability);
    virtual ~LevelObject() = default;
    LevelObject(const LevelObject&) = delete;
    LevelObject& operator=(const LevelObject&) = delete;

    // Per-frame and per-step operations that the registry's passes call.
    virtual void UpdateVisuals(double /*physicsTime*/) {}
    virtual void Update(double /*stepTime*/) {}
    virtual void PhysicsIterationCleanup() {}
    virtual void SetVisualsToPosition() {}
    virtual void Free() {}

    Vec2D GetPos() const { return _m_v2dPos; }
    void SetPos(const Vec2D& pos);

    int _m_nID = -1;
    LevelObjectType _m_nType = LEVEL_OBJECT;
    Vec2D _m_v2dPos;
    Vec2D _m_v2dInitialPos;
    Rect _m_VisualBoundingRect;
    Rect _m_InteractionBoundingRect;
    Draggability _m_nDraggability = NOT_DRAGGABLE;
    bool _m_bEnabled = false;
    bool _m_bDestroyed = false;
    int _m_bScrolledInState = NOT_SCROLLED_IN;
    bool _m_bIsSolid = false;
    bool _m_bIsNonSolidPlatform = false;
    bool _m_bIsCharacter = false;
    bool _m_bIsCosmetic = false;
    bool _m_bMovedThisFrame = false;

protected:
    // Sets both rectangles to the size at the current position.
    void SetRectsFromSize_(const Vec2D& size);
    Vec2D m_v2dSize;
};
