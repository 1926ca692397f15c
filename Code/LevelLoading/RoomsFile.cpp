/*
 * Reads a whole rooms file, or a file with one test room, into templates, and refuses it at the
 * first fault with the file name, line and field. Read cuts the bytes into lines and takes three
 * per room: category, header and objects. RoomsFileLineReader wraps the record reader with range
 * checks and keeps the first failure, after which its checked reads give 0 or false, so callers
 * may read on and test once. CheckGroupsAndObjects walks an objects line in the order
 * RoomTemplate::Load will, so the two must change together.
 */
#include "Code/LevelLoading/RoomsFile.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "Code/LevelObjects/LevelObject.h"
#include "Code/Managers/RoomManager.h"

namespace {

// The fewest fields of each record: an object's kind, x and y; a movement group's probability,
// draggability, mover flag and count; a random group's picks and count; an option's weight and its
// object with offset flag, draggability and mover flag; a single object's probability and the same.
constexpr int kObjectFields = 3;
// These minimums let ReadCount refuse a count that the rest of the line cannot hold, before
// anything loops over it.
constexpr int kMovementGroupFields = 4;
constexpr int kRandomGroupFields = 2;
// Seven in all. An option's weight stands apart from its object, as all weights come first, but
// the sum per option is the same.
constexpr int kOptionFields = 1 + kObjectFields + 3;
constexpr int kSingleObjectFields = 1 + kObjectFields + 3;

// The record reader ends its messages with its own 0-based field index; ours names the field first.
std::string WithoutFieldIndex(const std::string& failure) {
    // Cuts the ending only when nothing but digits follows it: "bad at field 12" becomes "bad",
    // while "bad at field 12b" stays whole.
    const size_t at = failure.rfind(" at field ");
    if (at == std::string::npos) {
        return failure;
    }
    // 10 is the length of " at field ".
    for (size_t i = at + 10; i < failure.size(); ++i) {
        if (failure[i] < '0' || failure[i] > '9') {
            return failure;
        }
    }
    return failure.substr(0, at);
}

// Gives the shortest text that reads back as the same value, so 320 shows as "320" and 1e5 as
// "1e+05".
std::string NumberText(double value) {
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : std::string("?");
}

// The lines are views into the bytes, which must outlive them. Blank lines are kept, so index plus
// 1 is the line number in the file; a final line break adds no extra line.
std::vector<std::string_view> SplitLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        const size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) {
            lines.push_back(bytes.substr(start));
            break;
        }
        lines.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Drops one carriage return, so files with Windows line ends read the same.
std::string_view WithoutCarriageReturn(std::string_view line) {
    return !line.empty() && line.back() == '\r' ? line.substr(0, line.size() - 1) : line;
}

// A mover has four fields, or six when it oscillates. The order must match what ObjectMover reads
// at the same place during a load.
void CheckMover(RoomsFileLineReader& line) {
    line.ReadWholeIn("mover type", 0, 1);
    line.ReadFlag("mover direction flag");
    line.ReadNumberIn("mover speed factor", -100, 100);
    if (line.ReadFlag("mover oscillation flag")) {
        line.ReadNumberIn("mover's greatest negative offset", -RoomsFile::kMaxRoomHeight,
                          RoomsFile::kMaxRoomHeight);
        line.ReadNumberIn("mover's greatest positive offset", -RoomsFile::kMaxRoomHeight,
                          RoomsFile::kMaxRoomHeight);
    }
}

