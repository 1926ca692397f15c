#include "Code/LevelObjects/Ladder.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Code/LevelLoading/Corridor.h"
#include "Code/LevelLoading/Room.h"
#include "Code/LevelObjects/Characters/Character.h"
#include "Code/LevelObjects/ObjectMover.h"
#include "Code/LevelObjects/ObjectRecordReader.h"
#include "Code/LevelObjects/WorldQueries.h"
#include "Code/Managers/LevelObjectManager.h"
#include "Code/Managers/RoomManager.h"
#include "Code/Managers/SoundEffectsManager.h"
#include "Code/Math/GeneralMath.h"
#include "Code/Math/Line2D.h"

namespace {
using world::Bottom;
using world::ContainsID;
using world::Left;
using world::Right;
using world::Top;

// Feet within this of a limit still count as inside it.
constexpr double kReachSlack = 0.0001;
// A walker that cannot climb here is moved this far on (or back) to get past the ladder.
constexpr double kPassNudge = 0.001;
// Room to climb: the way this far up must be free.
constexpr double kClimbHeadroom = 0.1;
// The band above the top in which a ladder counts as joined on.
constexpr double kAboveBandHeight = 10;
constexpr double kAboveBandShrink = 0.00001;
// The foot sweep reaches this far above the foot.
constexpr double kFootSweepAbove = 1;
// A snap is one move of the whole group, never cut into timed steps.
constexpr double kSnapStepTime = 999.9;

using Manager = LevelObjectManager;

// Feet below the ladder's top and at most 17 below its foot, for a walker that can climb.
bool InReach(const Character& character, const Rect& c, const Rect& l) {
    return character._m_nMovementState == Character::WALKING && character._m_bCanClimbLadders &&
           Bottom(c) + kReachSlack <= Bottom(l) + Ladder::MaxDistanceAboveGroundToGrabLadder_ &&
           Bottom(c) - kReachSlack >= Top(l);
}

// A top within step-up height above the feet is stepped onto, not climbed.
bool InGrabReach(const Character& character, const Rect& c, const Rect& l) {
    return InReach(character, c, l) && !(Bottom(c) - Top(l) < Character::MaxStepUpDistance_);
}

Ladder* AsLadder(LevelObject* object) {
    return object && object->_m_nType == LevelObject::LADDER ? static_cast<Ladder*>(object) : nullptr;
}
}  // namespace

Ladder::Ladder(const Vec2D& pos, Draggability draggability, bool loadVisuals, double height,
               int backgroundKind)
    : SectionedBar(pos, draggability),
      _m_dHeight(GeneralMath::RoundToNearest(height, dHeightIncrement_)),
      _m_nBackgroundArea(backgroundKind) {
    _m_nType = LADDER;
    SetBarExtent_(_m_dHeight, v2dSectionSize_.x);
    FinishConstruction_(draggability, loadVisuals);
}

// ---- records and visuals ----------------------------------------------------------------------------

std::optional<int> Ladder::LoadObject_(ObjectRecordReader& reader, const Vec2D& pos, bool loadVisuals,
                                       int backgroundKind) {
    const double height = reader.ReadNumber();
    const double extraRange = reader.ReadNumber();
    const int alignment = int(reader.ReadNumber());
    const bool penetrateAboveFloor = reader.ReadFlag();
    const double specialFunction = reader.ReadNumber();
    if (!reader.Failed() && (height < 0 || extraRange < 0)) {
        reader.Fail("ladder record with a negative height or extra range");
    }
    if (!reader.Failed() && specialFunction != double(NO_SPECIAL_FUNCTION) &&
        specialFunction != double(ENTRANCE) && specialFunction != double(EXIT)) {
        // The room manager keys the climb's progress on this: an unknown value would pass unseen.
        reader.Fail("ladder record with an unknown special function");
    }
    if (reader.Failed()) {
        return std::nullopt;
    }
    const RandomExtraLength extent = GetRandomExtraLength(height, extraRange, alignment);
    const int id = LevelObjectManager::Instance->AddLadder(pos + Vec2D(0, extent.dOffset), NOT_DRAGGABLE,
                                                           loadVisuals, extent.dLength, backgroundKind);
    auto* ladder = static_cast<Ladder*>(LevelObjectManager::Instance->GetLevelObject(id));
    ladder->_m_bPenetrateAboveFloor = penetrateAboveFloor;
    ladder->_m_nSpecialFunction = static_cast<LadderSpecialFunction>(int(specialFunction));
    return id;
}

