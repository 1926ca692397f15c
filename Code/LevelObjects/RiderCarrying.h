#pragma once
// Carrying the walkers that ride a moved support (a solid or a pass-through platform): sideways by the
// support's move, each as far as its way allows, and down after a slowly sinking support.

#include <vector>

#include "Code/Math/Vec2D.h"

class Character;
class LevelObject;

struct RiderCarryRules {
    // Solids do not ask the members of their own group what a rider crossed; platforms ask them
    // (a ladder of the platform's group takes its rider up).
    bool bSkipCarriersGroup = true;
    // Solids leave a rider that overlaps them where it is when they sink; platforms take every rider.
    bool bSinkOnlyRidersClearOfCarrier = true;
};

// Walkers that stand level on the support's top but are registered on a neighbour: a sideways drag of
// the support makes them walk on it, so that it carries them too.
std::vector<Character*> WalkersStandingLevelOn(const LevelObject& support);

void CarryRiders(LevelObject& carrier, const Vec2D& allowed, double timeStep,
                 const std::vector<int>& excludedIDs, const RiderCarryRules& rules);
