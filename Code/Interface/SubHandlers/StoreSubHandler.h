#pragma once
// The store, where points buy aids and start areas.

#include "Code/Interface/SubHandlers/MenuSubHandler.h"

class StoreSubHandler : public MenuSubHandler {
public:
    StoreSubHandler() { _m_bUseBackgroundFilter = true; }
};
