// The kinds of level object, one row each: everything that follows from the kind alone (its name, how
// a room record of it is read and skipped, which contact a character meets first, and the order in
// which a group's members move). A new kind is its class and its row.

#include <cmath>
#include <iterator>
#include <string>

#include "Code/LevelObjects/Characters/RollerBall.h"
#include "Code/LevelObjects/DirectionalBooster.h"
#include "Code/LevelObjects/Ladder.h"
#include "Code/LevelObjects/LevelObject.h"
#include "Code/LevelObjects/Nightmare.h"
#include "Code/LevelObjects/ObjectRecordReader.h"
#include "Code/LevelObjects/Portal.h"
#include "Code/LevelObjects/ScrollBooster.h"
#include "Code/LevelObjects/SolidObjects/BreakableBlock.h"
#include "Code/LevelObjects/SolidObjects/CrumblingBlock.h"
#include "Code/LevelObjects/SolidObjects/Floor.h"
#include "Code/LevelObjects/SolidObjects/Ledge.h"
#include "Code/LevelObjects/SolidObjects/LinkedFloor.h"
#include "Code/LevelObjects/SolidObjects/SpringBox.h"
#include "Code/LevelObjects/SolidObjects/SwitchBlock.h"
#include "Code/LevelObjects/SolidObjects/Wall.h"
#include "Code/LevelObjects/Switch.h"
#include "Code/System/DebugFunctions.h"

namespace {

// What a record reader is handed after the record's head (kind, x, y).
struct RecordPlace {
    Vec2D v2dPos;
    bool bLoadVisuals;
    int nBackgroundKind;
};

using RecordReader = std::optional<int> (*)(ObjectRecordReader&, const RecordPlace&);
using RecordSkipper = void (*)(ObjectRecordReader&);

// Members of a group move in ascending rank; most kinds share the middle one.
constexpr int kDefaultGroupMoveRank = 3;

struct KindRow {
    LevelObject::LevelObjectType nType;
    const char* sName;
    RecordReader pReadRecord = nullptr;  // none: no room record makes this kind
    RecordSkipper pSkipRecord = nullptr;
    // Of the objects a character's step meets at once, the highest acts first; 0 for none.
    int nInteractionPriority = 0;
    int nGroupMoveRank = kDefaultGroupMoveRank;
};

// Only the themed kinds (floors, walls, ledges, ladders) take the room's background.
template <class Kind>
std::optional<int> ReadRecord(ObjectRecordReader& reader, const RecordPlace& at) {
    if constexpr (requires { Kind::LoadObject_(reader, at.v2dPos, at.bLoadVisuals, at.nBackgroundKind); }) {
        return Kind::LoadObject_(reader, at.v2dPos, at.bLoadVisuals, at.nBackgroundKind);
    } else {
        return Kind::LoadObject_(reader, at.v2dPos, at.bLoadVisuals);
    }
}

// A kind that rooms place by record: its reader and its skipper come together.
template <class Kind>
constexpr KindRow Recorded(LevelObject::LevelObjectType type, const char* name, int interactionPriority,
                           int groupMoveRank = kDefaultGroupMoveRank) {
    return {type, name, &ReadRecord<Kind>, &Kind::SkipObject_, interactionPriority, groupMoveRank};
}

using LO = LevelObject;

constexpr KindRow kKinds[] = {
    {LO::LEVEL_OBJECT, "LEVEL_OBJECT"},
    {LO::SOLID_OBJECT, "SOLID_OBJECT"},
    {LO::NON_SOLID_PLATFORM, "NON_SOLID_PLATFORM"},
    {LO::CHARACTER, "CHARACTER"},
    Recorded<Wall>(LO::WALL, "WALL", 9),
    Recorded<Floor>(LO::FLOOR, "FLOOR", 8),
    Recorded<Ledge>(LO::LEDGE, "LEDGE", 6),
    Recorded<Ladder>(LO::LADDER, "LADDER", 12, 2),
    Recorded<Portal>(LO::PORTAL, "PORTAL", 13, 0),
    Recorded<SpringBox>(LO::SPRING_BOX, "SPRING_BOX", 5),
    {LO::SIDE_WRAPPER, "SIDE_WRAPPER", nullptr, nullptr, 16},
    {LO::PLAYER, "PLAYER", nullptr, nullptr, 15},
    Recorded<RollerBall>(LO::ROLLER_BALL, "ROLLER_BALL", 14),
    Recorded<Switch>(LO::SWITCH, "SWITCH", 3, 1),
    Recorded<SwitchBlock>(LO::SWITCH_BLOCK, "SWITCH_BLOCK", 4),
    Recorded<Nightmare>(LO::NIGHTMARE, "NIGHTMARE", 1, 4),
    {LO::FLOATING_TEXT, "FLOATING_TEXT"},
    {LO::ARROW, "ARROW"},
    Recorded<ScrollBooster>(LO::SCROLL_BOOSTER, "SCROLL_BOOSTER", 0),
    Recorded<BreakableBlock>(LO::BREAKABLE_BLOCK, "BREAKABLE_BLOCK", 10),
    Recorded<DirectionalBooster>(LO::DIRECTIONAL_BOOSTER, "DIRECTIONAL_BOOSTER", 2),
    Recorded<CrumblingBlock>(LO::CRUMBLING_BLOCK, "CRUMBLING_BLOCK", 11),
    Recorded<LinkedFloor>(LO::LINKED_FLOOR, "LINKED_FLOOR", 7),
};

static_assert(std::size(kKinds) == LO::NUM_TYPES, "every kind has exactly one row");

constexpr bool RowsFollowTheKinds() {
    for (size_t i = 0; i < std::size(kKinds); ++i) {
        const KindRow& row = kKinds[i];
        // Row i is kind i + 1, so that a kind finds its row by its value.
        if (row.nType != static_cast<int>(i) + 1 || row.sName == nullptr || row.sName[0] == '\0') {
            return false;
        }
    }
    return true;
}
static_assert(RowsFollowTheKinds(), "the rows are in the order of LevelObjectType, each named");

// The row of a kind; nothing for a value that names none.
const KindRow* FindKind(int type) {
    if (type < 1 || type > LO::NUM_TYPES) {
        return nullptr;
    }
    return &kKinds[type - 1];
}

// Reads the head's kind: a whole number, or the reader fails.
int ReadKind(ObjectRecordReader& reader) {
    const double kind = reader.ReadNumber();
    if (!reader.Failed() && kind != std::floor(kind)) {
        reader.Fail("kind is not a whole number");
    }
    return reader.Failed() ? 0 : static_cast<int>(std::fmax(std::fmin(kind, 1e6), -1e6));
}

// The row of a kind that rooms place by record; otherwise the reader fails, as the line is then not
// what it claims: the fields after the head cannot be told apart from further records.
const KindRow* FindRecordedKind(ObjectRecordReader& reader, int type, const char* asker) {
    const KindRow* row = FindKind(type);
    if (row && row->pReadRecord) {
        return row;
    }
    DebugAssert(false, std::string(asker) + " of a kind without a record: " + std::to_string(type));
    reader.Fail("kind " + std::to_string(type) + " has no record");
    return nullptr;
}

}  // namespace