void Ladder::SkipObject_(ObjectRecordReader& reader) {
    reader.SkipFields(5);
}

std::vector<SectionImage> Ladder::GetSectionImages(double height, int backgroundKind) {
    return SectionSprites::LayOut(
        height, kBarAxis, GetBackgroundAreaTexturePrefix(backgroundKind), [](int) { return "Ladder"; },
        "Ladder_Half");
}

void Ladder::OnFree_() {
    if (_m_nSpecialFunction == ENTRANCE && RoomManager::Instance) {
        RoomManager::Instance->OnFreeEntranceLadder(*this);
    }
}

// ---- climbing -----------------------------------------------------------------------------------------

double Ladder::GetPercentOfCharacterMovementAllowed(const Line2D& movement, const Character& character) {
    const Rect& c = character._m_VisualBoundingRect;
    const Rect& l = _m_VisualBoundingRect;
    const Vec2D move = movement.GetDisplacementVector();

    if (InGrabReach(character, c, l)) {
        // Stopped with its left edge on the ladder's, in line to climb; already there stops at once.
        const double s = std::fabs(move.x);
        if (s == 0) {
            return 1;
        }
        if (character._m_dMovementDirectionCoefficient == 1) {
            if (GeneralMath::ApproxLessOrEqual(Left(c), Left(l)) &&
                GeneralMath::ApproxGreaterOrEqual(Left(c) + s, Left(l))) {
                return (Left(l) - Left(c)) / s;
            }
        } else if (GeneralMath::ApproxGreaterOrEqual(Left(c), Left(l)) &&
                   GeneralMath::ApproxLessOrEqual(Left(c) - s, Left(l))) {
            return (Left(c) - Left(l)) / s;
        }
        return 1;
    }
    if (character._m_nMovementState == Character::CLIMBING && character._m_pLadderClimbingOn.Get() == this) {
        // Stopped where its feet reach the top.
        const double up = -move.y;
        const double h = c.GetHeight();
        if (up > 0 && Top(c) - up <= Top(l) - h) {
            return (Top(c) - (Top(l) - h)) / up;
        }
        return 1;
    }
    if (character._m_nMovementState == Character::FALLING && GetConnectedAboveLadder()) {
        // The joint of two stacked ladders is no top to land on.
        return 1;
    }
    return NonSolidPlatform::GetPercentOfCharacterMovementAllowed(movement, character);
}

void Ladder::HandleInterruptingPhysicsChanges(Character& character) {
    const Rect& c = character._m_VisualBoundingRect;
    const Rect& l = _m_VisualBoundingRect;

    if (InReach(character, c, l)) {
        const bool atSide =
            GeneralMath::ApproxEqual(Right(c), Left(l)) || GeneralMath::ApproxEqual(Left(c), Right(l));
        if (atSide && character.AttemptStepUpOntoObject(*this)) {
            return;
        }
        if (IsLadderClimbableByCharacter_(character)) {
            HaveCharacterClimbThis_(character);
            return;
        }
        // No room to climb here: get past the ladder, or turn back when the way on is blocked.
        const Vec2D nudge(kPassNudge * character._m_dMovementDirectionCoefficient, 0);
        if (GeneralMath::ApproxEqual(character.GetPercentAllowedMovement(nudge).dPercent, 1)) {
            character.Translate(nudge);
        } else if (GeneralMath::ApproxEqual(character.GetPercentAllowedMovement(nudge * -1).dPercent, 1)) {
            character.Translate(nudge * -1);
            character._m_dMovementDirectionCoefficient = -character._m_dMovementDirectionCoefficient;
        }
        return;
    }
    if (character._m_nMovementState == Character::CLIMBING) {
        // At the top: on up the ladder joined above, or off onto this top.
        if (Ladder* above = GetAboveLadder_()) {
            character.Translate({above->_m_v2dPos.x - _m_v2dPos.x, 0});
            character.BeginClimbing(above);
        } else {
            HaveCharacterWalkOnThis(character);
            character._m_pLadderClimbingOn = {};
        }
        return;
    }
    NonSolidPlatform::HandleInterruptingPhysicsChanges(character);
}

bool Ladder::IsLadderClimbableByCharacter_(const Character& character) {
    return character._m_bCanClimbLadders &&
           GeneralMath::ApproxEqual(character.GetPercentAllowedMovement({0, -kClimbHeadroom}).dPercent, 1);
}

