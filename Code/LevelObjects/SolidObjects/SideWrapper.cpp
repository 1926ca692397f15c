#include "Code/LevelObjects/SolidObjects/SideWrapper.h"

SideWrapper::SideWrapper(WrapperSide side)
    : LevelObject(side == LEFT ? Vec2D{-64, -100000} : Vec2D{320, -100000}, NOT_DRAGGABLE), _m_nSide(side) {
    _m_nType = SIDE_WRAPPER;
    _m_bIsSolid = true;
    _m_bEnabled = true;
    SetRectsFromSize_({64, 200000});
}