// One object record, skipped by its kind's own routine once its head is known to be sound: a kind
// without a record would leave the rest of the line unreadable.
void CheckObject(RoomsFileLineReader& line, double roomHeight) {
    if (line.Failed()) {
        return;
    }
    // Kept because SkipObject moves the reader on, while the messages below name fields by their
    // distance from the record's start.
    const size_t at = line.GetPosition();
    // The head is peeked at, not read, since SkipObject has to start at the kind itself. A field
    // that is absent or not a number is passed over here and left to that call.
    if (const std::string* kindText = line.PeekField(0)) {
        const std::optional<double> kind = RoomsFile::ParseNumber(*kindText);
        // The tests for a whole number and for size come before the cast, which would be undefined
        // for a value no int can hold.
        if (kind && (*kind != std::floor(*kind) || std::fabs(*kind) > 1e6 ||
                     !LevelObject::HasObjectRecord(static_cast<int>(*kind)))) {
            line.Fail(at, "object kind " + *kindText + " has no object record");
            return;
        }
    }
    if (const std::string* xText = line.PeekField(1)) {
        const std::optional<double> x = RoomsFile::ParseNumber(*xText);
        if (x && (*x < RoomsFile::kLowestObjectX || *x > RoomsFile::kHighestObjectX)) {
            line.Fail(at + 1, "object x " + *xText + " lies far outside any room");
            return;
        }
    }
    if (const std::string* yText = line.PeekField(2)) {
        const std::optional<double> y = RoomsFile::ParseNumber(*yText);
        // y counts from the room's bottom and is negative above it: in a room 200 high, objects
        // may lie from -200 to 0, plus the margin at either end.
        if (y && (*y < -roomHeight - RoomsFile::kObjectYMargin || *y > RoomsFile::kObjectYMargin)) {
            line.Fail(at + 2, "object y " + *yText + " lies far outside the room");
            return;
        }
    }
    if (!LevelObject::SkipObject(line.GetRecordReader())) {
        line.NoteReaderFailure("an object record");
        return;
    }
    // The kinds skip their own fields unread, and every one of those is a number.
    for (size_t field = at + 3; field < line.GetPosition(); ++field) {
        const std::string& text = *line.GetField(field);
        if (!RoomsFile::ParseNumber(text)) {
            line.Fail(field, "not a number: \"" + text + "\" in an object record");
            return;
        }
    }
}

// Checks what options and single objects have in common; the weight or probability has been read
// by the caller.
void CheckNonMoveGroupObject(RoomsFileLineReader& line, double roomHeight) {
    CheckObject(line, roomHeight);
    if (line.ReadFlag("offset flag")) {
        // The offsets must be whole because they are the upper ends of whole-number draws when the
        // room loads.
        line.ReadWholeIn("max x offset", 0, 320);
        line.ReadWholeIn("max y offset", 0, static_cast<int>(RoomsFile::kMaxRoomHeight));
    }
    line.ReadWholeIn("draggability", LevelObject::NOT_DRAGGABLE, LevelObject::FREE_MOVEMENT);
    if (line.ReadFlag("mover flag")) {
        CheckMover(line);
    }
}

}  // namespace

// The reader runs over these same fields, so its position is also an index into m_vFields.
RoomsFileLineReader::RoomsFileLineReader(std::string_view line)
    : m_vFields(RoomsFile::SplitLine(line)), m_Reader(m_vFields) {}

const std::string* RoomsFileLineReader::GetField(size_t index) const {
    return index < m_vFields.size() ? &m_vFields[index] : nullptr;
}

// Looks ahead from the reader's position without moving it; null past the end of the line.
const std::string* RoomsFileLineReader::PeekField(size_t ahead) const {
    const size_t at = m_Reader.GetPosition() + ahead;
    return at < m_vFields.size() ? &m_vFields[at] : nullptr;
}

// The first failure wins. Its context is copied, as the caller may set another before the message
// is built.
void RoomsFileLineReader::Fail(size_t field, std::string why) {
    if (!Failed()) {
        m_nErrorField = field;
        m_sError = std::move(why);
        m_sFailureContext = m_sContext;
    }
}

// For a failure inside the record reader, which keeps its own message: only the place is noted
// here, such as "option weight of random group 2".
void RoomsFileLineReader::NoteReaderFailure(std::string_view what) {
    if (m_sFailureContext.empty()) {
        m_sFailureContext = m_sContext.empty() ? std::string(what) : std::string(what) + " of " + m_sContext;
    }
}

