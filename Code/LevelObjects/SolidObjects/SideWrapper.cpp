#include "Code/LevelObjects/SolidObjects/SideWrapper.h"

SideWrapper::SideWrapper(WrapperSide side)
    : SolidObject(side == LEFT ? Vec2D{-64, -100000} : Vec2D{320, -100000}, NOT_DRAGGABLE, false),
      _m_nSide(side) {
    _m_nType = SIDE_WRAPPER;
    SetRectsFromSize_({64, 200000});
    // Side wrappers have no look to fade and act from the start.
    _m_bEnabled = true;
    _m_nEnableTransitionState = ENABLED;
}
