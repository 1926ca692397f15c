#include "Code/Managers/ScrollingManager.h"

void ScrollingManager::Init(double upperY) { _m_dCurrentUpperY = upperY; }

void ScrollingManager::ProcessEndOfFramePlayerPosY(double, double) {}
