#pragma once
// The settings: music, sounds, the room timer and the phone's keys.

#include "Code/Interface/SubHandlers/MenuSubHandler.h"

class SettingsSubHandler : public MenuSubHandler {
public:
    SettingsSubHandler() { _m_bUseBackgroundFilter = true; }
};
