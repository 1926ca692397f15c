#pragma once
// The two invisible walls past the screen edges that carry characters round to the other side.

#include "Code/LevelObjects/SolidObjects/SolidObject.h"

class SideWrapper : public SolidObject {
public:
    enum WrapperSide : int {
        LEFT = 0,
        RIGHT = 1,
    };

    explicit SideWrapper(WrapperSide side);

    WrapperSide _m_nSide;
};
