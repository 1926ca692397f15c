#pragma once
// The credits, page by page.

#include "Code/Interface/SubHandlers/MenuSubHandler.h"

class CreditsSubHandler : public MenuSubHandler {
public:
    CreditsSubHandler() { _m_bUseBackgroundFilter = true; }
};