void Ladder::HaveCharacterClimbThis_(Character& character) {
    character.BeginClimbing(this);

    // Entrance and exit ladders the room manager recognises itself; an ordinary ladder of a room or
    // corridor above means the hero is leaving the current one.
    if (character._m_nType == PLAYER && _m_nSpecialFunction == NO_SPECIAL_FUNCTION && RoomManager::Instance) {
        RoomManager::Instance->OnHeroReachedObject(*this);
    }
}

void Ladder::OnWalkOnThis(Character& character) {
    // The room manager watches the hero on entrance and exit ladders itself.
    if (_m_nSpecialFunction == NO_SPECIAL_FUNCTION) {
        NonSolidPlatform::OnWalkOnThis(character);
    }
}

Ladder* Ladder::GetCandidateAboveLadder_() const {
    const Vec2D corner = _m_VisualBoundingRect.v2dUpperLeft;
    const Rect probe =
        Rect::New2Points(corner + Vec2D(0, -kAboveBandHeight), corner + Vec2D(v2dSectionSize_.x, 0))
            .GetExpandedRect(-kAboveBandShrink);
    Manager::QueryOptions options;
    options.nBoundingRectType = Manager::INTERACTION_BOUNDING_RECT;
    options.nType = LADDER;
    options.bFirstOnly = true;
    const std::vector<LevelObject*> found = Manager::Instance->GetLevelObjectsInRect(probe, options);
    return found.empty() ? nullptr : AsLadder(found.front());
}

Ladder* Ladder::GetAboveLadder_() const {
    Ladder* candidate = GetCandidateAboveLadder_();
    if (candidate &&
        std::fabs(Bottom(candidate->_m_VisualBoundingRect) - Top(_m_VisualBoundingRect)) <=
            MaxVerticalDistanceBetweenLaddersToKeepClimbing_ &&
        std::fabs(Left(candidate->_m_VisualBoundingRect) - Left(_m_VisualBoundingRect)) <=
            MaxHorizontalOffsetBetweenLaddersToKeepClimbing_) {
        return candidate;
    }
    return nullptr;
}

Ladder* Ladder::GetConnectedAboveLadder() const {
    Ladder* candidate = GetCandidateAboveLadder_();
    return candidate && GeneralMath::ApproxEqual(candidate->_m_v2dPos.x, _m_v2dPos.x) ? candidate : nullptr;
}

bool Ladder::ShouldSameTypeObjectInteractBeforeTie(const LevelObject& other, const Character& character,
                                                   const Line2D& movement) {
    const auto* otherLadder = dynamic_cast<const Ladder*>(&other);
    if (!otherLadder) {
        return false;
    }
    // The ladder whose grab point comes first along the move wins.
    const Vec2D move = movement.GetDisplacementVector();
    return otherLadder->GetPercentCharacterMovementBeforeGrabLadder_(character, move) <
           GetPercentCharacterMovementBeforeGrabLadder_(character, move);
}

double Ladder::GetPercentCharacterMovementBeforeGrabLadder_(const Character& character,
                                                            const Vec2D& movement) const {
    const Rect& c = character._m_InteractionBoundingRect;
    const Rect& l = _m_InteractionBoundingRect;
    const double s = std::fabs(movement.x);
    if (!InGrabReach(character, c, l) || s == 0) {
        return 1;
    }
    if (character._m_dMovementDirectionCoefficient == 1) {
        if (Left(c) <= Left(l) && Left(c) + s >= Left(l)) {
            return (Left(l) - Left(c)) / s;
        }
    } else if (Left(c) >= Left(l) && Left(c) - s <= Left(l)) {
        return (Left(c) - Left(l)) / s;
    }
    return 1;
}

// ---- a ladder in motion -------------------------------------------------------------------------------

