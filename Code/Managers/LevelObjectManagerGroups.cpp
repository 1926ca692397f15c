// Movement groups: which objects move as one, how the group's outline glows, and how a group falls
// apart when a member is destroyed.

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "Code/LevelObjects/LevelObject.h"
#include "Code/Managers/LevelObjectManager.h"
#include "Code/Managers/ObjectManipulationManager.h"
#include "Code/Math/GeneralMath.h"
#include "Code/Math/Polygon.h"
#include "Code/Renderables/DraggabilityLine.h"
#include "Code/System/BuildFlags.h"
#include "Code/System/DebugFunctions.h"

namespace {

bool Near(double a, double b) {
    return GeneralMath::ApproxEqual(a, b, GeneralMath::kDefaultTolerance);
}

}  // namespace

std::vector<int> LevelObjectManager::GetObjectIDsInGroup(int id) const {
    // An ID without an entry in the map, registered or not, comes back as a group of one, so
    // callers treat single objects and groups the same way. Nothing here checks that the ID still
    // has an object, which is why callers that look the members up drop or skip nulls.
    const auto it = _m_vObjectGroups.find(id);
    if (it == _m_vObjectGroups.end()) {
        return {id};
    }
    // The caller gets a copy, which outlives the group: RemoveObjectFromGroup takes its list
    // before DisbandGroup and goes on using it afterwards.
    return *it->second;
}

std::vector<LevelObject*> LevelObjectManager::GetObjectsInGroup(int id) const {
    return GetLevelObjects(GetObjectIDsInGroup(id));
}

void LevelObjectManager::CreateGroup(const std::vector<int>& ids, LevelObject::Draggability draggability) {
    if (DEBUG) {
        for (const int id : ids) {
            const LevelObject* object = GetLevelObject(id);
            DebugAssert(object != nullptr, "CreateGroup with an unregistered ID " + std::to_string(id));
            DebugAssert(!IsObjectIDInGroup(id),
                        "CreateGroup with an ID already grouped " + std::to_string(id));
            if (object) {
                DebugAssert(object->_m_nType != LevelObject::LINKED_FLOOR, "CreateGroup with a linked floor");
                DebugAssert(!object->_m_bIsCharacter, "CreateGroup with a character");
            }
        }
    }
    // Unregistered and already grouped IDs are left out here even when DEBUG is off and the
    // assertions above do not run. Whatever remains becomes the group.
    std::vector<int> members;
    for (const int id : ids) {
        if (GetLevelObject(id) != nullptr && !IsObjectIDInGroup(id)) {
            members.push_back(id);
        }
    }
    // The members' map entries share one list that cannot be edited in place, so a lookup through
    // any member gives the same IDs in the same order. To change a group, disband it and create a
    // new one.
    const auto list = std::make_shared<const std::vector<int>>(members);
    bool anyScrolledIn = false;
    for (const int id : members) {
        LevelObject* member = GetLevelObject(id);
        member->SetDraggability(draggability, false);
        _m_vObjectGroups[id] = list;
        anyScrolledIn = anyScrolledIn || member->_m_bScrolledInState == LevelObject::SCROLLED_IN;
    }
    // One scrolled-in member brings in the whole group. This waits for the end of the loop, when
    // the members have their map entries; the flag can only be set if there is a member, so
    // front() exists.
    if (anyScrolledIn) {
        SetGroupScrolledInState_(members.front(), LevelObject::SCROLLED_IN);
    }
    if (draggability != LevelObject::NOT_DRAGGABLE && !members.empty()) {
        AddGroupOutlineGlow_(members, draggability);
    }
}

