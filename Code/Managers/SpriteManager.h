#pragma once
// The sixteen display layers and which drawable lies in which.

#include "Code/System/Singleton.h"

class SpriteManager : public Singleton<SpriteManager> {
public:
    // Removes every display object the game made (the application is exiting).
    void RemoveAll();
};
