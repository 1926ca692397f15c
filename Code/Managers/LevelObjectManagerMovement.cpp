// Every movement of level objects by the world: a group moved by a vector (cut at blockers, pushing
// and carrying characters), blockers shoved aside when they barely reach into a straight path, and
// the player's drags held to their axis and slid around corners.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "Code/LevelObjects/Characters/Character.h"
#include "Code/LevelObjects/LevelObject.h"
#include "Code/LevelObjects/SolidObjects/LinkedFloor.h"
#include "Code/LevelObjects/SolidObjects/SwitchBlock.h"
#include "Code/Managers/LevelObjectManager.h"
#include "Code/Managers/ObjectManipulationManager.h"
#include "Code/Managers/SoundEffectsManager.h"
#include "Code/Math/GeneralMath.h"
#include "Code/System/BuildFlags.h"
#include "Code/System/DebugFunctions.h"
#include "Code/System/Globals.h"

namespace {

using Manager = LevelObjectManager;

// Shared by IsZero and Differ, so a movement counts as none, and two movements as equal, at the
// same scale throughout this code.
constexpr double kTolerance = 0.000001;
// The blocking strip lies this far beyond the object's side, and stops this far short of its ends.
constexpr double kBlockingStripNear = 0.1;
constexpr double kBlockingStripFar = 0.2;
constexpr double kBlockingStripInset = 0.1;
// A pushed chain may leave the screen's width by no more than this.
constexpr double kScreenEdgeTolerance = 0.0001;
// In the blocker search of a diagonal drag: a later candidate this close to the best takes its place,
// and a fraction below the contact threshold is a contact.
constexpr double kBlockerTieTolerance = 0.00001;
constexpr double kContactThreshold = 0.99999;

bool IsZero(double v) {
    return GeneralMath::ApproxEqual(v, 0, kTolerance);
}

bool IsZero(const Vec2D& v) {
    return IsZero(v.x) && IsZero(v.y);
}

bool Differ(const Vec2D& a, const Vec2D& b) {
    return !a.ApproxEqual(b, kTolerance);
}

// A movement no drag, mover or snap can make in one frame (a finger that jumped, a number gone
// wrong): stepping through it would never end, and nothing that far off is a place to move to.
bool IsAbsurd(const Vec2D& movement) {
    const double limit = Manager::kMaxMovementPerCall;
    // Written so that a NaN, which compares false, counts as absurd too.
    return !(std::fabs(movement.x) <= limit && std::fabs(movement.y) <= limit);
}

bool IsSwitchBlock(const LevelObject& object) {
    return dynamic_cast<const SwitchBlock*>(&object) != nullptr;
}

// A switch block that neither blocks nor is blocked just now.
bool IsPassableSwitchBlock(const LevelObject& object) {
    const auto* block = dynamic_cast<const SwitchBlock*>(&object);
    return block && (!block->_m_bCurrentlySolid || block->_m_bOverlappingObjectsWhileSolid);
}

bool IsHorizontal(int direction) {
    return direction == Manager::LEFT || direction == Manager::RIGHT;
}

bool Contains(const std::vector<int>& ids, int id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

double PushAllowance() {
    return ObjectManipulationManager::m_PushOutOfWayAllowance;
}

// How far a blocker in the strip must go, sideways to the direction, to just touch the object's edge:
// up or down for a horizontal direction, left or right for a vertical one. Nothing when it reaches
// too far in from both ends.
std::optional<Vec2D> GetPushAside(const Rect& o, const Rect& b, int direction) {
    // With an allowance of 5 and an object from y 100 to 140, a blocker from 60 to 103 reaches in
    // by 3 and gets (0, -3); one from 138 to 180 reaches in by 2 and gets (0, 2); one from 110 to
    // 130 would need 30 or 30 and gets nothing. If both ends would do, up or left wins.
    const double a = PushAllowance();
    const double ot = o.v2dUpperLeft.y, ob = o.v2dLowerRight.y, ol = o.v2dUpperLeft.x,
                 orr = o.v2dLowerRight.x;
    const double bt = b.v2dUpperLeft.y, bb = b.v2dLowerRight.y, bl = b.v2dUpperLeft.x, br = b.v2dLowerRight.x;
    if (IsHorizontal(direction)) {
        // The difference is not checked for being negative. A blocker that has already cleared the
        // edge, with its bottom at 98 above a top at 100, would get (0, 2) and be sent back
        // towards the object, so callers must pass only blockers that still meet the strip.
        if (bb - ot <= a) {
            return Vec2D(0, ot - bb);
        }
        if (ob - bt <= a) {
            return Vec2D(0, ob - bt);
        }
        return std::nullopt;
    }
    if (br - ol <= a) {
        return Vec2D(ol - br, 0);
    }
    if (orr - bl <= a) {
        return Vec2D(orr - bl, 0);
    }
    return std::nullopt;
}

// Brings back every position a trial translation changed, bit for bit, however the trial ends.
class PositionRestorer {
public:
    explicit PositionRestorer(std::vector<LevelObject*> objects) : m_vObjects(std::move(objects)) {
        for (const LevelObject* object : m_vObjects) {
            // A null object still gets an entry, which keeps the two lists the same length so that
            // the destructor can pair them by index.
            m_vPositions.push_back(object ? object->_m_v2dPos : Vec2D());
        }
    }
    ~PositionRestorer() {
        for (size_t i = 0; i < m_vObjects.size(); ++i) {
            if (m_vObjects[i]) {
                // Sets the stored position instead of translating backwards, since adding and then
                // subtracting a vector can leave a rounding error.
                m_vObjects[i]->SetPos(m_vPositions[i]);
            }
        }
    }
    // A copy would set the positions back a second time at the end of its own life, undoing
    // whatever had moved the objects in between.
    PositionRestorer(const PositionRestorer&) = delete;
    PositionRestorer& operator=(const PositionRestorer&) = delete;

private:
    std::vector<LevelObject*> m_vObjects;
    std::vector<Vec2D> m_vPositions;
};

}  // namespace

// ---- the objects a rect meets -------------------------------------------------------------------

std::vector<LevelObject*> LevelObjectManager::GetObjectsMeetingRect_(const Rect& rect) const {
    // IDs without an object are skipped, and an object whose ID turns up more than once is listed
    // once, in the order first met. The blocker search of a diagonal drag depends on that order
    // when it settles near ties.
    std::vector<LevelObject*> objects;
    for (const int id : GetLevelObjectIDsInRect(rect)) {
        LevelObject* object = GetLevelObject(id);
        if (object && std::find(objects.begin(), objects.end(), object) == objects.end()) {
            objects.push_back(object);
        }
    }
    return objects;
}

// ---- moving a group -----------------------------------------------------------------------------

Vec2D LevelObjectManager::AttemptObjectMovement(int id, const Vec2D& movement, double time,
                                                const std::vector<int>* excludedIDs, bool limitsApplied) {
    // The movement is first cut at blockers as a whole, then walked in short steps in which
    // characters may cut it further, and for a group undone at the end if a character ended up
    // inside something. The return value is the movement really made, which is zero for an unknown
    // ID or an absurd movement.
    LevelObject* object = GetLevelObject(id);
    if (object == nullptr || IsAbsurd(movement)) {
        return {};
    }
    const std::vector<int> group = GetObjectIDsInGroup(id);
    std::vector<LevelObject*> members = GetLevelObjects(group);
    std::erase(members, nullptr);
    // Later loops ask and move the members in this order. The sort is stable, so members that have
    // no precedence over each other keep their order from the group.
    std::stable_sort(members.begin(), members.end(), [](const LevelObject* a, const LevelObject* b) {
        return LevelObject::ShouldObjectBeGroupMovedBeforeOtherObject(*a, *b);
    });
    const size_t n = members.size();
    // The group's own IDs join the caller's exclusions, otherwise members that touch would block
    // one another.
    std::vector<int> ignore = excludedIDs ? *excludedIDs : std::vector<int>{};
    ignore.insert(ignore.end(), group.begin(), group.end());

    Vec2D allowed = movement;
    // One member without the flag is enough to make the whole group stop at blockers.
    const bool passesThroughBlockers = std::all_of(members.begin(), members.end(), [](const LevelObject* m) {
        return m->_m_bIsOverlappableByNonCharacters;
    });
    // A caller that passes limitsApplied, such as the diagonal drag, has already cut the movement
    // at its blockers. The cuts inside the step loop still apply to it.
    if (!limitsApplied && !passesThroughBlockers) {
        allowed = CutAtMembersBlockers_(members, movement, ignore);
    }

    if (IsZero(allowed)) {
        const ObjectManipulationManager* touch = ObjectManipulationManager::Instance;
        // A thud needs a user drag that is past its first movement, and is considered once per
        // stop; the flag is cleared as soon as a movement gets through the cut. The test on time
        // also protects the division by it below.
        if (!_m_bThudPlayedForThisStop && object->_m_bInUserDraggingMovement && !IsZero(time) &&
            !(touch && touch->IsFirstDragMovement())) {
            const double length = movement.Magnitude();
            // Both the distance and the speed must reach their minimum: a length of 12 in a time
            // of 0.02 is a speed of 600.
            if (length >= _m_dMinimumMovementMagnitudeForThud &&
                length / time >= _m_dMinimumHitSpeedForThud && SoundEffectsManager::Instance) {
                SoundEffectsManager::Instance->PlaySoundEffect(SoundEffectsManager::BLOCK_HIT);
            }
            // A soft stop counts too: the hard push that follows it against the same blocker is silent.
            _m_bThudPlayedForThisStop = true;
        }
        return {};
    }
    _m_bThudPlayedForThisStop = false;

    const double limit = n > 1 ? kGroupMovementStepLimit : kSingleObjectStepLimit;
    // The larger axis is scaled to the limit, which keeps the direction. With a limit of 4, an
    // allowed movement of (10, 5) gives steps of (4, 2): total is 10 and stepLength 4, so the walk
    // takes two whole steps and a last one at half size, (2, 1).
    const double larger = std::max(std::fabs(allowed.x), std::fabs(allowed.y));
    const Vec2D step = larger <= limit ? allowed : allowed * (limit / larger);

    // Only a group movement can be backed out at the end, so only then are the characters'
    // starting positions kept.
    std::vector<std::pair<Character*, Vec2D>> characterPositions;
    if (n > 1) {
        for (Character* character : _m_vCharacters) {
            characterPositions.emplace_back(character, character->_m_v2dPos);
        }
    }

    // Progress is measured on one axis, x if there is any movement on it, otherwise y. A zero
    // movement has returned above, so total is not zero when the time is divided by it.
    const bool alongX = !IsZero(allowed.x);
    const double total = std::fabs(alongX ? allowed.x : allowed.y);
    const double stepLength = std::fabs(alongX ? step.x : step.y);
    // Every step takes the time of a whole step, the short last one included.
    const double stepTime = time * stepLength / total;
    double done = 0;
    Vec2D result;
    std::vector<std::pair<Character*, Vec2D>> characterStepStart;
    while (done < total) {
        const bool last = done + stepLength >= total;
        const Vec2D thisStep = last ? step * ((total - done) / stepLength) : step;
        for (Character* character : _m_vCharacters) {
            character->_m_prePushingRect = character->_m_InteractionBoundingRect;
        }

        const auto interactWithCharacters = [&](const Vec2D& wanted) {
            // A single object has no other members to agree with and goes straight to the real
            // interaction. A group first collects trial answers, so that no character is moved for
            // a step that another member would refuse.
            if (n == 1) {
                return members.front()->HandleCharacterInteractionFromThisMovement(wanted, stepTime, ignore,
                                                                                   false, false);
            }
            // The trial is made with the vertical preference first, and without it only if that
            // leaves no movement at all.
            Vec2D made = AccumulateCharacterMovementRestriction_(wanted, stepTime, members, ignore, true);
            if (IsZero(made)) {
                made = AccumulateCharacterMovementRestriction_(wanted, stepTime, members, ignore, false);
            }
            for (LevelObject* member : members) {
                // These members do not take part in the restriction. Their effect on characters
                // comes after the move, in HandleGroupPassOverCharacters_.
                if (member->_m_bHasNonBlockingCharacterInteraction) {
                    continue;
                }
                const Vec2D answer =
                    member->HandleCharacterInteractionFromThisMovement(made, stepTime, ignore, false, false);
                // A member may still answer with less than the trial promised, and the members
                // after it are then asked about the reduced movement.
                if (Differ(answer, made)) {
                    made = Vec2D::GetCombinedMinMagnitudeVector(answer, made);
                }
            }
            return made;
        };

        characterStepStart.clear();
        // Taken before the interaction, which may move characters, so that a rejected attempt can
        // be taken back within this step.
        for (Character* character : _m_vCharacters) {
            characterStepStart.emplace_back(character, character->_m_v2dPos);
        }
        Vec2D wanted = thisStep;
        Vec2D granted = interactWithCharacters(wanted);
        // A character that cuts the step on one axis turns it: the turned step must be cut at the
        // members' blockers again, or it would carry them into a solid the first cut never met.
        for (int recut = 0; Differ(granted, wanted) && !passesThroughBlockers; ++recut) {
            const Vec2D cut = CutAtMembersBlockers_(members, granted, ignore);
            // The blockers accept what the characters granted, so the step can be made as it is.
            // The loop also ends when the characters accept a cut in full, because that movement
            // has already been checked against the blockers.
            if (!Differ(cut, granted)) {
                break;
            }
            // The characters have reacted to a movement that will not be made. They must stand
            // where the step began before they are asked about the smaller one.
            for (const auto& [character, pos] : characterStepStart) {
                character->SetPos(pos);
            }
            // The attempts are limited because characters and blockers could go on cutting in
            // turn. Giving up means a step of zero, with the characters already back in their
            // places.
            if (recut == kMaxCharacterRecuts) {
                granted = {};
                break;
            }
            wanted = cut;
            granted = interactWithCharacters(wanted);
        }
        std::vector<Rect> sweeps;
        // Must be recorded before the members move. Each sweep spans a member's rect before and
        // after the step, so it also catches a character that lies between the two positions; its
        // index is that of the member.
        if (n > 1) {
            for (const LevelObject* member : members) {
                const Rect& r = member->_m_VisualBoundingRect;
                sweeps.push_back(r.GetBoundingRectWithOtherRect(r.GetOffsetRect(granted)));
            }
        }

        for (LevelObject* member : members) {
            member->Translate(granted);
        }
        if (n > 1) {
            HandleGroupPassOverCharacters_(members, sweeps, ignore);
        }
        result += granted;
        // The planned step counts, not the granted one, so characters never change the step count;
        // the last step ends the walk exactly, whatever its rounding.
        done = last ? total : done + stepLength;
    }

    if (n > 1) {
        const bool characterInside = std::any_of(_m_vCharacters.begin(), _m_vCharacters.end(),
                                                 [](const Character* c) { return c->IsPenetratingObject(); });
        if (characterInside) {
            if (DEBUG) {
                std::printf("Penetration error!  Backing out group movement!\n");
            }
            // The saved pointers may refer to characters that went away during the walk, so each
            // is looked for among the current characters before it is used.
            for (const auto& [character, pos] : characterPositions) {
                if (std::find(_m_vCharacters.begin(), _m_vCharacters.end(), character) !=
                    _m_vCharacters.end()) {
                    character->SetPos(pos);
                }
            }
            // The members all made the same movement, so its negative takes them back. Characters
            // may each have moved differently and need their saved positions.
            for (LevelObject* member : members) {
                member->Translate(-result);
            }
            result = {};
        }
    }
    UpdateAllCharacterMovementStates();
    return result;
}

// Starts over after a cut by any member but the first, and ends once the members after the last
// cut have all accepted the movement. With three members, a cut by the second sends the question
// back to the first.
Vec2D LevelObjectManager::CutAtMembersBlockers_(const std::vector<LevelObject*>& members,
                                                const Vec2D& movement, const std::vector<int>& excludedIDs) {
    Vec2D allowed = movement;
    for (size_t i = 0; i < members.size(); ++i) {
        const Vec2D answer = members[i]->GetAllowedMovement(allowed, &excludedIDs, true).v2dMovement;
        const Vec2D next = Vec2D::GetAccumulatedAllowedMovement(movement, answer, allowed);
        if (Differ(next, allowed)) {
            allowed = next;
            // A later member's cut can bring an earlier one into a blocker it had cleared.
            if (i != 0) {
                // The largest size_t wraps round to 0 in the loop's increment, so the first member
                // is asked next.
                i = static_cast<size_t>(-1);
            }
        }
    }
    return allowed;
}

Vec2D LevelObjectManager::AccumulateCharacterMovementRestriction_(const Vec2D& step, double stepTime,
                                                                  const std::vector<LevelObject*>& members,
                                                                  const std::vector<int>& excludedIDs,
                                                                  bool preferVertical) {
    // Every member is asked about the full step and trial questions move nobody, so the answers do
    // not depend on the order: one walk gives, per axis, the tightest of them.
    Vec2D restriction = step;
    for (LevelObject* member : members) {
        if (member->_m_bHasNonBlockingCharacterInteraction) {
            continue;
        }
        // The first flag marks this as a trial; AttemptObjectMovement passes false there when it
        // wants the interaction to happen. If no member restricts the step, it is returned whole.
        const Vec2D answer = member->HandleCharacterInteractionFromThisMovement(step, stepTime, excludedIDs,
                                                                                true, preferVertical);
        restriction = Vec2D::GetAccumulatedAllowedMovement(step, answer, restriction);
    }
    return restriction;
}

void LevelObjectManager::HandleGroupPassOverCharacters_(const std::vector<LevelObject*>& members,
                                                        const std::vector<Rect>& sweeps,
                                                        const std::vector<int>& excludedIDs) {
    for (size_t i = 0; i < members.size(); ++i) {
        LevelObject* member = members[i];
        if (!member->_m_bHasNonBlockingCharacterInteraction) {
            continue;
        }
        // An interaction may remove characters, so the loop walks a snapshot and checks that each
        // entry is still registered before it reads anything from the pointer.
        for (const auto& [characterID, character] : CharacterSnapshot_()) {
            if (IsRegistered_(characterID, character) && !Contains(excludedIDs, characterID) &&
                character->_m_InteractionBoundingRect.IntersectsRect(sweeps[i])) {
                member->HandlePassOverCharacterInteraction(*character);
            }
        }
    }
}

// ---- pushing blockers aside ---------------------------------------------------------------------

std::optional<Rect> LevelObjectManager::GetBlockingRect_(const LevelObject& object, int direction) {
    // For RIGHT, an object from x 100 to 200 and y 50 to 90 gets a strip from x 200.1 to 200.2 and
    // y 50.1 to 89.9. The inset at the ends keeps out neighbours that only meet the object at a
    // corner. Rect::New takes top, bottom, left, right.
    const Rect& r = object._m_VisualBoundingRect;
    const double l = r.v2dUpperLeft.x, t = r.v2dUpperLeft.y, rr = r.v2dLowerRight.x, b = r.v2dLowerRight.y;
    const double in = kBlockingStripInset, near = kBlockingStripNear, far = kBlockingStripFar;
    switch (direction) {
        case UP:
            return Rect::New(t - far, t - near, l + in, rr - in);
        case DOWN:
            return Rect::New(b + near, b + far, l + in, rr - in);
        case LEFT:
            return Rect::New(t + in, b - in, l - far, l - near);
        case RIGHT:
            return Rect::New(t + in, b - in, rr + near, rr + far);
        default:
            DebugAssert(false, "GetBlockingRect_ with no DragDirection " + std::to_string(direction));
            return std::nullopt;
    }
}

// Answers for one object and leaves everything where it was. An empty strip counts as a yes, so in
// a group the members with nothing in front of them do not stop the others from pushing.
bool LevelObjectManager::CheckIfCanPushObjectsOutOfWay(const LevelObject& object, int direction) {
    LevelObjectManager& manager = *Instance;
    const std::optional<Rect> strip = GetBlockingRect_(object, direction);
    if (!strip) {
        return false;
    }
    std::vector<LevelObject*> blockers = manager.GetObjectsMeetingRect_(*strip);
    // A walking character's trial clone may have stepped away from the character itself, which then
    // stands in its own strip; nothing blocks its own push.
    std::erase_if(blockers, [&](const LevelObject* b) { return b->_m_nID == object._m_nID; });
    // A character in the way rules the push out, before the platform and solidity filter below
    // could drop it from the list.
    if (std::any_of(blockers.begin(), blockers.end(),
                    [](const LevelObject* b) { return b->_m_bIsCharacter; })) {
        return false;
    }
    const std::vector<int> group = manager.GetObjectIDsInGroup(object._m_nID);
    std::erase_if(blockers, [&](const LevelObject* b) {
        return !(b->_m_bIsSolid || b->_m_bIsNonSolidPlatform) || b->_m_nID == object._m_nID ||
               Contains(group, b->_m_nID);
    });

    const Rect& o = object._m_InteractionBoundingRect;
    // The pushes are worked out for all blockers first, so one that reaches in too far ends the
    // check before any trial move is made.
    std::vector<std::pair<LevelObject*, Vec2D>> pushes;
    for (LevelObject* blocker : blockers) {
        const std::optional<Vec2D> push = GetPushAside(o, blocker->_m_VisualBoundingRect, direction);
        if (!push) {
            return false;
        }
        pushes.emplace_back(blocker, *push);
    }
    // Blockers above or below a sideways push must move vertically, those beside an up or down push
    // horizontally.
    const LevelObject::Draggability axis =
        IsHorizontal(direction) ? LevelObject::VERTICAL : LevelObject::HORIZONTAL;
    for (const auto& [blocker, push] : pushes) {
        bool movable =
            blocker->_m_nDraggability == axis || blocker->_m_nDraggability == LevelObject::FREE_MOVEMENT;
        // A linked floor decides by its own rule, which replaces the draggability test above.
        if (const auto* linked = dynamic_cast<const LinkedFloor*>(blocker)) {
            movable = linked->CanBeMovedOnDraggabilityAxis(axis);
        }
        // Each blocker is tried from the present layout, because the trial move of the one before
        // has been taken back by then.
        if (!movable || !manager.RecursiveMoveTest_(*blocker, push)) {
            return false;
        }
    }
    return true;
}

bool LevelObjectManager::RecursiveMoveTest_(LevelObject& object, const Vec2D& push) {
    // The list must start empty for each top-level test: an object left over from the last one
    // would pass without being examined.
    _m_vMoveTestChecked.clear();
    return RecursiveMoveTestImpl_(object, push);
}

bool LevelObjectManager::RecursiveMoveTestImpl_(LevelObject& object, const Vec2D& push) {
    // Objects that lean on each other would otherwise test each other without end. Yes is the
    // right answer for one met before, since a refusal from it ends the whole chain with a no.
    if (std::find(_m_vMoveTestChecked.begin(), _m_vMoveTestChecked.end(), &object) !=
        _m_vMoveTestChecked.end()) {
        return true;
    }
    std::vector<LevelObject*> members = GetObjectsInGroup(object._m_nID);
    std::erase(members, nullptr);
    // The whole group is entered at once, because the trial move below shifts all its members
    // together.
    _m_vMoveTestChecked.insert(_m_vMoveTestChecked.end(), members.begin(), members.end());

    if (const auto* linked = dynamic_cast<const LinkedFloor*>(&object)) {
        if (!linked->CanBePushedOutOfWay(push)) {
            return false;
        }
    } else {
        // A push of (0, -3) is refused by a HORIZONTAL object, whose y must stay put, and accepted
        // by a VERTICAL one. A push of practically zero passes for NOT_DRAGGABLE too.
        switch (object._m_nDraggability) {
            case LevelObject::NOT_DRAGGABLE:
                if (!IsZero(push)) {
                    return false;
                }
                break;
            case LevelObject::HORIZONTAL:
                if (!IsZero(push.y)) {
                    return false;
                }
                break;
            case LevelObject::VERTICAL:
                if (!IsZero(push.x)) {
                    return false;
                }
                break;
            default:
                break;
        }
    }
    // Only the left and right edges of the screen are tested. On a width of 1000, an object from
    // 960 to 1000 pushed by (3, 0) would end at 1003 and is refused. VERTICAL objects are skipped,
    // as they do not travel sideways.
    if (object._m_nDraggability != LevelObject::VERTICAL) {
        const Rect moved = object._m_VisualBoundingRect.GetOffsetRect(push);
        if (moved.v2dUpperLeft.x < -kScreenEdgeTolerance ||
            moved.v2dLowerRight.x > ScreenMetrics::BaseContentResolution.x + kScreenEdgeTolerance) {
            return false;
        }
    }

    // The trial move is taken back bit for bit, whatever the chain answers.
    const PositionRestorer restore(members);
    // The group has to stand at its new place for the search to find what it would run into. Each
    // object found is given the same push, which restores its distance to the group that pressed
    // against it.
    TranslateGroup(object._m_nID, push);
    for (LevelObject* other : GetGroupPenetratingObjects(object._m_nID)) {
        if (!RecursiveMoveTestImpl_(*other, push)) {
            return false;
        }
    }
    return true;
}

// Moves for real and has no way back, so CheckIfCanPushObjectsOutOfWay must have agreed for the
// same object and direction first. Unlike that check, this takes characters in the strip as
// blockers to be moved.
void LevelObjectManager::PushObjectsOutOfWay(const LevelObject& object, int direction) {
    LevelObjectManager& manager = *Instance;
    const std::optional<Rect> strip = GetBlockingRect_(object, direction);
    if (!strip) {
        return;
    }
    const std::vector<int> group = manager.GetObjectIDsInGroup(object._m_nID);
    std::vector<LevelObject*> blockers = manager.GetObjectsMeetingRect_(*strip);
    std::erase_if(blockers, [&](const LevelObject* b) {
        return !(b->_m_bIsSolid || b->_m_bIsCharacter || b->_m_bIsNonSolidPlatform) ||
               b->_m_nID == object._m_nID || Contains(group, b->_m_nID);
    });
    const Rect& o = object._m_InteractionBoundingRect;
    for (LevelObject* blocker : blockers) {
        // An earlier blocker's chain may already have carried this one clear; pushing it by its old
        // overlap would send it the wrong way, and could drag the pushing object along.
        if (!blocker->_m_VisualBoundingRect.IntersectsRect(*strip)) {
            continue;
        }
        // Worked out again from where the blocker stands now, since an earlier chain may have
        // shifted it without clearing it from the strip.
        const std::optional<Vec2D> push = GetPushAside(o, blocker->_m_VisualBoundingRect, direction);
        if (!push) {
            DebugAssert(false, "PushObjectsOutOfWay: a blocker that no push fits");
            continue;
        }
        manager.RecursiveTranslate_(*blocker, *push);
    }
}

void LevelObjectManager::RecursiveTranslate_(LevelObject& object, const Vec2D& push) {
    // Emptied for each blocker, so an object carried by one chain can still be moved by the next.
    _m_vRecursiveTranslated.clear();
    RecursiveTranslateImpl_(object, push);
}

void LevelObjectManager::RecursiveTranslateImpl_(LevelObject& object, const Vec2D& push) {
    // Within one chain an object moves once. Without this, two groups that still overlap after the
    // push would go on moving each other.
    if (std::find(_m_vRecursiveTranslated.begin(), _m_vRecursiveTranslated.end(), &object) !=
        _m_vRecursiveTranslated.end()) {
        return;
    }
    for (const LevelObject* member : GetObjectsInGroup(object._m_nID)) {
        if (member) {
            _m_vRecursiveTranslated.push_back(member);
        }
    }
    // The group is entered in the list before it moves, and whatever it then overlaps follows by
    // the same vector. No draggability or screen edge is tested here; the trial has done that.
    TranslateGroup(object._m_nID, push);
    for (LevelObject* other : GetGroupPenetratingObjects(object._m_nID)) {
        RecursiveTranslateImpl_(*other, push);
    }
}

// ---- dragging -----------------------------------------------------------------------------------

void LevelObjectManager::AttemptObjectDragging(int id, const Vec2D& movement, double time,
                                               bool ignoreDraggability) {
    // The count of straight repeats starts at 0 for each new drag movement.
    AttemptObjectDragging_(id, movement, time, ignoreDraggability, 0);
}

void LevelObjectManager::AttemptObjectDragging_(int id, const Vec2D& movementIn, double time,
                                                bool ignoreDraggability, int repeat) {
    LevelObject* object = GetLevelObject(id);
    if (object == nullptr || IsAbsurd(movementIn)) {
        return;
    }
    Vec2D movement = movementIn;
    // For a HORIZONTAL object a drag of (8, 3) becomes (8, 0), while (0, 3) ends here because
    // nothing is left on its axis. NOT_DRAGGABLE objects fall to the default and stay where they
    // are, unless draggability is ignored.
    if (!ignoreDraggability) {
        switch (object->_m_nDraggability) {
            case LevelObject::HORIZONTAL:
                if (IsZero(movement.x)) {
                    return;
                }
                movement.y = 0;
                break;
            case LevelObject::VERTICAL:
                if (IsZero(movement.y)) {
                    return;
                }
                movement.x = 0;
                break;
            case LevelObject::FREE_MOVEMENT:
                break;
            default:
                return;
        }
    }
    // A movement of zero on both axes also takes the straight path, where the position check after
    // the first attempt ends it.
    if (IsZero(movement.x) || IsZero(movement.y)) {
        AttemptStraightDragging_(*object, movement, time, repeat);
    } else {
        AttemptDiagonalDragging_(*object, movement, time);
    }
}

// Tries the movement and, if it falls short, clears the path by pushing blockers or by a linked
// floor's side step, then sends the missing part through AttemptObjectDragging_ again.
void LevelObjectManager::AttemptStraightDragging_(LevelObject& object, const Vec2D& movement, double time,
                                                  int repeat) {
    const int id = object._m_nID;
    const Vec2D start = object._m_v2dPos;
    AttemptObjectMovement(id, movement, time);
    // Noted before anything is pushed, so that the share still to be made depends only on the
    // drag's own progress.
    const Vec2D moved = object._m_v2dPos;
    if (moved.ApproxEqual(start + movement, kTolerance)) {
        return;
    }
    const bool alongX = IsZero(movement.y);
    const int direction = alongX ? (movement.x > 0 ? RIGHT : LEFT) : (movement.y > 0 ? DOWN : UP);

    std::vector<LevelObject*> members = GetObjectsInGroup(id);
    std::erase(members, nullptr);
    // All members must agree before any of them pushes; otherwise some blockers would be shoved
    // aside while the group still could not get through.
    const bool canPush = std::all_of(members.begin(), members.end(), [direction](const LevelObject* m) {
        return CheckIfCanPushObjectsOutOfWay(*m, direction);
    });
    auto* linked = dynamic_cast<LinkedFloor*>(&object);
    // The side step is considered only when pushing is ruled out. The call with true asks whether
    // it would work, and the call with false below carries it out.
    const bool canSideStep =
        !canPush && linked && linked->AvoidObstacleWhileStraightDragging(direction, true);
    if (canPush) {
        for (const LevelObject* member : members) {
            PushObjectsOutOfWay(*member, direction);
        }
    } else if (canSideStep) {
        linked->AvoidObstacleWhileStraightDragging(direction, false);
    } else {
        return;
    }

    // Of a movement of (10, 0) that got 4 far, 0.6 is left, and the repeat asks for (6, 0) in 0.6
    // of the time. With no progress at all rest is 1 and there is no repeat: the path has been
    // cleared, and a later drag movement can use it.
    const double rest = alongX ? 1 - (moved.x - start.x) / movement.x : 1 - (moved.y - start.y) / movement.y;
    // Each repeat may win only a little more way; the cap keeps a drag movement from looping on.
    if (!GeneralMath::ApproxEqual(rest, 1, kTolerance) && repeat < kMaxStraightDragRepeats) {
        AttemptObjectDragging_(id, movement * rest, time * rest, false, repeat + 1);
    }
}

// Alternates between moving freely up to a contact and sliding along the blocker found there.
// remaining is the share of the whole movement still to be spent: if (10, 10) meets a blocker at
// 0.4, it makes (4, 4), leaving 0.6, and the slide then works with (6, 6).
void LevelObjectManager::AttemptDiagonalDragging_(LevelObject& object, const Vec2D& movement, double time) {
    const int id = object._m_nID;
    const std::vector<int> group = GetObjectIDsInGroup(id);
    double remaining = 1;
    bool sliding = false;
    int memberID = 0;
    int blockerID = 0;
    int previousDirection = 0;

    for (int pass = 0; pass < kMaxDraggingPasses; ++pass) {
        // Members are looked up by ID in each pass, because the movement of the pass before may
        // have removed one.
        std::vector<LevelObject*> members = GetLevelObjects(group);
        std::erase(members, nullptr);
        const Vec2D rest = movement * remaining;
        double used = 0;
        if (!sliding) {
            const NonSlidingGroupLimit_ limit = GetPercentOfNonSlidingAllowedGroupMovement_(members, rest);
            memberID = limit.nMemberID;
            blockerID = limit.nBlockerID;
            const double f = limit.dPercent;
            const Vec2D q = rest * f;
            // The contact is immediate, so nothing is moved and the next pass slides along the
            // blocker just recorded.
            if (IsZero(q)) {
                sliding = true;
                used = f * remaining;
            } else {
                // The contact search has already shortened q, so the first cut at blockers is
                // skipped. The time is f of what remains: with f 0.5 and 0.6 remaining, 0.3 of the
                // whole.
                const Vec2D made = AttemptObjectMovement(id, q, time * f * remaining, &group, true);
                const double g = Vec2D::GetPercentOfMovementUsedByVector(q, made);
                used = f * g * remaining;
                // A full movement has reached the contact, so a slide comes next. If something cut
                // it short, the next pass looks for a contact again from the new place, and if
                // nothing at all was made the drag ends.
                if (!Differ(made, q)) {
                    sliding = true;
                } else if (IsZero(g)) {
                    return;
                }
            }
        } else {
            LevelObject* member = GetLevelObject(memberID);
            const LevelObject* blocker = GetLevelObject(blockerID);
            if (member == nullptr || blocker == nullptr) {
                return;
            }
            const SlidingGroupMovement_ slide =
                GetSlidingAllowedGroupMovement_(members, *blocker, *member, rest, previousDirection);
            // Kept over the passes so that a later corner can choose the other direction.
            previousDirection = slide.nDirection;
            used = slide.dPercent * remaining;
            if (IsZero(slide.dPercent)) {
                return;
            }
            // The slide's time share is its share of this pass alone, as the drag has always felt.
            const Vec2D made = AttemptObjectMovement(id, slide.v2dMovement, time * slide.dPercent);
            // Something other than the slide's own blocker held the movement back, and the drag
            // ends rather than trying another way round.
            if (Differ(made, slide.v2dMovement)) {
                return;
            }
            // The slide may have cleared the blocker's end, so the next pass tries the original
            // direction again.
            sliding = false;
        }
        remaining -= used;
        if (IsZero(remaining)) {
            return;
        }
        DebugAssert(remaining > 0, "a drag used more than its whole movement");
    }
}

// Finds how much of the movement the group can make before its first contact, and which member
// meets which blocker there; the slide that follows needs both IDs.
LevelObjectManager::NonSlidingGroupLimit_ LevelObjectManager::GetPercentOfNonSlidingAllowedGroupMovement_(
    const std::vector<LevelObject*>& members, const Vec2D& movement) const {
    // One member inside solid switch blocks is enough for the whole group to ignore switch blocks
    // as obstacles.
    const bool insideSolidSwitchBlocks = std::any_of(
        members.begin(), members.end(), [](const LevelObject* m) { return m->_m_bInsideSolidSwitchBlocks; });
    Vec2D limit = movement;
    NonSlidingGroupLimit_ result;
    for (const LevelObject* member : members) {
        if (IsPassableSwitchBlock(*member)) {
            continue;
        }
        const Rect& r = member->_m_VisualBoundingRect;
        // The sweep covers only what earlier members left of the movement, so obstacles beyond
        // their contact are not considered.
        const Rect sweep = r.GetBoundingRectWithOtherRect(r.GetOffsetRect(limit));
        double best = 1;
        int blockerID = 0;
        for (const LevelObject* candidate : GetObjectsMeetingRect_(sweep)) {
            if (std::find(members.begin(), members.end(), candidate) != members.end() ||
                candidate->_m_bIsCharacter || candidate->_m_bIsOverlappableByNonCharacters ||
                IsPassableSwitchBlock(*candidate) || (insideSolidSwitchBlocks && IsSwitchBlock(*candidate))) {
                continue;
            }
            // A blocker the member is already inside holds it back no more than in a straight move:
            // counting it would leave no side to slide along, and the member could never get out.
            if (r.GetExpandedRect(-LevelObject::kOverlapShrink)
                    .IntersectsRect(candidate->_m_VisualBoundingRect)) {
                continue;
            }
            const double p =
                r.GetPercentMovementBeforeIntersectRect(movement, candidate->_m_VisualBoundingRect);
            // Near ties go to the later candidate.
            if (p < best + kBlockerTieTolerance) {
                // With best at 0.5, a later candidate at 0.500005 replaces it, although it is met
                // very slightly later.
                best = p;
                blockerID = candidate->_m_nID;
            }
        }
        // A candidate at 1 also passes the near-tie test, so blockerID can be set without a real
        // contact. Only a share below the threshold is recorded. It is a share of the full
        // movement: 0.4 of (10, 10) sets the limit to (4, 4).
        if (best < kContactThreshold) {
            limit = movement * best;
            result = {best, member->_m_nID, blockerID};
        }
    }
    return result;
}

// Turns what is left of the drag into a movement along one axis that ends where the group clears
// the blocker. With (6, 6) left, direction RIGHT and 4 to the blocker's end, it slides (4, 0) and
// reports a share of 4 / 6.
LevelObjectManager::SlidingGroupMovement_ LevelObjectManager::GetSlidingAllowedGroupMovement_(
    const std::vector<LevelObject*>& members, const LevelObject& blocker, LevelObject& member,
    const Vec2D& movement, int previousDirection) {
    const Rect& blockerRect = blocker._m_VisualBoundingRect;
    const auto [side, direction] =
        GetSideOtherRectTouchesAndSlidingDirection_(member, blockerRect, movement, previousDirection);
    const bool horizontal = IsHorizontal(direction);
    // Without movement along the chosen direction there is nothing to slide, and the share of 0
    // ends the drag. This also keeps wanted from being zero in the division below.
    if ((horizontal && IsZero(movement.x)) || (!horizontal && IsZero(movement.y))) {
        return {{}, 0, direction};
    }
    // The longest distance among the members touching on the same side counts, since the group is
    // clear only when the last of them has passed the blocker's end. Members already past it give
    // negative values, which the 0 absorbs.
    double beforeEnd = 0;
    for (const LevelObject* other : members) {
        const Rect& r = other->_m_VisualBoundingRect;
        if (r.GetSideOtherRectTouches(blockerRect) == side) {
            beforeEnd = std::max(beforeEnd, GetSlidingDistanceBeforeEnd_(r, blockerRect, direction));
        }
    }
    const double wanted = std::fabs(horizontal ? movement.x : movement.y);
    double length = wanted;
    double share = 1;
    if (!(wanted < beforeEnd)) {
        length = beforeEnd;
        share = beforeEnd / wanted;
    }
    Vec2D slide;
    switch (direction) {
        case RIGHT:
            slide = {length, 0};
            break;
        case LEFT:
            slide = {-length, 0};
            break;
        case DOWN:
            slide = {0, length};
            break;
        default:
            slide = {0, -length};
            break;
    }
    return {slide, share, direction};
}

// Returns the member's side that the blocker touches and the direction to slide. On a flat side
// the movement's sign decides; at a corner two directions are possible, and probes, the movement's
// angle and the last direction choose between them.
std::pair<int, int> LevelObjectManager::GetSideOtherRectTouchesAndSlidingDirection_(LevelObject& member,
                                                                                    const Rect& blockerRect,
                                                                                    const Vec2D& movement,
                                                                                    int previousDirection) {
    int side = member._m_VisualBoundingRect.GetSideOtherRectTouches(blockerRect);
    switch (side) {
        // With no movement on x this says LEFT, which does no harm: the caller then finds no
        // movement along the direction and returns a share of 0.
        case Rect::TOP:
        case Rect::BOTTOM:
            return {side, movement.x > 0 ? RIGHT : LEFT};
        case Rect::LEFT:
        case Rect::RIGHT:
            return {side, movement.y > 0 ? DOWN : UP};
        case Rect::NOT_TOUCHING:
            // Rects that do not quite touch are treated like a lower left corner, so that the
            // probes below still give a direction.
            side = Rect::LOWER_LEFT;
            break;
        default:
            break;
    }
    // At a corner: the sliding direction along each of the two sides that meet there, and which way
    // the probes look.
    const bool leftCorner = side == Rect::UPPER_LEFT || side == Rect::LOWER_LEFT;
    const bool upperCorner = side == Rect::UPPER_LEFT || side == Rect::UPPER_RIGHT;
    // For a blocker at the upper right corner the choices are RIGHT and UP, and the probes go a
    // short way right, with sx 1, and up, with sy -1.
    const int alongHorizontal = leftCorner ? LEFT : RIGHT;
    const int alongVertical = upperCorner ? UP : DOWN;
    const double sx = leftCorner ? -1 : 1;
    const double sy = upperCorner ? -1 : 1;

    const std::vector<int> group = GetObjectIDsInGroup(member._m_nID);
    auto blocked = [&](const Vec2D& probe) {
        // Group mates never count as blockers of a probe: next to a member they would always seem to
        // block it and turn the slide the wrong way.
        const Vec2D allowed = side == Rect::UPPER_LEFT
                                  ? GetGroupAllowedNonSlidingMovement(member._m_nID, probe, false).v2dMovement
                                  : member.GetAllowedMovement(probe, &group).v2dMovement;
        return Differ(allowed, probe);
    };
    // If even a short step sideways is blocked, only the vertical direction is open; the next
    // probe is the same test for the other axis.
    if (blocked({kCornerProbeDistance * sx, 0})) {
        return {side, alongVertical};
    }
    if (blocked({0, kCornerProbeDistance * sy})) {
        return {side, alongHorizontal};
    }
    // A movement close to one axis follows that axis. If the ratio were 0.1, (20, 1) would count
    // as horizontal and (1, 20) as vertical.
    if (std::fabs(movement.y) <= kNearAxisRatio * std::fabs(movement.x)) {
        return {side, alongHorizontal};
    }
    if (std::fabs(movement.x) <= kNearAxisRatio * std::fabs(movement.y)) {
        return {side, alongVertical};
    }
    // Takes the direction not used by the last slide, so a drag past a series of corners makes way
    // on both axes instead of repeating one.
    if (previousDirection == alongHorizontal) {
        return {side, alongVertical};
    }
    if (previousDirection == alongVertical) {
        return {side, alongHorizontal};
    }
    // Compares how far the movement goes towards the corner on each axis. At the upper right, (3,
    // -5) gives 5 against 3 and slides UP; a tie goes to the horizontal direction.
    return {side, sy * movement.y > sx * movement.x ? alongVertical : alongHorizontal};
}

double LevelObjectManager::GetSlidingDistanceBeforeEnd_(const Rect& memberRect, const Rect& blockerRect,
                                                        int direction) {
    // The distance until the member's trailing edge reaches the blocker's far edge. Going DOWN
    // with the member's top at 260 and the blocker's bottom at 300, it is 40. The default case is
    // UP.
    switch (direction) {
        case RIGHT:
            return blockerRect.v2dLowerRight.x - memberRect.v2dUpperLeft.x;
        case LEFT:
            return memberRect.v2dLowerRight.x - blockerRect.v2dUpperLeft.x;
        case DOWN:
            return blockerRect.v2dLowerRight.y - memberRect.v2dUpperLeft.y;
        default:
            return memberRect.v2dLowerRight.y - blockerRect.v2dUpperLeft.y;
    }
}
