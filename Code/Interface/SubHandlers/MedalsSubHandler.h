#pragma once
// The medals screen: the player's medals area by area, and where trials start.

#include "Code/Interface/SubHandlers/SubHandler.h"

class MedalsSubHandler : public SubHandler {
public:
    void Show() override {
        SubHandler::Show();
        ++m_nTimesShown;
    }

    int m_nTimesShown = 0;
};