const char* LevelObject::GetTypeName(int type) {
    const KindRow* row = FindKind(type);
    return row ? row->sName : "UNKNOWN";
}

bool LevelObject::HasObjectRecord(int type) {
    const KindRow* row = FindKind(type);
    return row && row->pReadRecord;
}

int LevelObject::GetObjectTypeInteractionPriority(int type) {
    const KindRow* row = FindKind(type);
    return row ? row->nInteractionPriority : 0;
}

bool LevelObject::ShouldObjectBeGroupMovedBeforeOtherObject(const LevelObject& a, const LevelObject& b) {
    const auto rank = [](int type) {
        const KindRow* row = FindKind(type);
        return row ? row->nGroupMoveRank : kDefaultGroupMoveRank;
    };
    return rank(a._m_nType) < rank(b._m_nType);
}

std::optional<int> LevelObject::LoadObject(ObjectRecordReader& reader, double yOffset, int backgroundKind,
                                           bool loadVisuals) {
    const int kind = ReadKind(reader);
    const double x = reader.ReadNumber();
    const double y = reader.ReadNumber();
    if (reader.Failed()) {
        return std::nullopt;
    }
    const KindRow* row = FindRecordedKind(reader, kind, "LevelObject::LoadObject");
    if (row == nullptr) {
        return std::nullopt;
    }
    return row->pReadRecord(reader, {{x, y + yOffset}, loadVisuals, backgroundKind});
}

bool LevelObject::SkipObject(ObjectRecordReader& reader) {
    const int kind = ReadKind(reader);
    reader.ReadNumber();
    reader.ReadNumber();
    if (reader.Failed()) {
        return false;
    }
    if (const KindRow* row = FindRecordedKind(reader, kind, "LevelObject::SkipObject")) {
        row->pSkipRecord(reader);
    }
    return !reader.Failed();
}