Vec2D Ladder::HandleCharacterInteractionFromThisMovement(const Vec2D& movement, double timeStep,
                                                         const std::vector<int>& excludedIDs, bool testOnly,
                                                         bool preferVerticalAtCorners) {
    if (testOnly) {
        return movement;
    }
    const Vec2D a = NonSolidPlatform::HandleCharacterInteractionFromThisMovement(
        movement, timeStep, excludedIDs, false, preferVerticalAtCorners);
    const std::vector<int> group = Manager::Instance->GetObjectIDsInGroup(_m_nID);
    const Rect& l = _m_InteractionBoundingRect;

    // Climbers move with their ladder unless something stops them.
    for (Character* climber : Manager::Instance->GetAllScrolledInCharacters()) {
        if (climber->_m_pLadderClimbingOn.Get() != this) {
            continue;
        }
        const Vec2D before = climber->_m_v2dPos;
        if (climber->GetAllowedMovement(a, &group, false).v2dMovement.ApproxEqual(a)) {
            climber->Translate(climber->GetNeededPushingMovement(a));
        } else {
            const Character::Interruption stop = climber->GetPercentTimeBeforeInterruption(0, a);
            if (!GeneralMath::ApproxEqual(stop.dPercent, 1) && stop.pObject) {
                climber->Translate(climber->GetNeededPushingMovement(a * stop.dPercent));
                LevelObject* blocker = stop.pObject;
                bool lifted = false;
                const double feet = Bottom(climber->_m_InteractionBoundingRect);
                // Sinking onto a floor under the player's hand or a mover: a climber whose feet stick
                // out below the foot stays on the ladder, lifted to where its foot comes to rest (from
                // where he stands now: his share of the move is already made), rather than knocked off.
                if ((_m_bInObjectMoverMovement || _m_bInUserDraggingMovement) &&
                    (blocker->_m_bIsSolid || blocker->_m_bIsNonSolidPlatform) && a.y > 0 &&
                    feet > Bottom(l)) {
                    const Vec2D lift(0, std::min(0.0, Bottom(l) + a.y - feet));
                    if (climber->GetAllowedNonSlidingMovement(lift, nullptr, false)
                            .v2dMovement.ApproxEqual(lift)) {
                        climber->Translate(lift);
                        lifted = true;
                    }
                }
                if (!lifted) {
                    blocker->HandleInterruptingPhysicsChanges(*climber);
                    climber->UpdateMovementState();
                }
                if (blocker == this) {
                    HaveCharacterClimbThis_(*climber);
                }
            } else {
                climber->Translate(climber->GetNeededPushingMovement(a));
            }
        }
        const Vec2D change = climber->_m_v2dPos - before;
        if (!change.ApproxEqual({0, 0})) {
            climber->HandlePassOverInteractionFromMovement(change, excludedIDs);
        }
    }

    // The foot sweep: one walker whose feet the foot passes over is taken onto the ladder.
    const Rect& v = _m_VisualBoundingRect;
    const Rect band = Rect::New(Bottom(v) - kFootSweepAbove, Bottom(v) + MaxDistanceAboveGroundToGrabLadder_,
                                Left(v), Right(v));
    const Rect movedBand = band.GetOffsetRect(a);
    const Rect sweep = band.GetBoundingRectWithOtherRect(movedBand);
    Manager::QueryOptions options;
    options.bCharactersOnly = true;
    const Vec2D n = _m_v2dPos + a;
    for (LevelObject* object : Manager::Instance->GetLevelObjectsInRect(sweep, options)) {
        auto& walker = static_cast<Character&>(*object);
        if (walker._m_nMovementState != Character::WALKING || !walker._m_bCanClimbLadders) {
            continue;
        }
        const double x = walker._m_v2dPos.x;
        const bool inLine = a.x >= 0 ? (_m_v2dPos.x <= x && x <= n.x) : (n.x <= x && x <= _m_v2dPos.x);
        // A rising ladder reaches new feet only once it rises by the whole grab reach.
        const double feetFrom = a.y >= 0 ? Bottom(v) - kReachSlack : Bottom(movedBand) - kReachSlack;
        const double feetTo = a.y >= 0 ? Bottom(movedBand) : Bottom(v);
        const Rect& w = walker._m_InteractionBoundingRect;
        if (!inLine || Bottom(w) < feetFrom || Bottom(w) > feetTo) {
            continue;
        }
        const Vec2D target(n.x, n.y + v.GetHeight() - w.GetHeight());
        const Vec2D d = target - w.v2dUpperLeft;
        if (walker.AttemptPushing(d, {}, true).ApproxEqual(d)) {
            walker.AttemptPushing(d);
            HaveCharacterClimbThis_(walker);
            break;
        }
    }
    return a;
}

double Ladder::HandleCharacterWalkDraggingThroughThis(Character& character, double distance,
                                                      double /*timeStep*/) {
    if (!character._m_bCanClimbLadders || GeneralMath::ApproxEqual(distance, 0)) {
        return distance;
    }
    const double cx = character._m_v2dPos.x;
    const double lx = _m_v2dPos.x;
    const bool passes =
        (distance > 0 && cx < lx && lx < cx + distance) || (distance < 0 && cx + distance < lx && lx < cx);
    if (!passes) {
        return distance;
    }
    // Carried past the ladder's line: it grabs the ladder there if it has room to climb.
    character.Translate({lx - cx, 0});
    if (IsLadderClimbableByCharacter_(character)) {
        HaveCharacterClimbThis_(character);
        return lx - cx;
    }
    character.Translate({cx - lx, 0});
    return distance;
}

