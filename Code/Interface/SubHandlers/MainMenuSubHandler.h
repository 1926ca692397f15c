#pragma once
// The main menu, the screen the game starts on and comes back to.

#include "Code/Interface/SubHandlers/SubHandler.h"

class MainMenuSubHandler : public SubHandler {
public:
    // Nothing: the key is the phone's way out of an app, and the game stays open here.
    void OnBackKey() override {}
};
