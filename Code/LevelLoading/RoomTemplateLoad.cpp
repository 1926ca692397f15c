// Building a room from its template: the objects line is read anew and every random choice of the
// room is drawn while it is read, in file order, so that skipped content never shifts the records
// after it and a seed gives the same room every time.

#include <algorithm>
#include <cmath>
#include <vector>

#include "Code/LevelLoading/Room.h"
#include "Code/LevelLoading/RoomDraws.h"
#include "Code/LevelLoading/RoomTemplate.h"
#include "Code/LevelLoading/RoomsFile.h"
#include "Code/LevelObjects/Ladder.h"
#include "Code/LevelObjects/LevelObject.h"
#include "Code/LevelObjects/ObjectMover.h"
#include "Code/LevelObjects/ObjectRecordReader.h"
#include "Code/Managers/LevelObjectManager.h"
#include "Code/Math/GeneralMath.h"

namespace {

constexpr double kLadderGrid = 16;  // a ladder through a floor keeps to the floors' grid

// The upper end of a whole-number draw; the file was checked, so this only keeps the cast defined.
int WholeForDraw(double value) {
    // Rounds down and then limits, so 12.7 gives 12 and a negative value gives 0.
    return static_cast<int>(std::clamp(std::floor(value), 0.0, 1e6));
}

}  // namespace

// The state of one Load call, handed to each section's loader. It holds references to Load's own
// locals, so it must not outlive that call.
struct RoomTemplate::LoadContext_ {
    ObjectRecordReader& reader;
    Room& room;
    double roomBottom;
    int backgroundKind;
    bool loadVisuals;
    RoomDraws& draws;
};

// Reads the line's three sections in turn: movement groups, random groups, single objects. The
// passes after them need every object in its final place, offsets included, so they come last.
std::unique_ptr<Room> RoomTemplate::Load(double roomBottom, int backgroundKind, bool loadVisuals) {
    auto room = std::make_unique<Room>(this, roomBottom, loadVisuals);
    ObjectRecordReader reader(RoomsFile::SplitLine(_m_sGroupsAndObjectsString));
    LoadContext_ context{reader, *room, roomBottom, backgroundKind, loadVisuals, RoomDraws::Current()};

    const int groups = static_cast<int>(reader.ReadNumber());
    for (int g = 0; g < groups && !reader.Failed(); ++g) {
        const double probability = reader.ReadNumber();
        // The flag makes a group of probability 1 use up a draw as well, unlike the single objects
        // below; changing either flag would shift all later draws and give another room for the
        // same seed.
        if (context.draws.Loads(probability, true)) {
            LoadMovementGroup_(context);
        } else {
            SkipMovementGroup_(reader);
        }
    }
    const int randomGroups = static_cast<int>(reader.ReadNumber());
    for (int r = 0; r < randomGroups && !reader.Failed(); ++r) {
        LoadRandomObjectGroup_(context);
    }
    const int singles = static_cast<int>(reader.ReadNumber());
    for (int s = 0; s < singles && !reader.Failed(); ++s) {
        const double probability = reader.ReadNumber();
        if (context.draws.Loads(probability, false)) {
            LoadNonMoveGroupObject_(context);
        } else {
            SkipNonMoveGroupObject_(reader);
        }
    }

    // Goes before the snapping, because it replaces ladders by taller ones: the ladder list below
    // must name the new ones, and their ends are where others join.
    room->CheckLadderFloorPenetration(backgroundKind, loadVisuals);
    // A draggable ladder left within reach of another's end joins it, silently, before anyone sees it.
    for (LevelObject* object : room->GetLevelObjectsOfType(LevelObject::LADDER)) {
        static_cast<Ladder*>(object)->SnapToConnectingLadder(Ladder::USE_OBJECT_DRAGGABILITY,
                                                             Ladder::NO_SOUND);
    }
    room->RecalculatePortalConnections();
    return room;
}

// The mover stands before the members in the record, so it is held here until all of them are made
// and the lowest is known.
void RoomTemplate::LoadMovementGroup_(LoadContext_& context) {
    ObjectRecordReader& reader = context.reader;
    const int draggability = static_cast<int>(reader.ReadNumber());
    std::unique_ptr<ObjectMover> mover;
    if (reader.ReadFlag()) {
        mover = ObjectMover::Load(reader);
    }
    const int count = static_cast<int>(reader.ReadNumber());
    LevelObjectManager& objects = *LevelObjectManager::Instance;
    std::vector<int> ids;
    for (int i = 0; i < count && !reader.Failed(); ++i) {
        const std::optional<int> id =
            LevelObject::LoadObject(reader, context.roomBottom, context.backgroundKind, context.loadVisuals);
        // An object that was not made is left out of the group and of the id list; the others
        // still form it.
        if (LevelObject* object = id ? objects.GetLevelObject(*id) : nullptr) {
            context.room.AddLevelObject(*object);
            ids.push_back(*id);
        }
    }
    // Without members there is nothing to group, and a mover already read is dropped with its
    // pointer.
    if (ids.empty()) {
        return;
    }
    objects.CreateGroup(ids, static_cast<LevelObject::Draggability>(draggability));
    int lowest = ids.front();
    for (int id : ids) {
        LevelObject* member = objects.GetLevelObject(id);
        // Each member keeps the whole list, its own id included.
        member->_m_vInitialGroupIDs = ids;
        // The strictly lower wins, so on equal bottoms the earlier member keeps the mover.
        if (member->GetVisualBoundingRect().v2dLowerRight.y >
            objects.GetLevelObject(lowest)->GetVisualBoundingRect().v2dLowerRight.y) {
            lowest = id;
        }
    }
    if (mover) {
        // One member alone gets the mover, the one whose bottom edge has the greatest y, as y
        // grows downwards.
        objects.AddObjectMoverToObject(lowest, std::move(mover));
    }
}

