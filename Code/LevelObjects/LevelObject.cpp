#include "Code/LevelObjects/LevelObject.h"

const char* LevelObject::GetTypeName(int type) {
    static const char* const kNames[] = {"NONE",          "LEVEL_OBJECT", "SOLID_OBJECT",     "NON_SOLID_PLATFORM",
                                         "CHARACTER",     "WALL",         "FLOOR",            "LEDGE",
                                         "LADDER",        "PORTAL",       "SPRING_BOX",       "SIDE_WRAPPER",
                                         "PLAYER",        "ROLLER_BALL",  "SWITCH",           "SWITCH_BLOCK",
                                         "NIGHTMARE",     "FLOATING_TEXT", "ARROW",           "SCROLL_BOOSTER",
                                         "BREAKABLE_BLOCK", "DIRECTIONAL_BOOSTER", "CRUMBLING_BLOCK", "LINKED_FLOOR"};
    if (type < 1 || type > NUM_TYPES) {
        return "UNKNOWN";
    }
    return kNames[type];
}

LevelObject::LevelObject(const Vec2D& pos, Draggability draggability)
    : _m_v2dPos(pos), _m_v2dInitialPos(pos), _m_nDraggability(draggability) {}

void LevelObject::SetPos(const Vec2D& pos) {
    _m_v2dPos = pos;
    SetRectsFromSize_(m_v2dSize);
    _m_bMovedThisFrame = true;
}

void LevelObject::SetRectsFromSize_(const Vec2D& size) {
    m_v2dSize = size;
    _m_VisualBoundingRect = Rect::New2Points(_m_v2dPos, _m_v2dPos + size);
    _m_InteractionBoundingRect = _m_VisualBoundingRect;
}