// Puts the message together on demand, empty when nothing failed. Fields count from 1 here: a
// scroll speed of 2000 in a header gives "field 4: scroll speed 2000 is outside -1000 to 1000".
std::string RoomsFileLineReader::GetFailure() const {
    std::string failure;
    if (!m_sError.empty()) {
        failure = "field " + std::to_string(m_nErrorField + 1) + ": " + m_sError;
    } else if (m_Reader.Failed()) {
        const size_t at = m_Reader.GetPosition();
        failure =
            "field " + std::to_string(at + 1) + ": " +
            (at >= m_vFields.size() ? "the line ends after " + std::to_string(m_vFields.size()) + " fields"
                                    : WithoutFieldIndex(m_Reader.GetFailure()));
    } else {
        return {};
    }
    if (!m_sFailureContext.empty()) {
        failure += " (" + m_sFailureContext + ")";
    }
    return failure;
}

std::string RoomsFileLineReader::ReadText(std::string_view what) {
    const bool wasFailed = Failed();
    std::string text = m_Reader.ReadText();
    // Noted only when this very read failed, so an earlier failure keeps its own place.
    if (!wasFailed && m_Reader.Failed()) {
        NoteReaderFailure(what);
    }
    return text;
}

// Both limits are allowed values. The 0 returned on failure may itself lie outside them, so the
// result means nothing until Failed has been checked.
double RoomsFileLineReader::ReadNumberIn(std::string_view what, double lowest, double highest) {
    const bool wasFailed = Failed();
    const size_t at = GetPosition();
    const double value = m_Reader.ReadNumber();
    if (wasFailed) {
        return 0;
    }
    if (m_Reader.Failed()) {
        NoteReaderFailure(what);
        return 0;
    }
    if (value < lowest || value > highest) {
        Fail(at, std::string(what) + " " + m_vFields[at] + " is outside " + NumberText(lowest) + " to " +
                     NumberText(highest));
        return 0;
    }
    return value;
}

int RoomsFileLineReader::ReadWholeIn(std::string_view what, int lowest, int highest) {
    const size_t at = GetPosition();
    const double value = ReadNumberIn(what, lowest, highest);
    if (!Failed() && value != std::floor(value)) {
        Fail(at, std::string(what) + " " + m_vFields[at] + " is not a whole number");
        return 0;
    }
    // The cast is defined, since the value is whole and lies between two ints.
    return Failed() ? 0 : static_cast<int>(value);
}

bool RoomsFileLineReader::ReadFlag(std::string_view what) {
    const size_t at = GetPosition();
    const std::string text = ReadText(what);
    // Compares the text, not the number, so "01" and "1.0" are refused too.
    if (!Failed() && text != "0" && text != "1") {
        Fail(at, std::string(what) + " \"" + text + "\" is not 0 or 1");
    }
    return !Failed() && text == "1";
}

int RoomsFileLineReader::ReadCount(std::string_view what, int fieldsEach) {
    const size_t at = GetPosition();
    const int count = ReadWholeIn(what, 0, std::numeric_limits<int>::max());
    // Three movement groups need at least 12 fields, so with 11 left the count fails. Passing is
    // no promise that the records fit, as they may be longer than the minimum. The count is
    // widened first because an int product could overflow.
    if (!Failed() && static_cast<size_t>(count) * fieldsEach > m_vFields.size() - GetPosition()) {
        Fail(at, std::string(what) + " " + m_vFields[at] + " runs past the end of the line");
        return 0;
    }
    return count;
}

void RoomsFileLineReader::ExpectEnd(std::string_view what) {
    if (!Failed() && GetPosition() < m_vFields.size()) {
        const size_t left = m_vFields.size() - GetPosition();
        Fail(GetPosition(), std::to_string(left) + (left == 1 ? " field" : " fields") + " left over after " +
                                std::string(what));
    }
}