// Must pass over exactly the fields LoadMovementGroup_ reads after the probability, or the next
// record would start in the wrong place. It makes no draws.
void RoomTemplate::SkipMovementGroup_(ObjectRecordReader& reader) {
    reader.SkipFields(1);
    if (reader.ReadFlag()) {
        ObjectMover::Skip(reader);
    }
    const int count = static_cast<int>(reader.ReadNumber());
    for (int i = 0; i < count && !reader.Failed(); ++i) {
        LevelObject::SkipObject(reader);
    }
}

// All weights come first in the record, then all the objects, so the picks are settled before any
// object is read.
void RoomTemplate::LoadRandomObjectGroup_(LoadContext_& context) {
    ObjectRecordReader& reader = context.reader;
    const int picks = static_cast<int>(reader.ReadNumber());
    const int count = static_cast<int>(reader.ReadNumber());
    if (reader.Failed() || count <= 0) {
        return;
    }
    std::vector<double> weights;
    for (int i = 0; i < count; ++i) {
        weights.push_back(reader.ReadNumber());
    }
    std::vector<bool> picked(count, false);
    double weightLeft = 1;
    for (int p = 0; p < std::min(picks, count); ++p) {
        // Picking is without replacement. With weights 0.5, 0.3, 0.2 and two picks, a draw of 0.6
        // takes the second option and leaves 0.7; a draw of 0.8 then becomes 0.56, passes the
        // first option's 0.5 and takes the third. Limiting the picks to the count means a free
        // option is always left.
        const int chosen = context.draws.PickOption(weights, picked, weightLeft, std::min(picks, count) - p);
        picked[chosen] = true;
        weightLeft -= weights[chosen];
    }
    // Picked options are made in file order, not in the order they were picked.
    for (int i = 0; i < count && !reader.Failed(); ++i) {
        if (picked[i]) {
            LoadNonMoveGroupObject_(context);
        } else {
            SkipNonMoveGroupObject_(reader);
        }
    }
}

void RoomTemplate::LoadNonMoveGroupObject_(LoadContext_& context) {
    ObjectRecordReader& reader = context.reader;
    const std::optional<int> id =
        LevelObject::LoadObject(reader, context.roomBottom, context.backgroundKind, context.loadVisuals);
    LevelObject* object = id ? LevelObjectManager::Instance->GetLevelObject(*id) : nullptr;
    if (reader.ReadFlag()) {
        // Both offsets are drawn, x before y, even when no object was made, so the fields and the
        // draws after them stay in step.
        const int dx = context.draws.WholeNumber(0, WholeForDraw(reader.ReadNumber()));
        const int dy = context.draws.WholeNumber(0, WholeForDraw(reader.ReadNumber()));
        if (object) {
            double xOffset = dx;
            if (object->_m_nType == LevelObject::LADDER &&
                static_cast<Ladder*>(object)->_m_bPenetrateAboveFloor) {
                xOffset = GeneralMath::RoundToNearest(xOffset, kLadderGrid);
            }
            object->SetPos(object->_m_v2dPos + Vec2D{xOffset, double(dy)});
            // Must follow SetPos, so that the shifted place is the one recorded as initial.
            object->UpdateInitialPos();
        }
    }
    const int draggability = static_cast<int>(reader.ReadNumber());
    std::unique_ptr<ObjectMover> mover;
    if (reader.ReadFlag()) {
        mover = ObjectMover::Load(reader);
    }
    // Leaves only after the whole record has been read, so a missing object does not put the next
    // record out of step.
    if (!object || reader.Failed()) {
        return;
    }
    object->SetDraggability(static_cast<LevelObject::Draggability>(draggability));
    if (mover) {
        object->AddObjectMover(std::move(mover));
    }
    // Comes after the offset, because the room notes an entrance or exit ladder's x when it takes
    // the ladder.
    context.room.AddLevelObject(*object);
}

// Mirrors the fields of LoadNonMoveGroupObject_ without drawing: the two offsets if flagged, the
// draggability, and the mover if flagged.
void RoomTemplate::SkipNonMoveGroupObject_(ObjectRecordReader& reader) {
    LevelObject::SkipObject(reader);
    if (reader.ReadFlag()) {
        reader.SkipFields(2);
    }
    reader.SkipFields(1);
    if (reader.ReadFlag()) {
        ObjectMover::Skip(reader);
    }
}
