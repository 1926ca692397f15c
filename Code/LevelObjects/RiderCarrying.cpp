/*
 * Keeps walkers on a support that is being moved. WalkersStandingLevelOn only reports candidates;
 * a caller has to register them with the support before CarryRiders sees them, since that goes by
 * IsWalkingOn. CarryRiders first shifts its riders sideways in repeated passes, until each has
 * covered the whole distance or been blocked, and then lowers them after a slowly sinking support.
 */
#include "Code/LevelObjects/RiderCarrying.h"

#include <algorithm>

#include "Code/LevelObjects/Characters/Character.h"
#include "Code/LevelObjects/WorldQueries.h"
#include "Code/Managers/LevelObjectManager.h"
#include "Code/Math/GeneralMath.h"

namespace {
// More carrying passes than this mean the riders no longer make progress.
constexpr int kMaxCarryPasses = 64;
// The strip above a dragged support in which walkers count as standing on it.
constexpr double kRiderStripTop = 0.2;
// With the support's top at y 100 the strip spans 99.8 to 99.9: it cuts through the feet of
// whoever stands there without touching the support.
constexpr double kRiderStripBottom = 0.1;
// Keeps out a walker that merely meets the support's side edge.
constexpr double kRiderStripInset = 0.1;
}  // namespace

std::vector<Character*> WalkersStandingLevelOn(const LevelObject& support) {
    std::vector<Character*> walkers;
    const Rect& r = support._m_InteractionBoundingRect;
    const Rect strip = Rect::New(world::Top(r) - kRiderStripTop, world::Top(r) - kRiderStripBottom,
                                 world::Left(r) + kRiderStripInset, world::Right(r) - kRiderStripInset);
    // The strip only gathers candidates by their visual rectangles; the foot test below decides.
    // The cast relies on this query returning characters alone.
    for (LevelObject* object : world::ObjectsInRect(strip, LevelObjectManager::VISUAL_BOUNDING_RECT, true)) {
        auto& character = static_cast<Character&>(*object);
        if (character._m_nMovementState == Character::WALKING && !character.IsWalkingOn(support) &&
            GeneralMath::ApproxEqual(world::Bottom(character._m_InteractionBoundingRect), world::Top(r))) {
            walkers.push_back(&character);
        }
    }
    return walkers;
}

void CarryRiders(LevelObject& carrier, const Vec2D& allowed, double timeStep,
                 const std::vector<int>& excludedIDs, const RiderCarryRules& rules) {
    using Manager = LevelObjectManager;
    struct Rider {
        Character* pCharacter;
        double dCarried = 0;
        bool bBlocked = false;
    };
    // Fixed before the first pass: a character that starts walking on the carrier during the carry
    // is not added.
    std::vector<Rider> riders;
    for (Character* character : Manager::Instance->GetAllScrolledInCharacters()) {
        if (character->IsWalkingOn(carrier)) {
            riders.push_back({character});
        }
    }
    if (riders.empty()) {
        return;
    }

    const double target = allowed.x;
    const std::vector<int> group = Manager::Instance->GetObjectIDsInGroup(carrier._m_nID);
    // A rider that was only held back is not done and is tried again; one stopped by an object's
    // answer is.
    const auto done = [&](const Rider& r) {
        return r.bBlocked || GeneralMath::ApproxEqual(r.dCarried, target);
    };
    bool movedSome = true;
    // Riders held back by others in one pass follow in the next, once those have moved.
    for (int pass = 0;
         movedSome && !std::all_of(riders.begin(), riders.end(), done) && pass < kMaxCarryPasses; ++pass) {
        // A pass in which nobody moves ends the loop, since another would find the same obstacles.
        movedSome = false;
        for (Rider& rider : riders) {
            if (done(rider)) {
                continue;
            }
            Character& c = *rider.pCharacter;
            // Only the rest is asked for: with a target of 10, a rider held back after 4 asks for
            // 6 in the next pass.
            const Vec2D step(target - rider.dCarried, 0);
            double dx = step.x * c.GetPercentAllowedMovement(step, excludedIDs).dPercent;
            // With a zero time step riders are moved, but no crossed object is told.
            if (timeStep != 0) {
                const Rect& r = c._m_InteractionBoundingRect;
                // Shrunk so that things the rider merely touches, such as the floor under it, do
                // not count as crossed.
                const Rect swept = world::SweptRect(r, {dx, 0}).GetExpandedRect(-LevelObject::kOverlapShrink);
                std::vector<LevelObject*> crossed;
                for (LevelObject* object : world::ObjectsInRect(swept, Manager::INTERACTION_BOUNDING_RECT)) {
                    if (object->_m_nID != c._m_nID && !world::ContainsID(group, object->_m_nID)) {
                        crossed.push_back(object);
                    }
                }
                // Nearest first, because the first object to change the move ends the questions;
                // those behind it are never reached.
                std::stable_sort(crossed.begin(), crossed.end(),
                                 [&](const LevelObject* a, const LevelObject* b) {
                                     return r.DistanceToRect(a->_m_InteractionBoundingRect) <
                                            r.DistanceToRect(b->_m_InteractionBoundingRect);
                                 });
                for (LevelObject* object : crossed) {
                    const double answer = object->HandleCharacterWalkDraggingThroughThis(c, dx, timeStep);
                    if (!GeneralMath::ApproxEqual(answer, dx)) {
                        // The rider still goes as far as the answer allows, but gets no further
                        // pass: a dx of 6 answered with 2 moves it 2.
                        dx = answer;
                        rider.bBlocked = true;
                        break;
                    }
                }
            }
            if (!GeneralMath::ApproxEqual(dx, 0)) {
                // Measured over the whole carry so far: a rider carried in several passes must end up
                // carried by the sum, not by its last pass alone.
                c.Translate(c.GetNeededPushingMovement({rider.dCarried + dx, 0}));
                rider.dCarried += dx;
                movedSome = true;
            }
        }
    }

    // Riders follow a slowly sinking support instead of being left hanging in the air above it.
    const double y = allowed.y;
    // Positive y is downward. The zero test also protects the division: 2 units in 0.02 s is a
    // speed of 100.
    if (y > 0 && timeStep != 0 && y / timeStep <= Character::MaxStickyDownwardVelocity_) {
        // Shrunk so that a rider standing exactly on the top does not count as overlapping the
        // carrier.
        const Rect inner = carrier._m_InteractionBoundingRect.GetExpandedRect(-LevelObject::kOverlapShrink);
        for (Rider& rider : riders) {
            Character& c = *rider.pCharacter;
            if (rules.bSinkOnlyRidersClearOfCarrier && c._m_InteractionBoundingRect.IntersectsRect(inner)) {
                continue;
            }
            // Asked for each rider separately, so one with other ground beneath it sinks only as
            // far as that allows. Riders blocked sideways are lowered too.
            const Vec2D share = Vec2D(0, y) * c.GetPercentAllowedMovement({0, y}, excludedIDs).dPercent;
            c.Translate(c.GetNeededPushingMovement(share));
        }
    }
}