// Traces one border around the members' visual rects and gives each segment to a member that has
// an edge on it, measured from that member's upper left corner. Edges where members touch are not
// part of the border and so get no line.
void LevelObjectManager::AddGroupOutlineGlow_(const std::vector<int>& ids,
                                              LevelObject::Draggability draggability) {
    const std::vector<LevelObject*> members = GetLevelObjects(ids);
    std::vector<Rect> rects;
    rects.reserve(members.size());
    for (const LevelObject* member : members) {
        rects.push_back(member->_m_VisualBoundingRect);
    }
    std::vector<Vec2D> border = Polygon::GetBorderAroundRects(rects)._m_vVertices;
    if (border.empty()) {
        return;
    }
    // Repeating the first corner closes the outline: the 4 corners of a rectangle become 5 points,
    // and the loop over neighbouring pairs yields 4 segments, the last one leading back to the
    // start.
    border.push_back(border.front());
    const Color color = LevelObject::GetDraggabilityColor(draggability);

    for (size_t i = 0; i + 1 < border.size(); ++i) {
        const Vec2D p = border[i];
        const Vec2D q = border[i + 1];
        // The outline runs down the left edges, right along the bottoms, up the right edges and left
        // along the tops; the first member whose edge lies on the segment's line carries it, even when
        // the segment reaches past that member's own edge.
        bool carried = false;
        for (LevelObject* member : members) {
            const Rect& r = member->_m_VisualBoundingRect;
            const double left = r.v2dUpperLeft.x;
            const double top = r.v2dUpperLeft.y;
            // Stays 0 while no edge of this member matches, which sends the search on to the next
            // member.
            int side = 0;
            double from = 0;
            double to = 0;
            // A top segment running from x 300 to x 100, on a member whose left edge is at 100,
            // gives from 0 and to 200. TOP and RIGHT segments run towards smaller coordinates, so
            // their end points are swapped to keep from below to.
            if (Near(p.y, q.y) && q.x < p.x && Near(top, p.y)) {
                side = DraggabilityLine::TOP;
                from = q.x - left;
                to = p.x - left;
            } else if (Near(p.y, q.y) && q.x > p.x && Near(r.v2dLowerRight.y, p.y)) {
                side = DraggabilityLine::BOTTOM;
                from = p.x - left;
                to = q.x - left;
            } else if (Near(p.x, q.x) && p.y < q.y && Near(left, p.x)) {
                side = DraggabilityLine::LEFT;
                from = p.y - top;
                to = q.y - top;
            } else if (Near(p.x, q.x) && p.y > q.y && Near(r.v2dLowerRight.x, p.x)) {
                side = DraggabilityLine::RIGHT;
                from = q.y - top;
                to = p.y - top;
            }
            if (side != 0) {
                std::unique_ptr<DraggabilityLine> line = DraggabilityLine::New(
                    *member, static_cast<DraggabilityLine::DraggabilityLineSide>(side), color, from, to);
                // The outline takes the look its carrier shows now, dim and still while disabled (or
                // about to fade in); the carrier's fades take it on from there.
                const int state = member->_m_nEnableTransitionState;
                if (line && (state == LevelObject::DISABLED || state == LevelObject::ENABLING)) {
                    line->SetColor(LevelObject::GetDisabledDraggabilityColor(draggability));
                    line->SetPartciclesAlpha(0);
                }
                member->AddDraggabilityLine(std::move(line));
                carried = true;
                break;
            }
        }
        // Only members that do not touch (bad room data) leave a segment without a carrier; that
        // stretch of the outline then stays dark.
        if (!carried) {
            DebugAssert(false, "group outline segment " + p.ToString() + " to " + q.ToString() +
                                   " has no member to carry it");
        }
    }
}

bool LevelObjectManager::DisbandGroup(int id, bool /*unused*/) {
    const auto it = _m_vObjectGroups.find(id);
    if (it == _m_vObjectGroups.end()) {
        return false;
    }
    // This copy of the pointer keeps the list alive. The erase loop below drops the map's
    // references one by one, and without the copy the list would be destroyed while it is still
    // being walked.
    const std::shared_ptr<const std::vector<int>> list = it->second;
    // The first member answers for the whole group, because CreateGroup gives the members one
    // common draggability and adds the glow only when that is not NOT_DRAGGABLE.
    const LevelObject* first = list->empty() ? nullptr : GetLevelObject(list->front());
    if (first && first->_m_nDraggability != LevelObject::NOT_DRAGGABLE) {
        for (LevelObject* member : GetLevelObjects(*list)) {
            if (member) {
                member->ClearDraggabilityVisuals();
            }
        }
    }
    for (const int memberID : *list) {
        _m_vObjectGroups.erase(memberID);
    }
    return true;
}

void LevelObjectManager::RemoveObjectFromGroup(int id) {
    const LevelObject* removed = GetLevelObject(id);
    if (removed == nullptr || !IsObjectIDInGroup(id)) {
        return;
    }
    // The order matters: the member list must be read while the group still exists, and the group
    // must be disbanded before CreateGroup runs, since that skips IDs which are still grouped.
    std::vector<int> rest = GetObjectIDsInGroup(id);
    const LevelObject::Draggability draggability = removed->_m_nDraggability;
    DisbandGroup(id);
    std::erase(rest, id);

    const std::vector<std::vector<int>> parts = FindContiguousGroupsInObjectIDs(rest);
    // In a row A, B, C, removing B leaves the parts {A} and {C}, which go on as single objects;
    // removing A leaves {B, C}, which becomes a group again. If the removed object was the only
    // member, there are no parts and nothing happens here.
    for (const std::vector<int>& part : parts) {
        if (part.size() == 1) {
            // The lookup cannot come back null, because FindContiguousGroupsInObjectIDs keeps only
            // IDs that have an object.
            GetLevelObject(part.front())->SetDraggability(draggability, true, true);
        } else {
            CreateGroup(part, draggability);
        }
    }

    ObjectManipulationManager* touch = ObjectManipulationManager::Instance;
    if (touch && touch->GetCurrentlyManipulatedObjectID() == id) {
        // A finger on a piece that broke off goes on dragging what is left, if one piece is left.
        if (parts.size() == 1) {
            // The first ID can stand for the whole piece, because movements look the group up from
            // any member's ID. With no part or several parts left there is no single successor,
            // and the touch ends.
            touch->SetCurrentlyManipulatedObjectID(parts.front().front());
        } else {
            touch->ClearTouchVariables();
        }
    }
}

