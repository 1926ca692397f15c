#include "Code/Managers/SpriteManager.h"

void SpriteManager::RemoveAll() {}
