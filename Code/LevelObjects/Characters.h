#pragma once
// Self-moving characters: the hero and the star balls.

#include "Code/LevelObjects/Characters/Character.h"
#include "Code/LevelObjects/Characters/Player.h"
#include "Code/LevelObjects/Characters/RollerBall.h"