// A run of separators counts as one and those at the ends are ignored, so no field is ever empty.
// A line of nothing but separators gives no fields, which Read takes as blank.
std::vector<std::string> RoomsFile::SplitLine(std::string_view line) {
    line = WithoutCarriageReturn(line);
    std::vector<std::string> fields;
    size_t i = 0;
    while (i < line.size()) {
        // The cast keeps a byte above 127 from comparing as negative where char is signed.
        while (i < line.size() && static_cast<unsigned char>(line[i]) == kFieldSeparator) {
            ++i;
        }
        const size_t start = i;
        while (i < line.size() && static_cast<unsigned char>(line[i]) != kFieldSeparator) {
            ++i;
        }
        if (i > start) {
            fields.emplace_back(line.substr(start, i - start));
        }
    }
    return fields;
}

std::optional<double> RoomsFile::ParseNumber(std::string_view text) {
    double value = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    const auto [stop, error] = std::from_chars(begin, end, value);
    // The whole text must be used up, so "12x" fails; "inf" and "nan" do parse, and are refused by
    // the last test.
    if (text.empty() || error != std::errc() || stop != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// Returns an empty string when the line is sound, else the first failure. The height bounds the
// objects' y.
std::string RoomsFile::CheckGroupsAndObjects(std::string_view text, double roomHeight) {
    RoomsFileLineReader line(text);
    const int groups = line.ReadCount("movement group count", kMovementGroupFields);
    for (int g = 1; g <= groups && !line.Failed(); ++g) {
        line.SetContext("movement group " + std::to_string(g));
        line.ReadNumberIn("load probability", 0, 1);
        line.ReadWholeIn("draggability", LevelObject::NOT_DRAGGABLE, LevelObject::FREE_MOVEMENT);
        if (line.ReadFlag("mover flag")) {
            CheckMover(line);
        }
        const int members = line.ReadCount("member count", kObjectFields);
        for (int m = 0; m < members && !line.Failed(); ++m) {
            CheckObject(line, roomHeight);
        }
    }
    // Cleared so that a bad count is not blamed on the last group before it.
    line.SetContext({});
    const int randomGroups = line.ReadCount("random group count", kRandomGroupFields);
    for (int r = 1; r <= randomGroups && !line.Failed(); ++r) {
        line.SetContext("random group " + std::to_string(r));
        // Too many picks show only once the option count is read, so the place of the picks is
        // kept for the message.
        const size_t picksAt = line.GetPosition();
        const int picks = line.ReadWholeIn("picks", 0, std::numeric_limits<int>::max());
        const int options = line.ReadCount("option count", kOptionFields);
        if (!line.Failed() && picks > options) {
            line.Fail(picksAt, "picks " + std::to_string(picks) + " exceed the " + std::to_string(options) +
                                   " options");
        }
        // Two loops, because all the weights stand before the first option's object.
        for (int o = 0; o < options && !line.Failed(); ++o) {
            line.ReadNumberIn("option weight", 0, 1);
        }
        for (int o = 0; o < options && !line.Failed(); ++o) {
            CheckNonMoveGroupObject(line, roomHeight);
        }
    }
    line.SetContext({});
    const int singles = line.ReadCount("single object count", kSingleObjectFields);
    for (int s = 1; s <= singles && !line.Failed(); ++s) {
        line.SetContext("single object " + std::to_string(s));
        line.ReadNumberIn("load probability", 0, 1);
        CheckNonMoveGroupObject(line, roomHeight);
    }
    line.SetContext({});
    line.ExpectEnd("the last object");
    return line.GetFailure();
}

// A rooms file opens with a version line. A test room file has none, but its category line carries
// one extra field in front. The result is all or nothing: one bad room empties both lists and sets
// the error.
RoomsFile::Contents RoomsFile::Read(std::string_view bytes, const std::string& fileName, Form form) {
    Contents contents;
    const std::vector<std::string_view> lines = SplitLines(bytes);
    // Moves the contents out, so each use has to return at once. Line numbers count from 1.
    const auto fail = [&](size_t lineNumber, const std::string& why) {
        contents.templates.clear();
        contents.categoryLines.clear();
        contents.error = fileName + ":" + std::to_string(lineNumber) + ": " + why;
        return std::move(contents);
    };

    size_t next = 0;
    if (form == ROOMS_FILE) {
        if (lines.empty()) {
            return fail(1, "the file is empty; its first line gives the version");
        }
        RoomsFileLineReader header(lines[0]);
        const int version =
            header.ReadWholeIn("version", std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        if (!header.Failed() && version != RoomManager::_m_nCurrentVersionNum) {
            header.Fail(0, "version " + std::to_string(version) + " is not " +
                               std::to_string(RoomManager::_m_nCurrentVersionNum));
        }
        header.ExpectEnd("the version");
        if (header.Failed()) {
            return fail(1, header.GetFailure());
        }
        next = 1;
    }

    for (;;) {
        // Blank lines between templates, a blank last line among them, are no template.
        while (next < lines.size() && SplitLine(lines[next]).empty()) {
            ++next;
        }
        if (next >= lines.size()) {
            break;
        }
        const size_t categoryLine = next + 1;
        if (form == TEST_ROOM_FILE && !contents.templates.empty()) {
            return fail(categoryLine, "a test room file holds one room");
        }
        RoomsFileLineReader category(lines[next]);
        if (form == TEST_ROOM_FILE) {
            // Read only to step past it; the value is not used.
            category.ReadText("first field");
        }
        const int area = category.ReadWholeIn("area", RoomManager::START_ROOM, RoomManager::NUM_AREAS);
        const int frequency =
            category.ReadWholeIn("frequency", RoomTemplate::COMMON, RoomTemplate::NUM_FREQUENCIES);
        const int difficulty =
            category.ReadWholeIn("difficulty", RoomTemplate::FIRST, RoomTemplate::NUM_DIFFICULTIES);
        category.ExpectEnd("the difficulty");
        if (category.Failed()) {
            return fail(categoryLine, category.GetFailure());
        }
        if (next + 1 >= lines.size()) {
            return fail(categoryLine + 1, "the file ends before the room's header line");
        }
        if (next + 2 >= lines.size()) {
            return fail(categoryLine + 2, "the file ends before the room's objects line");
        }
        std::string error;
        // The objects line is stored as it stands, so its carriage return is taken off here; the
        // header's goes when its fields are split.
        std::unique_ptr<RoomTemplate> roomTemplate =
            RoomTemplate::New(lines[next + 1], WithoutCarriageReturn(lines[next + 2]), &error);
        if (!roomTemplate) {
            return fail(categoryLine + 1, error);
        }
        // Has to wait for the header, which gives the room height for the y limits.
        error = CheckGroupsAndObjects(roomTemplate->_m_sGroupsAndObjectsString, roomTemplate->_m_dHeight);
        if (!error.empty()) {
            return fail(categoryLine + 2, error);
        }
        roomTemplate->_m_nArea = area;
        roomTemplate->_m_nFrequency = frequency;
        roomTemplate->_m_nDifficulty = difficulty;
        contents.templates.push_back(std::move(roomTemplate));
        // Runs parallel to the templates: the same index gives a room and the line where it
        // starts.
        contents.categoryLines.push_back(static_cast<int>(categoryLine));
        next += 3;
    }
    // A rooms file with a version line and no rooms is accepted; a test room file must hold
    // exactly one.
    if (form == TEST_ROOM_FILE && contents.templates.empty()) {
        return fail(lines.size() + 1, "the test room file holds no room");
    }
    return contents;
}
