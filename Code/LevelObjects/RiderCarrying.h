#pragma once
// Carrying the walkers that ride a moved support (a solid or a pass-through platform): sideways by the
// support's move, each as far as its way allows, and down after a slowly sinking support.

#include <vector>

#include "Code/Math/Vec2D.h"

class Character;
class LevelObject;

struct RiderCarryRules {
    // Solids leave a rider that overlaps them where it is when they sink; platforms take every rider.
    bool bSinkOnlyRidersClearOfCarrier = true;
};

// Walkers that stand level on the support's top but are registered on a neighbour: a sideways drag of
// the support makes them walk on it, so that it carries them too.
std::vector<Character*> WalkersStandingLevelOn(const LevelObject& support);

// The members of the carrier's own group are never asked what a rider crossed: they move with the
// carrier, so at their places after the move a carried rider has crossed none of them. A ladder of
// the group that overtakes a rider held back takes it on with its foot sweep instead.
void CarryRiders(LevelObject& carrier, const Vec2D& allowed, double timeStep,
                 const std::vector<int>& excludedIDs, const RiderCarryRules& rules);