std::vector<std::vector<int>> LevelObjectManager::FindContiguousGroupsInObjectIDs(
    const std::vector<int>& ids) const {
    // The pool of objects not yet assigned to a part. An object leaves it as soon as it is
    // reached, so it lands in one part only and the recursion comes to an end.
    std::vector<const LevelObject*> remaining;
    for (const int id : ids) {
        if (const LevelObject* object = GetLevelObject(id)) {
            remaining.push_back(object);
        }
    }
    std::vector<std::vector<int>> parts;
    // Depth first: each object's neighbours are grown before the next object of its frontier, which
    // fixes the order of the part's IDs (rooms compare lists member by member).
    std::function<void(const std::vector<const LevelObject*>&, std::vector<int>&)> grow =
        [&](const std::vector<const LevelObject*>& frontier, std::vector<int>& part) {
            for (const LevelObject* object : frontier) {
                std::vector<const LevelObject*> neighbours;
                // Neighbours leave the pool before any of them is grown, so none is reached twice.
                // If A touches B and C, and B touches D, the part reads A, B, D, C.
                std::erase_if(remaining, [&](const LevelObject* other) {
                    if (object->_m_VisualBoundingRect.AdjacentToRect(other->_m_VisualBoundingRect, false)) {
                        neighbours.push_back(other);
                        return true;
                    }
                    return false;
                });
                part.push_back(object->_m_nID);
                grow(neighbours, part);
            }
        };
    while (!remaining.empty()) {
        const LevelObject* seed = remaining.front();
        remaining.erase(remaining.begin());
        std::vector<int> part;
        grow({seed}, part);
        parts.push_back(std::move(part));
    }
    return parts;
}

Rect LevelObjectManager::GetGroupBoundingRect(int id, int boundingRectType) const {
    // Starts without a value so that the first member's rect is taken as it is; starting from a
    // default Rect would stretch the bounds to include that rect too. A default Rect is returned
    // only when there are no members.
    std::optional<Rect> bounds;
    for (const LevelObject* member : GetObjectsInGroup(id)) {
        if (member == nullptr) {
            continue;
        }
        const Rect& r = boundingRectType == INTERACTION_BOUNDING_RECT ? member->_m_InteractionBoundingRect
                                                                      : member->_m_VisualBoundingRect;
        bounds = bounds ? bounds->GetBoundingRectWithOtherRect(r) : r;
    }
    return bounds.value_or(Rect());
}

void LevelObjectManager::TranslateGroup(int id, const Vec2D& movement) {
    for (LevelObject* member : GetObjectsInGroup(id)) {
        if (member) {
            member->Translate(movement);
        }
    }
}

LevelObject::AllowedMovement LevelObjectManager::GetGroupAllowedNonSlidingMovement(int id,
                                                                                   const Vec2D& movement,
                                                                                   bool ignoreCharacters) {
    const std::vector<int> group = GetObjectIDsInGroup(id);
    // Each member is asked about what the members before it left over, in a single walk. The
    // blocker reported is that of the last member whose answer changed the movement, and stays
    // null when none did.
    LevelObject::AllowedMovement result{movement, nullptr};
    for (LevelObject* member : GetLevelObjects(group)) {
        if (member == nullptr) {
            continue;
        }
        const LevelObject::AllowedMovement answer =
            member->GetAllowedNonSlidingMovement(result.v2dMovement, &group, ignoreCharacters);
        const Vec2D next =
            Vec2D::GetAccumulatedAllowedMovement(movement, answer.v2dMovement, result.v2dMovement);
        if (!next.ApproxEqual(result.v2dMovement, LevelObject::kMovementChangeTolerance)) {
            result.v2dMovement = next;
            result.pBlocker = answer.pBlocker;
        }
    }
    return result;
}

std::vector<LevelObject*> LevelObjectManager::GetGroupPenetratingObjects(int id, bool firstOnly) const {
    std::vector<LevelObject*> result;
    for (const LevelObject* member : GetObjectsInGroup(id)) {
        if (member == nullptr) {
            continue;
        }
        for (LevelObject* other : member->GetPenetratingObjects(true, firstOnly)) {
            if (std::find(result.begin(), result.end(), other) == result.end()) {
                result.push_back(other);
            }
        }
        // With firstOnly the walk ends at the first member that penetrates something, which is
        // enough for callers that only need to know whether there is such an object.
        if (firstOnly && !result.empty()) {
            return result;
        }
    }
    return result;
}