void Ladder::OnPreDrag(const Vec2D& /*prevTouchPoint*/, const Vec2D& /*newTouchPoint*/) {
    // A dragged ladder takes over the climbers of a ladder beside it that it reaches; it never
    // re-registers walkers on its top.
    Manager::QueryOptions options;
    options.bCharactersOnly = true;
    const Rect inner = _m_InteractionBoundingRect.GetExpandedRect(-kOverlapShrink);
    for (LevelObject* object : Manager::Instance->GetLevelObjectsInRect(inner, options)) {
        auto& climber = static_cast<Character&>(*object);
        Ladder* k = AsLadder(climber._m_pLadderClimbingOn.Get());
        if (climber._m_nMovementState != Character::CLIMBING || !k || k == this ||
            std::fabs(k->_m_v2dPos.x - _m_v2dPos.x) > MaxHorizontalOffsetBetweenLaddersToKeepClimbing_) {
            continue;
        }
        const Ladder* top = k->GetAboveLadder_();
        if (!top) {
            top = k;
        }
        if (top->_m_v2dPos.y - MaxDistanceAboveGroundToGrabLadder_ > Bottom(_m_InteractionBoundingRect)) {
            continue;
        }
        if (GeneralMath::ApproxEqual(k->_m_v2dPos.x, _m_v2dPos.x)) {
            HaveCharacterClimbThis_(climber);
            continue;
        }
        const Vec2D shift(_m_v2dPos.x - k->_m_v2dPos.x, 0);
        if (climber.GetAllowedNonSlidingMovement(shift).v2dMovement.ApproxEqual(shift)) {
            climber.Translate(shift);
            HaveCharacterClimbThis_(climber);
        }
    }
}

// ---- snapping -------------------------------------------------------------------------------------------

std::optional<Vec2D> Ladder::SnapToConnectingLadder(int snapMode, int soundMode, bool testOnly) {
    if (snapMode == USE_OBJECT_DRAGGABILITY) {
        snapMode = _m_nDraggability;
    }
    if (snapMode == NO_MOVEMENT) {
        return std::nullopt;
    }
    const Rect r = _m_InteractionBoundingRect;
    const double D = MaxSnappingDistance_;
    const std::vector<int> group = Manager::Instance->GetObjectIDsInGroup(_m_nID);

    std::optional<Vec2D> chosen;
    double best = std::numeric_limits<double>::infinity();
    const auto consider = [&](double endY, bool above) {
        Manager::QueryOptions options;
        options.nType = LADDER;
        const Rect area = Rect::New(endY - D, endY + D, Left(r) - D, Right(r) + D);
        for (LevelObject* candidate : Manager::Instance->GetLevelObjectsInRect(area, options)) {
            if ((candidate->_m_pObjectMover &&
                 candidate->_m_pObjectMover->_m_nMovementType == ObjectMover::HORIZONTAL) ||
                ContainsID(group, candidate->_m_nID)) {
                continue;
            }
            const Rect& o = candidate->_m_InteractionBoundingRect;
            // Above: this top onto its foot; below: this foot onto its top; left edges aligned.
            const Vec2D offset = above ? Vec2D(Left(o), Bottom(o)) - r.v2dUpperLeft
                                       : o.v2dUpperLeft - Vec2D(Left(r), Bottom(r));
            const double d = offset.Magnitude();
            if (d > D || !(d < best)) {
                continue;
            }
            if ((snapMode == HORIZONTAL && !GeneralMath::ApproxEqual(offset.y, 0)) ||
                (snapMode == VERTICAL && !GeneralMath::ApproxEqual(offset.x, 0))) {
                continue;
            }
            // Characters are no obstacle: the group move pushes or carries them.
            if (GetAllowedMovement(offset, &group, true).v2dMovement.ApproxEqual(offset)) {
                chosen = offset;
                best = d;
            }
        }
    };
    consider(Top(r), true);
    consider(Bottom(r), false);

    if (!chosen || testOnly) {
        return chosen;
    }
    Manager::Instance->AttemptObjectMovement(_m_nID, *chosen, kSnapStepTime);
    if (soundMode == ALWAYS_SOUND || (soundMode == SOUND_IF_MOVE && !chosen->ApproxEqual({0, 0}))) {
        SoundEffectsManager::Instance->PlaySoundEffect(SoundEffectsManager::LADDER_SNAP);
    }
    return chosen;
}
