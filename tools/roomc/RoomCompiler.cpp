// The room rules, and the rooms file written from the parsed rooms.

#include "tools/roomc/RoomCompiler.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "Code/LevelLoading/CorridorGenerator.h"
#include "Code/LevelLoading/RoomsFile.h"
#include "Code/Managers/RoomManager.h"
#include "tools/roomc/RoomSolutions.h"

namespace roomc {

namespace {

// Heights in a room count downward from its top: y 0 is the room's bottom and y -height its top,
// so a larger y is a lower place. The clearances and floor heights below are used with that sign.
constexpr int kFirstArea = 1;  // the bedroom
constexpr int kLastArea = 16;  // the last area with rooms
constexpr double kRoomWidth = 320;
constexpr double kLadderGrid = 16;
// A ladder at 288 leaves 32 units to the room's right edge at 320.
constexpr double kHighestLadderX = 288;
constexpr double kHeightGrid = 32;
// Even the lowest room keeps a band for its objects: 128 less the 32 cleared at the top and the 64
// cleared at the bottom leaves 32 units.
constexpr double kLowestRoomHeight = 128;
constexpr double kTallRoom = 1000;
constexpr double kTopClearance = 32;     // the corridor's floor and walls reach into the room below's top
constexpr double kBottomClearance = 64;  // the hero may walk through the room above's lowest rows
constexpr double kBedroomHeight = 480;
constexpr double kBedroomStartFloorY = -32;
// Weights are summed in floating point, so ten weights of 0.1 give 0.9999999999999999. An exact
// comparison with 1 would refuse that pick.
constexpr double kWeightTolerance = 1e-9;
constexpr double kHighestCorridor = 192;  // the tallest corridor a builder makes

// These are several separate numberings that share values: 1 is a ladder function, a draggability,
// a direction, a frequency and a difficulty. They are compared with numbers that are also written
// unchanged into the output, so changing one here alone would make the checks disagree with the
// data.
constexpr int kNoFunction = 1;
constexpr int kEntranceLadder = 2;
constexpr int kExitLadder = 3;
constexpr int kNotDraggable = 1;
constexpr int kAngelWingsKind = 21;
constexpr int kHorizontal = 2;
constexpr int kDirectionAny = 1;
constexpr int kDirectionEither = 2;
constexpr int kDirectionRight = 3;
constexpr int kDirectionLeft = 4;
constexpr int kSecret = 5;
constexpr int kCommon = 1;
// The order of the difficulties matters, because Check gathers its pools with "at most intro" and
// "at most normal". The trials' value lies above both.
constexpr int kFirst = 1;
constexpr int kIntro = 2;
constexpr int kNormal = 3;
// An area's early draws (a new player's and the first of later games) can take three rooms of one
// frequency, and one more must be left for the normal draws, which never empty a pool.
constexpr int kEarlyPoolMinimum = 3;
constexpr int kEarlyAndNormalPoolMinimum = 4;

// Uses to_chars without a format, which gives the shortest text that parses back to the same
// double and ignores the locale: 480 becomes "480" and 0.1 becomes "0.1". VerifyReadBack compares
// doubles with ==, so a rounded form here would make it fail. The 64 characters hold any double in
// that form.
std::string Num(double value) {
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

std::string Flag(bool value) {
    return value ? "1" : "0";
}

// Builds one line of the output, with separators between fields and none at the end. The objects
// line has no field names, so the order of the Add calls is the format, and a field added or moved
// here has to be matched in the game's reader.
class FieldWriter {
public:
    void Add(const std::string& field) {
        // Whether a separator is due is judged by the text so far, so the first field of a line
        // must not be empty, or the second would take its place. For the header line CheckRoom
        // ensures this by refusing an empty room name.
        if (!m_sText.empty()) {
            m_sText += static_cast<char>(RoomsFile::kFieldSeparator);
        }
        m_sText += field;
    }
    // Integers such as directions and kinds also arrive here, converted to double. They still come
    // out without a decimal point, so 3 is written as "3".
    void Add(double value) { Add(Num(value)); }
    const std::string& Text() const { return m_sText; }

private:
    std::string m_sText;
};

// The record varies in length: the two offsets follow only when the oscillates flag before them is
// 1. Writing them for other movers would shift every later field of the line.
void AddMover(FieldWriter& out, const Mover& mover) {
    out.Add(mover.type);
    out.Add(Flag(mover.startsPositive));
    out.Add(mover.speed);
    out.Add(Flag(mover.oscillates));
    if (mover.oscillates) {
        out.Add(mover.maxNegativeOffset);
        out.Add(mover.maxPositiveOffset);
    }
}

// Writes only what belongs to the object itself. Members of a group end here, because the group
// has already written the draggability and mover they share.
void AddObjectRecord(FieldWriter& out, const Object& object) {
    out.Add(object.kind);
    out.Add(object.x);
    out.Add(object.y);
    for (double field : object.ownFields) {
        out.Add(field);
    }
}

// The longer record for pick options and singles, which have no group to take their movement from.
// The offset and the mover are optional, and each is announced by a flag, so that a reader knows
// whether their fields follow.
void AddNonMoveGroupObject(FieldWriter& out, const Object& object) {
    AddObjectRecord(out, object);
    out.Add(Flag(object.hasOffset));
    if (object.hasOffset) {
        out.Add(object.maxXOffset);
        out.Add(object.maxYOffset);
    }
    out.Add(object.draggability);
    out.Add(Flag(object.mover.has_value()));
    if (object.mover) {
        AddMover(out, *object.mover);
    }
}

// A line break ends a record in the output, so one inside a name would cut the header line in two.
// It is swapped for a substitute character, and VerifyReadBack expects the reader to turn it back,
// since it compares with the name as parsed.
std::string NameField(const std::string& name) {
    std::string field = name;
    for (char& c : field) {
        if (c == '\n') {
            c = static_cast<char>(RoomsFile::kNameLineBreak);
        }
    }
    return field;
}

// Searches the singles only, since CheckRoom refuses an entrance or exit ladder in a group or a
// pick. Returns the first match, or null, which is normal for the entrance of the bedroom and of
// the trials. The pointer leads into the room and lasts only as long as its list stays unchanged.
const Object* FindLadder(const Room& room, int function) {
    for (const Object& object : room.singles) {
        if (object.kind == 8 && object.ladderFunction == function) {
            return &object;
        }
    }
    return nullptr;
}

// Normal here means a room of the climb, neither bedroom nor trial. It is not the difficulty
// kNormal: first and intro rooms count as well.
bool IsNormalRoom(const Room& room) {
    return room.area != kFirstArea && room.difficulty != kSecret;
}

bool IsSurface(int kind) {
    // floors, walls, ledges, springs, switch blocks, breakable and crumbling blocks, linked floors
    return kind == 5 || kind == 6 || kind == 7 || kind == 10 || kind == 15 || kind == 20 || kind == 22 ||
           kind == 23;
}

// Heights upward from the foot of area 2, where each area's band of the climb begins.
double AreaStartHeight(int area) {
    // Area 2 begins at 0, area 3 at 1450 and area 4 at 2900; from there each area is 2500 high, so
    // area 5 begins at 5400. AreasAbove also asks for the area after the last, and the formula
    // gives 35400 for 17.
    if (area <= 2) {
        return 0;
    }
    if (area == 3) {
        return 1450;
    }
    return 2900 + 2500.0 * (area - 4);
}

// The area in whose band a height upward lies.
int AreaAtHeight(double up) {
    int area = 2;
    // A height exactly on a border belongs to the upper area: 1449 gives area 2 and 1450 gives
    // area 3. The result stays between 2 and the last area, however great the height.
    while (area < kLastArea && up >= AreaStartHeight(area + 1)) {
        ++area;
    }
    return area;
}

// The areas whose rooms can stand next above a room of this one: its bottom anywhere in its band, a
// corridor of up to 192 between. The bedroom's top is area 2's foot.
std::pair<int, int> AreasAbove(const Room& room) {
    if (room.area == kFirstArea) {
        return {2, AreaAtHeight(kHighestCorridor)};
    }
    // The lowest top belongs to a room standing at the very foot of its band, the highest to one
    // standing at the next band's foot with the tallest corridor above it. For area 2 and height
    // 480 these are 480 and 1450 + 480 + 192 = 2122, so rooms of areas 2 and 3 can follow.
    const double lowest = AreaStartHeight(room.area) + room.height;
    const double highest = AreaStartHeight(room.area + 1) + room.height + kHighestCorridor;
    return {AreaAtHeight(lowest), AreaAtHeight(highest)};
}

const char* DirectionWord(int direction) {
    switch (direction) {
        case kDirectionEither:
            return "either";
        case kDirectionRight:
            return "right";
        case kDirectionLeft:
            return "left";
        default:
            return "any";
    }
}

// An object as the checks see it: where it stands and what may move it.
struct Placed {
    const Object* object;
    const char* place;  // "single", "group", "pick"
    // Set only for members of a group and null for the rest. Where it is set, draggability and
    // mover must be taken from the group and not from the object.
    const Group* group;
};

}  // namespace

// Gives the "file:line: error: message" form that editors and build tools recognise. Without a
// line the number is left out, and a finding about the whole set of rooms, which has no file, is
// told in the name of roomc.
std::string Diagnostic::ToString() const {
    const std::string where = file.empty() ? "roomc" : file + (line > 0 ? ":" + std::to_string(line) : "");
    return where + (error ? ": error: " : ": warning: ") + message;
}

std::string EncodeHeaderLine(const Room& room) {
    FieldWriter out;
    out.Add(NameField(room.name));
    out.Add(room.entranceDirection);
    out.Add(room.exitDirection);
    out.Add(room.scrollSpeed);
    out.Add(Flag(room.hiResPhysics));
    out.Add(room.silverTime);
    out.Add(room.goldTime);
    out.Add(room.height);
    const Object* entrance = FindLadder(room, kEntranceLadder);
    const Object* exit = FindLadder(room, kExitLadder);
    // A missing ladder is written as x 0, so that the line keeps its twelve fields. The zero after
    // each x is written for every room.
    out.Add(entrance ? entrance->x : 0);
    out.Add(0.0);
    out.Add(exit ? exit->x : 0);
    out.Add(0.0);
    return out.Text();
}

// Each list is preceded by its count, which is how a reader finds the end of groups, members,
// picks, options and singles in one flat line. Labels are not written; they serve the checks here.
// VerifyReadBack calls this again and compares the text, so the same room must give the same line
// each time.
std::string EncodeObjectsLine(const Room& room) {
    FieldWriter out;
    out.Add(static_cast<double>(room.groups.size()));
    for (const Group& group : room.groups) {
        out.Add(group.probability);
        out.Add(group.draggability);
        out.Add(Flag(group.mover.has_value()));
        if (group.mover) {
            AddMover(out, *group.mover);
        }
        out.Add(static_cast<double>(group.members.size()));
        for (const Object& member : group.members) {
            AddObjectRecord(out, member);
        }
    }
    out.Add(static_cast<double>(room.picks.size()));
    for (const Pick& pick : room.picks) {
        out.Add(pick.picks);
        out.Add(static_cast<double>(pick.options.size()));
        // The weights come together ahead of the options, so the nth weight belongs to the nth
        // option and both lists must keep the same order.
        for (double weight : pick.weights) {
            out.Add(weight);
        }
        for (const Object& option : pick.options) {
            AddNonMoveGroupObject(out, option);
        }
    }
    out.Add(static_cast<double>(room.singles.size()));
    for (const Object& single : room.singles) {
        out.Add(single.probability);
        AddNonMoveGroupObject(out, single);
    }
    return out.Text();
}

// Findings are collected and nothing is thrown, so one run can report many slips. The caller goes
// on after an error, and the code that follows must cope with the value just refused.
void RoomCompiler::Error(const std::string& file, int line, std::string message) {
    m_vDiagnostics.push_back({file, line, true, std::move(message)});
}

void RoomCompiler::Warning(const std::string& file, int line, std::string message) {
    m_vDiagnostics.push_back({file, line, false, std::move(message)});
}

// Warnings do not count, so a room without a solution still compiles.
bool RoomCompiler::HasErrors() const {
    return std::any_of(m_vDiagnostics.begin(), m_vDiagnostics.end(),
                       [](const Diagnostic& d) { return d.error; });
}

// Checks one room by itself, in steps that build on each other: the header values, then groups,
// picks and singles gathered into one list, then each object in that list, then the counts found
// on the way, and last the solutions, which need the labels collected before. What concerns
// several rooms is left to Check.
void RoomCompiler::CheckRoom(const Room& room) {
    const std::string& file = room.file;
    const std::string named = "room \"" + room.name + "\": ";

    if (room.area < kFirstArea || room.area > kLastArea) {
        Error(file, room.line,
              named + "area " + std::to_string(room.area) +
                  " has no place in the climb (1 is the bedroom, 2 to 16 the areas)");
    }
    if (room.area == kFirstArea && room.difficulty == kSecret) {
        Error(file, room.line, named + "the bedroom cannot be a trial");
    }
    if (room.entranceDirection == kDirectionAny) {
        Error(file, room.line, named + "entrance any has no corridor; use right, left or either");
    }
    if (room.exitDirection == kDirectionAny) {
        Error(file, room.line, named + "exit any is ambiguous for the corridor; use right, left or either");
    }
    bool printable = !room.name.empty() && room.name.find_first_not_of(" \n") != std::string::npos;
    for (char c : room.name) {
        printable = printable && (c == '\n' || (c >= 0x20 && c <= 0x7e));
    }
    if (!printable) {
        Error(file, room.line, named + "a name is printable ASCII, not empty, with \\n for a line break");
    }
    // 480 is 15 times 32 and passes, while 500 leaves a remainder of 20 and is refused. The
    // warning for tall rooms is given only for a height that is otherwise valid.
    if (room.height < kLowestRoomHeight || std::fmod(room.height, kHeightGrid) != 0 ||
        room.height > RoomsFile::kMaxRoomHeight) {
        Error(file, room.line,
              named + "height " + Num(room.height) + " is not a multiple of 32 from 128 to " +
                  Num(RoomsFile::kMaxRoomHeight));
    } else if (room.height > kTallRoom) {
        Warning(file, room.line, named + "height " + Num(room.height) + " lets the climb load far ahead");
    }
    if (room.scrollSpeed < 0 || room.scrollSpeed > 1000) {
        Error(file, room.line,
              named + "scroll " + Num(room.scrollSpeed) + " is not 0 to 1000 units per second");
    }
    // The wanted order is stated and then negated, so a time that is not a number also fails,
    // because every comparison with it is false. Equal gold and silver times are refused too.
    if (!(room.goldTime > 0 && room.goldTime < room.silverTime) || room.silverTime > 1e5) {
        Error(file, room.line,
              named + "gold " + Num(room.goldTime) + " must be above 0 and below silver " +
                  Num(room.silverTime));
    }

    std::vector<Placed> placed;
    std::map<std::string, int> labels;  // label to line
    std::map<std::string, const Object*> labelledObjects;
    std::map<std::string, const Group*> labelledGroups;
    // Groups, picks and objects share one set of labels, since a solution step names its target by
    // label alone and could not tell a group from an object of the same name. An empty label means
    // none and may occur any number of times.
    const auto label = [&](const std::string& name, int line) {
        if (name.empty()) {
            return;
        }
        if (const auto found = labels.find(name); found != labels.end()) {
            Error(file, line,
                  "label " + name + " is used twice in the room (first at line " +
                      std::to_string(found->second) + ")");
        } else {
            labels[name] = line;
        }
    };
    for (const Group& group : room.groups) {
        label(group.label, group.line);
        if (!group.label.empty()) {
            labelledGroups[group.label] = &group;
        }
        if (group.members.empty()) {
            Error(file, group.line, "a group needs at least one member");
        }
        if (group.probability < 0 || group.probability > 1) {
            Error(file, group.line, "a group's p is 0 to 1");
        }
        // The list keeps pointers to the objects and groups inside the room, which stays constant
        // throughout the check.
        for (const Object& member : group.members) {
            placed.push_back({&member, "group", &group});
        }
    }
    for (const Pick& pick : room.picks) {
        label(pick.label, pick.line);
        if (pick.options.empty()) {
            Error(file, pick.line, "a pick needs at least one option");
        }
        if (pick.picks > static_cast<int>(pick.options.size())) {
            Error(file, pick.line,
                  "pick " + std::to_string(pick.picks) + " of only " + std::to_string(pick.options.size()) +
                      " options");
        }
        double sum = 0;
        for (double weight : pick.weights) {
            sum += weight;
            if (weight < 0 || weight > 1) {
                Error(file, pick.line, "an option's weight is 0 to 1, not " + Num(weight));
            }
        }
        if (!pick.weights.empty() && std::fabs(sum - 1) > kWeightTolerance) {
            Error(file, pick.line, "the option weights sum to " + Num(sum) + ", not 1");
        }
        for (const Object& option : pick.options) {
            placed.push_back({&option, "pick", nullptr});
        }
    }
    for (const Object& single : room.singles) {
        placed.push_back({&single, "single", nullptr});
        if (single.probability < 0 || single.probability > 1) {
            Error(file, single.line, "p is 0 to 1, not " + Num(single.probability));
        }
    }

    int entrances = 0;
    int exits = 0;
    bool bedroomFloor = false;
    // Null for rooms that are not trials, and also when FindTrialStart has no place for the area.
    // The floor rule for trials applies only when a start is known, and isTrial guards each use of
    // the pointer.
    const TrialStart* trialStart = room.difficulty == kSecret ? FindTrialStart(room.area) : nullptr;
    const bool isTrial = trialStart != nullptr;
    bool trialFloor = false;
    bool slidingLadder = false;
    for (const Placed& p : placed) {
        const Object& o = *p.object;
        label(o.label, o.line);
        if (!o.label.empty()) {
            labelledObjects[o.label] = &o;
        }
        // A group moves as one, so its members answer to the group's draggability and mover.
        // Values set on a member itself would not reach the output and are not looked at here.
        const int draggability = p.group ? p.group->draggability : o.draggability;
        const std::optional<Mover>& mover = p.group ? p.group->mover : o.mover;
        if (o.kind == 8 && draggability == kHorizontal) {
            slidingLadder = true;
        }
        if (o.extraRange < 0) {
            Error(file, o.line, "extra is 0 or more");
        }
        if (o.kind == 8 && o.ladderFunction != kNoFunction) {
            const bool entrance = o.ladderFunction == kEntranceLadder;
            (entrance ? entrances : exits)++;
            const std::string which = entrance ? "the entrance ladder" : "the exit ladder";
            // The corridors are checked, and the header line is written, from the x in the source
            // alone. A ladder that could be absent, shifted or dragged would make both wrong. The
            // place is turned into a string because comparing two char pointers would compare
            // addresses.
            if (std::string(p.place) != "single" || o.probability != 1 || o.hasOffset ||
                o.draggability != kNotDraggable || o.mover || o.extraRange != 0 || o.penetrates) {
                Error(file, o.line,
                      which +
                          " stays fixed: a single object with p 1, no offset, drag, mover, extra "
                          "or penetrate");
            }
            if (o.x < 0 || o.x > kHighestLadderX || std::fmod(o.x, kLadderGrid) != 0) {
                Error(file, o.line, which + "'s x " + Num(o.x) + " is not a multiple of 16 from 0 to 288");
            }
            // The top of the room is y -height, so in a room 480 high the exit ladder has y -480.
            // The entrance ladder ends at the other edge: with y -96 it must be 96 high.
            if (!entrance && o.y != -room.height) {
                Error(
                    file, o.line,
                    "the exit ladder's top is the room's top: y " + Num(-room.height) + ", not " + Num(o.y));
            }
            if (entrance && o.y + o.height != 0) {
                Error(file, o.line,
                      "the entrance ladder's foot is the room's bottom: y + h is 0, not " +
                          Num(o.y + o.height));
            }
            if (!entrance) {
                // The corridor needs room on the side it leads to, hence a limit on the right, on
                // the left, or on both. The remaining case passes because an exit direction of any
                // has already been reported above.
                const bool fits = room.exitDirection == kDirectionRight    ? o.x <= 256
                                  : room.exitDirection == kDirectionLeft   ? o.x >= 32
                                  : room.exitDirection == kDirectionEither ? o.x >= 32 && o.x <= 240
                                                                           : true;
                if (!fits) {
                    Error(file, o.line,
                          "no corridor leads on from an exit ladder at x " + Num(o.x) +
                              " with this exit direction (right needs x <= 256, left x >= 32, either 32 to "
                              "240)");
                }
            }
        }
        if (o.penetrates) {
            if (p.group) {
                Error(file, o.line, "a ladder that goes through a floor cannot be in a group");
            }
            if (std::fmod(o.x, kLadderGrid) != 0) {
                Error(file, o.line, "a ladder that goes through a floor stands on the 16 grid");
            }
        }
        // The floor must cover the whole stretch from x 32 to 64: one at x 0 and 320 wide does,
        // one that begins at 48 does not. It must also be there in every game, so chance, offset
        // and mover rule it out.
        if (room.area == kFirstArea && o.kind == 6 && std::string(p.place) == "single" &&
            o.probability == 1 && !o.hasOffset && !o.mover && o.y == kBedroomStartFloorY && o.x <= 32 &&
            o.x + o.width >= 64) {
            bedroomFloor = true;
        }

        // Here overlapping the 32 units from the start's x is enough, at the height of the feet or
        // lower. With a start at x 100, a floor from 120 to 160 counts, because 120 is below 132
        // and 160 above 100; one that begins at 132 does not.
        if (isTrial && IsSurface(o.kind) && std::string(p.place) == "single" && o.probability == 1 &&
            !o.hasOffset && !o.mover && o.y >= trialStart->y && o.x < trialStart->x + 32 &&
            o.x + o.width > trialStart->x) {
            trialFloor = true;
        }

        // Bounds at every random extreme.
        if (mover && !mover->oscillates) {
            continue;  // it travels until something blocks it
        }
        // Objects with a mover that does not oscillate have left the loop by now, so a rule that
        // must hold for them too belongs above this point.
        double x0 = o.x;
        // The extra size and the random offset reach only right and down, so they widen x1 and y1
        // and leave x0 and y0 alone. An object at x 100, 32 wide, with 20 extra along x and an
        // offset of up to 30 reaches 182. If it also swings 40 back and 50 forth along x, it spans
        // 60 to 232.
        double x1 = o.x + o.width + (o.extraAlongX ? o.extraRange : 0) + o.maxXOffset;
        double y0 = o.y;
        double y1 = o.y + o.height + (o.extraAlongX ? 0 : o.extraRange) + o.maxYOffset;
        if (mover) {
            (mover->type == 0 ? x0 : y0) -= std::fabs(mover->maxNegativeOffset);
            (mover->type == 0 ? x1 : y1) += std::fabs(mover->maxPositiveOffset);
        }
        if (x0 < 0 || x1 > kRoomWidth || y0 < -room.height || y1 > 0) {
            Error(file, o.line,
                  o.kindName + " reaches outside the room (x 0 to 320, y " + Num(-room.height) +
                      " to 0): x " + Num(x0) + " to " + Num(x1) + ", y " + Num(y0) + " to " + Num(y1));
        }
        // In a room 480 high this keeps objects at y -448 or lower, measured at the highest point
        // they can reach.
        if (o.ladderFunction != kExitLadder && y0 < -room.height + kTopClearance) {
            Error(file, o.line,
                  "only the exit ladder may lie in the room's top 32 units, where the corridor "
                  "above begins");
        }
        // Bedroom and trials are exempt, as nobody enters them by a corridor from below; the floor
        // the bedroom must have at y -32 would break this rule.
        if (IsNormalRoom(room) && o.ladderFunction != kEntranceLadder && y1 > -kBottomClearance) {
            Error(file, o.line,
                  "only the entrance ladder may lie in the room's lowest 64 units, where the hero "
                  "walks in from the corridor");
        }
    }
    if (exits != 1) {
        Error(file, room.line,
              named + "has " + std::to_string(exits) + " exit ladders; it needs exactly one");
    }
    if (IsNormalRoom(room) && entrances != 1) {
        Error(file, room.line,
              named + "has " + std::to_string(entrances) +
                  " entrance ladders; a room of the climb needs exactly one");
    }
    if (!IsNormalRoom(room) && entrances != 0) {
        Error(file, room.line, named + "the bedroom and the trials have no entrance ladder");
    }
    if (room.area == kFirstArea) {
        if (room.height != kBedroomHeight) {
            Error(file, room.line, named + "the bedroom is 480 high, so that the next room is area 2");
        }
        if (!bedroomFloor) {
            Error(file, room.line,
                  named +
                      "the hero starts falling at x 32 to 64: the bedroom needs a fixed floor "
                      "at y -32 under it");
        }
        if (!slidingLadder) {
            Warning(file, room.line,
                    named +
                        "the bedroom's intro asks the player to slide a ladder sideways, and "
                        "it has none");
        }
    }

    if (isTrial && !trialFloor) {
        Error(file, room.line,
              named + "the hero starts this trial falling at x " + Num(trialStart->x) + ", feet at y " +
                  Num(trialStart->y) + ": a fixed surface must lie under him");
    }

    if (room.solutions.empty()) {
        Warning(file, room.line, named + "has no solution");
    }
    for (const std::vector<SolveStep>& solution : room.solutions) {
        for (const SolveStep& step : solution) {
            // A wait names no object, so it must be passed over before the label is looked up.
            if (step.verb == "wait") {
                continue;
            }
            const auto object = labelledObjects.find(step.label);
            const auto group = labelledGroups.find(step.label);
            // The label of a pick is in neither map, so a step cannot name one. The options of a
            // pick can be named, since they were entered among the objects.
            if (object == labelledObjects.end() && group == labelledGroups.end()) {
                Error(file, step.line, "no object or group of the room is labelled " + step.label);
                continue;
            }
            if (step.verb == "wait-climbing" &&
                (object == labelledObjects.end() || object->second->kind != 8)) {
                Error(file, step.line, step.label + " is not a ladder to climb");
            }
            if (step.verb == "drag" || step.verb == "drag-by") {
                // A labelled group answers for itself. For a labelled object the list is searched
                // by address, because only its entry there tells whether it stands in a group,
                // whose draggability then decides.
                bool draggable =
                    group != labelledGroups.end() && group->second->draggability != kNotDraggable;
                for (const Placed& p : placed) {
                    if (object != labelledObjects.end() && p.object == object->second) {
                        draggable =
                            (p.group ? p.group->draggability : p.object->draggability) != kNotDraggable;
                    }
                }
                // Angel wings stay put, but a drag turns them.
                if (object != labelledObjects.end() && object->second->kind == kAngelWingsKind) {
                    draggable = true;
                }
                if (!draggable) {
                    Error(file, step.line, step.label + " cannot be dragged");
                }
            }
        }
    }
}

// Runs the rules for each room and then those for the set: unique names, a single bedroom, one
// trial an area, corridors and the stock of each area. The result covers all errors collected so
// far, including any from before this call. It should come before the output is made, as the
// encoders check nothing themselves.
bool RoomCompiler::Check() {
    std::map<std::string, const Room*> names;
    std::map<int, const Room*> trials;
    const Room* bedroom = nullptr;
    std::map<int, int> roomsPerArea;
    std::set<int> commonFirst;
    // Per area and frequency: the rooms the early draws can take (first, intro), and with the normal.
    std::map<std::pair<int, int>, int> earlyPool;
    std::map<std::pair<int, int>, int> earlyAndNormalPool;
    for (const Room& room : m_vRooms) {
        CheckRoom(room);
        // Names must be unique because EmitTestRoom and VerifyReadBack find a room by its name
        // alone.
        if (const auto found = names.find(room.name); found != names.end()) {
            Error(room.file, room.line,
                  "room \"" + room.name + "\" is named like the room at " + found->second->file + ":" +
                      std::to_string(found->second->line));
        } else {
            names[room.name] = &room;
        }
        if (room.area == kFirstArea) {
            if (bedroom) {
                Error(room.file, room.line,
                      "a second bedroom (the first is at " + bedroom->file + ":" +
                          std::to_string(bedroom->line) + ")");
            }
            bedroom = &room;
        } else if (room.difficulty == kSecret) {
            if (trials.count(room.area)) {
                Error(room.file, room.line,
                      "a second trial for area " + std::to_string(room.area) + " (the first is at " +
                          trials[room.area]->file + ":" + std::to_string(trials[room.area]->line) + ")");
            }
            trials[room.area] = &room;
        } else {
            ++roomsPerArea[room.area];
            if (room.frequency == kCommon && room.difficulty == kFirst) {
                commonFirst.insert(room.area);
            }
            // The second pool includes the first: an intro room counts in both, a normal one only
            // in the second, and a harder one in neither, although it still counts toward the
            // area's number of rooms.
            if (room.difficulty <= kIntro) {
                ++earlyPool[{room.area, room.frequency}];
            }
            if (room.difficulty <= kNormal) {
                ++earlyAndNormalPool[{room.area, room.frequency}];
            }
        }
    }
    CheckCorridors();
    std::string noRooms;
    std::string noTrial;
    std::string noCommonFirst;
    for (int area = kFirstArea + 1; area <= kLastArea; ++area) {
        const std::string a = std::to_string(area);
        // An area without rooms is listed once, under that heading, and not again for lacking a
        // common first room.
        if (!roomsPerArea.count(area)) {
            noRooms += (noRooms.empty() ? "" : " ") + a;
        } else if (!commonFirst.count(area)) {
            noCommonFirst += (noCommonFirst.empty() ? "" : " ") + a;
        }
        if (!trials.count(area)) {
            noTrial += (noTrial.empty() ? "" : " ") + a;
        }
    }
    const bool complete = m_nMinimumRoomsPerArea > 0;
    // Gaps in the climb are errors only when a complete climb is required. Otherwise they are
    // warnings, so that a few rooms, or one for testing, can be compiled alone.
    const auto report = [this, complete](const std::string& message) {
        complete ? Error("", 0, message) : Warning("", 0, message);
    };
    if (!bedroom) {
        report("there is no bedroom (area 1)");
    }
    if (!noRooms.empty()) {
        report("areas without rooms: " + noRooms);
    }
    if (!noCommonFirst.empty()) {
        report("areas without a common first room, which a new player's first draw needs: " + noCommonFirst);
    }
    if (!noTrial.empty()) {
        report("areas without a trial: " + noTrial);
    }
    if (complete) {
        // Frequencies count from 1, so the empty first entry lets the number serve as the index.
        static const char* const kFrequencies[] = {"", "common", "uncommon", "rare"};
        for (int area = kFirstArea + 1; area <= kLastArea; ++area) {
            if (!roomsPerArea.count(area)) {
                continue;
            }
            if (roomsPerArea[area] < m_nMinimumRoomsPerArea) {
                Error("", 0,
                      "area " + std::to_string(area) + " has " + std::to_string(roomsPerArea[area]) +
                          " rooms, fewer than the " + std::to_string(m_nMinimumRoomsPerArea) +
                          " a climb needs");
            }
            for (int frequency = 1; frequency <= 3; ++frequency) {
                // Looking up a missing pair creates it with the count 0, so a frequency with no
                // rooms at all is reported like one with too few.
                const int early = earlyPool[{area, frequency}];
                const int withNormal = earlyAndNormalPool[{area, frequency}];
                // Both limits must hold. Two first rooms, one intro and one normal of a frequency
                // give 3 and 4 and pass; three early rooms without a normal one give 3 and 3 and
                // fail.
                if (early < kEarlyPoolMinimum || withNormal < kEarlyAndNormalPoolMinimum) {
                    Error("", 0,
                          "area " + std::to_string(area) + ", " + kFrequencies[frequency] + ": " +
                              std::to_string(early) + " first or intro rooms and " +
                              std::to_string(withNormal) + " with the normal ones; the draws need at least " +
                              std::to_string(kEarlyPoolMinimum) + " and " +
                              std::to_string(kEarlyAndNormalPoolMinimum));
                }
            }
        }
    }
    return !HasErrors();
}

void RoomCompiler::CheckCorridors() {
    // Every exit that can stand below every entrance: rooms of the same area follow each other, and a
    // room's top can reach the bands above it. A pair no corridor joins safely is told at the upper
    // room's entrance ladder.
    for (const Room& lower : m_vRooms) {
        const Object* exit = FindLadder(lower, kExitLadder);
        // Rooms without an exit ladder or with an area outside the climb have been reported by
        // CheckRoom, and the band heights mean nothing for such an area. The bedroom takes part as
        // the lower room only.
        if (!exit || lower.difficulty == kSecret || lower.area < kFirstArea || lower.area > kLastArea) {
            continue;
        }
        const auto [firstArea, lastArea] = AreasAbove(lower);
        // The upper room may be the lower one itself, so a room's own exit is also tried against
        // its own entrance when its area is in reach.
        for (const Room& upper : m_vRooms) {
            const Object* entrance = FindLadder(upper, kEntranceLadder);
            if (!entrance || !IsNormalRoom(upper) || upper.area < firstArea || upper.area > lastArea ||
                upper.entranceDirection == kDirectionAny) {
                continue;
            }
            // Asks the game's own corridor code, so the answer here agrees with what the game will
            // build from the same two directions and ladder positions.
            if (!CorridorGenerator::IsCorridorSafe(lower.exitDirection, exit->x, upper.entranceDirection,
                                                   entrance->x)) {
                Error(upper.file, entrance->line,
                      "room \"" + upper.name + "\": no corridor safely joins the exit of room \"" +
                          lower.name + "\" (" + lower.file + ":" + std::to_string(exit->line) + ", exit " +
                          DirectionWord(lower.exitDirection) + " at x " + Num(exit->x) +
                          ") to this entrance (" + DirectionWord(upper.entranceDirection) + " at x " +
                          Num(entrance->x) + ")");
            }
        }
    }
}

std::string RoomCompiler::EmitSolutions() const {
    return WriteSolutions(OrderedRooms());
}

// Gives an order that does not depend on the order of the source files: by area, the trial ahead
// of the area's other rooms, then by frequency, difficulty and name. Rooms file, solutions and
// read-back all use it. The pointers lead into m_vRooms and are lost if a room is added.
std::vector<const Room*> RoomCompiler::OrderedRooms() const {
    std::vector<const Room*> rooms;
    for (const Room& room : m_vRooms) {
        rooms.push_back(&room);
    }
    std::stable_sort(rooms.begin(), rooms.end(), [](const Room* a, const Room* b) {
        const auto key = [](const Room* r) {
            return std::make_tuple(r->area, r->difficulty == kSecret ? 0 : 1, r->frequency, r->difficulty);
        };
        if (key(a) != key(b)) {
            return key(a) < key(b);
        }
        return a->name < b->name;
    });
    return rooms;
}

// The first line is the version number, and each room then takes three lines: area, frequency and
// difficulty, then the header, then the objects.
std::string RoomCompiler::EmitRoomsFile() const {
    std::string out = std::to_string(RoomManager::_m_nCurrentVersionNum) + "\n";
    for (const Room* room : OrderedRooms()) {
        FieldWriter category;
        category.Add(room->area);
        category.Add(room->frequency);
        category.Add(room->difficulty);
        out += category.Text() + "\n" + EncodeHeaderLine(*room) + "\n" + EncodeObjectsLine(*room) + "\n";
    }
    return out;
}

// Writes the same three lines for one room, but with no version line and with a 0 ahead of the
// area. Returns nothing if no room has the name, which the caller must tell apart from an output.
std::optional<std::string> RoomCompiler::EmitTestRoom(const std::string& name) const {
    for (const Room& room : m_vRooms) {
        if (room.name == name) {
            FieldWriter first;
            first.Add(0.0);
            first.Add(room.area);
            first.Add(room.frequency);
            first.Add(room.difficulty);
            return first.Text() + "\n" + EncodeHeaderLine(room) + "\n" + EncodeObjectsLine(room) + "\n";
        }
    }
    return std::nullopt;
}

// Reads the finished bytes with the game's own reader and compares the result with the parsed
// rooms, so a change in the format on one side only is caught before a file is written. It stops
// at the first difference and reports it as an error, which the caller finds through HasErrors.
bool RoomCompiler::VerifyReadBack(const std::string& bytes, const std::string& fileName) {
    // The kind of file is told from its first line. A rooms file begins with the version number
    // alone on a line, while a test room's first line holds four fields and cannot match.
    const bool single = bytes.rfind(std::to_string(RoomManager::_m_nCurrentVersionNum) + "\n", 0) != 0;
    RoomsFile::Contents contents =
        RoomsFile::Read(bytes, fileName, single ? RoomsFile::TEST_ROOM_FILE : RoomsFile::ROOMS_FILE);
    if (!contents.error.empty()) {
        Error("", 0, "the game's reader refuses the output: " + contents.error);
        return false;
    }
    std::vector<const Room*> rooms = OrderedRooms();
    // A test room file holds one room, so the expected list is cut down to the room whose name was
    // read.
    if (single) {
        rooms.erase(std::remove_if(rooms.begin(), rooms.end(),
                                   [&](const Room* r) { return r->name != contents.templates[0]->_m_sName; }),
                    rooms.end());
    }
    // The loop below pairs the two lists by index, so their lengths must agree first. It also
    // relies on the reader keeping the order in which EmitRoomsFile wrote the rooms.
    if (rooms.size() != contents.templates.size()) {
        Error("", 0,
              "the game reads " + std::to_string(contents.templates.size()) + " rooms back, not " +
                  std::to_string(rooms.size()));
        return false;
    }
    for (size_t i = 0; i < rooms.size(); ++i) {
        const Room& room = *rooms[i];
        const RoomTemplate& read = *contents.templates[i];
        // Exact comparison of the doubles is right here, because Num writes text that parses back
        // to the same value. The objects are compared as one encoded line, so a field the encoder
        // leaves out goes unnoticed.
        const bool same =
            read._m_sName == room.name && read._m_nArea == room.area &&
            read._m_nFrequency == room.frequency && read._m_nDifficulty == room.difficulty &&
            read._m_nEntranceDirection == room.entranceDirection &&
            read._m_nExitDirection == room.exitDirection && read._m_dScrollSpeed == room.scrollSpeed &&
            read._m_bUseHiResPhysicss == room.hiResPhysics && read._m_dSilverTime == room.silverTime &&
            read._m_dGoldTime == room.goldTime && read._m_dHeight == room.height &&
            read._m_sGroupsAndObjectsString == EncodeObjectsLine(room);
        if (!same) {
            Error(room.file, room.line,
                  "room \"" + room.name + "\" reads back differently through the game's reader");
            return false;
        }
    }
    return true;
}

}  // namespace roomc
