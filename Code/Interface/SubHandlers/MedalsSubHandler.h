#pragma once
// The medals screen: the player's medals area by area, and where trials start.

#include "Code/Interface/SubHandlers/MenuSubHandler.h"

class MedalsSubHandler : public MenuSubHandler {
public:
    MedalsSubHandler() { _m_bUseBackgroundFilter = true; }
    void SetVisible(bool visible) override {
        MenuSubHandler::SetVisible(visible);
        if (visible) {
            ++m_nTimesShown;
        }
    }

    int m_nTimesShown = 0;
};
