// The solutions file: what the compiler knows of each room's solution, in a form the replay reads
// without the sources.

#include "tools/roomc/RoomSolutions.h"

#include <charconv>
#include <cmath>
#include <map>
#include <sstream>

namespace roomc {

namespace {

// Area 1 has its own fixed start, and difficulty 5 is what makes WriteSolutions look in the trial
// table. Both work on the numbers already stored in Room.
constexpr int kBedroomArea = 1;
constexpr int kSecret = 5;
constexpr double kBedroomStartX = 32;
constexpr double kBedroomStartFeetY = -32;

// Without a format or precision, to_chars gives the shortest text that parses back to exactly the
// same double, and it ignores the locale. So 32 is written as "32" and 0.1 as "0.1", and Number
// gets the written value back unchanged.
std::string Num(double value) {
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

// The reader cuts its text at each real line break, so a break inside a room's name has to become
// the two characters \n. Quotes and backslashes get a backslash in front so that they can't end
// the name early; Words undoes all three.
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '\n') {
            out += "\\n";
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Whether every load of the room makes the same objects at the same places.
bool IsFixed(const Room& room) {
    // For a group's member the object's own probability is left out, since the group's probability
    // decides for all its members at once. A random offset or an extra range rules out a fixed
    // place in either case.
    const auto fixedObject = [](const Object& o, bool single) {
        return (!single || o.probability >= 1) && !o.hasOffset && o.extraRange == 0;
    };
    for (const Group& group : room.groups) {
        if (group.probability < 1) {
            return false;
        }
        for (const Object& member : group.members) {
            if (!fixedObject(member, false)) {
                return false;
            }
        }
    }
    for (const Object& single : room.singles) {
        if (!fixedObject(single, true)) {
            return false;
        }
    }
    // A single pick is enough to make the room random, whatever its weights or number of options.
    return room.picks.empty();
}

// A group's member is dragged as its group is.
void AddObject(std::string& out, const Object& o, int index, int draggability) {
    // An object without a label gets no line, but the caller still counts it, so the indices of
    // later objects stay right.
    if (o.label.empty()) {
        return;
    }
    // Labels go out unquoted, unlike room names, so a label must be one word without blanks to
    // read back as the same label.
    out += "  object " + o.label + " kind " + std::to_string(o.kind) + " index " + std::to_string(index) +
           " x " + Num(o.x) + " y " + Num(o.y) + " w " + Num(o.width) + " h " + Num(o.height) + " drag " +
           std::to_string(draggability) + " special " + std::to_string(o.ladderFunction) + "\n";
}

// Splits a line into words at blanks. Quotes and # have their special meaning only where a word
// begins: a#b is one word, while a b #c gives a and b. A line that is blank or only a comment
// gives no words.
std::vector<std::string> Words(std::string_view line, std::string& error) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
        } else if (line[i] == '#') {
            break;
        } else if (line[i] == '"') {
            std::string word;
            bool closed = false;
            for (++i; i < line.size(); ++i) {
                if (line[i] == '"') {
                    closed = true;
                    ++i;
                    break;
                }
                // Only n after a backslash means a line break; any other character stands for
                // itself. A backslash that is the last character of the line is kept as it is,
                // because nothing follows it to read.
                if (line[i] == '\\' && i + 1 < line.size()) {
                    ++i;
                    word += line[i] == 'n' ? '\n' : line[i];
                } else {
                    word += line[i];
                }
            }
            // The unfinished word is still added, so callers must look at error before they use
            // the words.
            if (!closed) {
                error = "a quoted name is not closed";
            }
            words.push_back(word);
        } else {
            const size_t start = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
                ++i;
            }
            words.emplace_back(line.substr(start, i - start));
        }
    }
    return words;
}

// The whole text must be one finite number: 12x fails because parsing stops before its end, and
// inf or nan, which from_chars accepts, fail the last test.
std::optional<double> Number(const std::string& text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// The values of "key value" pairs from the given word on.
std::optional<std::map<std::string, double>> Pairs(const std::vector<std::string>& words, size_t first) {
    std::map<std::string, double> pairs;
    // Words are taken two by two, so an odd count leaves the last key without a value and fails
    // the whole line. A repeated key keeps its last value, and no words from first on gives an
    // empty map, which counts as success.
    for (size_t i = first; i < words.size(); i += 2) {
        const std::optional<double> value = i + 1 < words.size() ? Number(words[i + 1]) : std::nullopt;
        if (!value) {
            return std::nullopt;
        }
        pairs[words[i]] = *value;
    }
    return pairs;
}

// Converting a double outside the range of int is undefined, so the value is first held within a
// million either way. The cast then drops the fraction: 2.9 becomes 2 and -2.9 becomes -2.
int Whole(double value) {
    return static_cast<int>(std::fmax(std::fmin(value, 1e6), -1e6));
}

}  // namespace

const TrialStart* FindTrialStart(int area) {
    // The table is built at the first call and lives as long as the program, so the returned
    // pointers stay valid. It holds areas 2 to 16; any other area gives null.
    static const std::map<int, TrialStart> starts = {
        {2, {32, -32, 1}},    {3, {288, -32, -1}}, {4, {36, -32, 1}},   {5, {0, -32, 1}},
        {6, {64, -32, 1}},    {7, {0, -64, 1}},    {8, {80, -32, 1}},   {9, {16, -32, 1}},
        {10, {144, -32, -1}}, {11, {0, -32, 1}},   {12, {64, -128, 1}}, {13, {288, -32, -1}},
        {14, {32, -64, 1}},   {15, {80, -32, 1}},  {16, {112, -32, 1}},
    };
    const auto found = starts.find(area);
    return found == starts.end() ? nullptr : &found->second;
}

// The first label that matches in file order wins. The result points into this room's own labels,
// so it must not outlive them.
const SolutionLabel* SolutionRoom::Find(const std::string& label) const {
    for (const SolutionLabel& l : labels) {
        if (l.label == label) {
            return &l;
        }
    }
    return nullptr;
}

// Blocks come out in the order of the given list, so the caller decides it. ReadSolutions must
// accept every line written here; a new key or verb needs a change in both.
std::string WriteSolutions(const std::vector<const Room*>& rooms) {
    std::string out = "# roomc solutions: one block per room, in the rooms file's order\n";
    for (const Room* room : rooms) {
        const bool fixed = IsFixed(*room);
        out += "room " + Quoted(room->name) + "\n";
        out += "  area " + std::to_string(room->area) + " frequency " + std::to_string(room->frequency) +
               " difficulty " + std::to_string(room->difficulty) + " entrance " +
               std::to_string(room->entranceDirection) + " exit " + std::to_string(room->exitDirection) +
               " height " + Num(room->height) + " scroll " + Num(room->scrollSpeed) + " silver " +
               Num(room->silverTime) + " gold " + Num(room->goldTime) + " fixed " + (fixed ? "1" : "0") +
               "\n";
        // A room of difficulty 5 whose area has no entry in the table falls through to the
        // entrance start, as does a room of any lower difficulty.
        const TrialStart* trial = room->difficulty == kSecret ? FindTrialStart(room->area) : nullptr;
        if (room->area == kBedroomArea) {
            out += "  start " + Num(kBedroomStartX) + " " + Num(kBedroomStartFeetY) + " 1\n";
        } else if (trial) {
            out += "  start " + Num(trial->x) + " " + Num(trial->y) + " " + Num(trial->way) + "\n";
        } else {
            out += "  start entrance\n";
        }
        // The load makes the groups' members, then the picks' options, then the single objects, each
        // in file order; with random content only what comes before it keeps its place.
        int index = 0;
        // Once false, this stays false for the rest of the room. With a certain group of two
        // members followed by a group of probability 0.5, the first two members get 0 and 1, and
        // the second group and all that follows get -1.
        bool known = true;
        for (const Group& group : room->groups) {
            // Updated before the group is written, since a group that may be absent has no sure
            // index itself.
            known = known && group.probability >= 1;
            if (!group.label.empty()) {
                out += "  group " + group.label + " index " + std::to_string(known ? index : -1) +
                       " members " + std::to_string(group.members.size()) + " drag " +
                       std::to_string(group.draggability);
                // Where its first member was designed, to find the group when its place is not known.
                if (!group.members.empty()) {
                    const Object& first = group.members.front();
                    out +=
                        " kind " + std::to_string(first.kind) + " x " + Num(first.x) + " y " + Num(first.y);
                }
                out += "\n";
            }
            for (const Object& member : group.members) {
                AddObject(out, member, known ? index : -1, group.draggability);
                // Counted for unlabelled members too, because the index is a place among all the
                // objects made, not among the lines written.
                ++index;
            }
        }
        for (const Pick& pick : room->picks) {
            // Which options are drawn is random, so each gets -1. The index needn't advance here:
            // after a pick it is no longer written.
            for (const Object& option : pick.options) {
                AddObject(out, option, -1, option.draggability);
            }
            known = false;
        }
        for (const Object& single : room->singles) {
            known = known && single.probability >= 1;
            AddObject(out, single, known ? index : -1, single.draggability);
            ++index;
        }
        for (const std::vector<SolveStep>& solution : room->solutions) {
            out += "  solve\n";
            for (const SolveStep& step : solution) {
                out += "    " + step.verb;
                // A wait has a number and no label; every other step has a label, and the drags
                // add two numbers. A drag of box with the values 64 and -32 becomes "drag box 64
                // -32".
                if (step.verb == "wait") {
                    out.append(" ").append(Num(step.values[0]));
                } else {
                    out += " " + step.label;
                }
                if (step.verb == "drag" || step.verb == "drag-by") {
                    // Appended piece by piece: g++ 12 at -O2 warns falsely on " " + a temporary string.
                    out.append(" ").append(Num(step.values[0])).append(" ").append(Num(step.values[1]));
                }
                out += "\n";
            }
            out += "  end\n";
        }
        out += "end\n";
    }
    return out;
}

// Reads line by line with a state that tells which words are allowed. The first bad line ends the
// reading with nullopt and its number in error; rooms already read are dropped. On success error
// is left untouched, and a text without rooms gives an empty list, not nullopt.
std::optional<std::vector<SolutionRoom>> ReadSolutions(std::string_view text, std::string& error) {
    std::vector<SolutionRoom> rooms;
    enum { OUTSIDE, IN_ROOM, IN_SOLVE } state = OUTSIDE;
    int lineNumber = 0;
    size_t start = 0;
    const auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNumber) + ": " + why;
        return std::nullopt;
    };
    while (start < text.size()) {
        // The last line may lack its line break. Then end is the text's size, start becomes one
        // past it, and the loop ends.
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        ++lineNumber;
        std::string wordError;
        const std::vector<std::string> words = Words(text.substr(start, end - start), wordError);
        start = end + 1;
        if (!wordError.empty()) {
            return fail(wordError);
        }
        // Skipped only after the line was counted, so the numbers in messages match the file.
        if (words.empty()) {
            continue;
        }
        const std::string& word = words[0];
        if (state == OUTSIDE) {
            if (word != "room" || words.size() != 2) {
                return fail("expected room \"NAME\"");
            }
            rooms.emplace_back();
            rooms.back().name = words[1];
            state = IN_ROOM;
            continue;
        }
        // This reference stays good for the line, as rooms grows only in the OUTSIDE branch, which
        // has already moved on to the next line.
        SolutionRoom& room = rooms.back();
        if (state == IN_SOLVE) {
            // The same word closes a solution and a room, so the first end after a solve leads
            // back to the room and only the next one closes it.
            if (word == "end") {
                state = IN_ROOM;
                continue;
            }
            SolveStep step;
            step.line = lineNumber;
            step.verb = word;
            // The number of values also fixes the length of the line: a drag needs four words, a
            // tap two.
            const size_t values = word == "drag" || word == "drag-by" ? 2 : 0;
            // A wait whose value is not a number matches neither this branch nor the next, and so
            // ends as an unknown step.
            if (word == "wait" && words.size() == 2 && Number(words[1])) {
                step.values[0] = *Number(words[1]);
            } else if ((word == "wait-on" || word == "wait-climbing" || word == "tap" || values == 2) &&
                       words.size() == 2 + values) {
                step.label = words[1];
                for (size_t v = 0; v < values; ++v) {
                    const std::optional<double> value = Number(words[2 + v]);
                    if (!value) {
                        return fail("a drag's values are numbers");
                    }
                    step.values[v] = *value;
                }
            } else {
                return fail("\"" + word + "\" is not a solve step");
            }
            // There is always a last solution here, because the solve line that led to this state
            // added one.
            room.solutions.back().push_back(step);
            continue;
        }
        if (word == "end") {
            state = OUTSIDE;
        } else if (word == "solve") {
            room.solutions.emplace_back();
            state = IN_SOLVE;
        } else if (word == "start" && words.size() == 2 && words[1] == "entrance") {
            room.startsOnEntrance = true;
        } else if (word == "start" && words.size() == 4 && Number(words[1]) && Number(words[2]) &&
                   Number(words[3])) {
            room.startsOnEntrance = false;
            room.startX = *Number(words[1]);
            room.startFeetY = *Number(words[2]);
            room.startWay = *Number(words[3]);
        } else if (word == "object" || word == "group") {
            // The label is skipped before pairing, so it can be any word, even one that looks like
            // a number or a key.
            const std::optional<std::map<std::string, double>> pairs =
                words.size() >= 2 ? Pairs(words, 2) : std::nullopt;
            if (!pairs) {
                return fail("an " + word + " line reads: " + word + " LABEL then keys and numbers");
            }
            // A key that is absent reads as 0, which is how a group, written without w, h and
            // special, gets its values. Keys not asked for here are ignored, unlike those of the
            // room's own values.
            const auto value = [&](const std::string& key) {
                const auto found = pairs->find(key);
                return found == pairs->end() ? 0.0 : found->second;
            };
            SolutionLabel label;
            label.label = words[1];
            label.group = word == "group";
            label.kind = Whole(value("kind"));
            label.index = Whole(value("index"));
            // An object stands for one member, so code using a label can treat both forms alike.
            label.members = label.group ? Whole(value("members")) : 1;
            label.x = value("x");
            label.y = value("y");
            label.width = value("w");
            label.height = value("h");
            label.draggability = Whole(value("drag"));
            label.ladderFunction = Whole(value("special"));
            // Kept in file order, on which the first match in Find depends.
            room.labels.push_back(label);
        } else if (const std::optional<std::map<std::string, double>> pairs = Pairs(words, 0)) {
            // Tried last, since a line of room values has no leading word of its own. The values
            // may be spread over several lines, and the map hands them out by key, not in the
            // order written.
            for (const auto& [key, v] : *pairs) {
                if (key == "area") {
                    room.area = Whole(v);
                } else if (key == "frequency") {
                    room.frequency = Whole(v);
                } else if (key == "difficulty") {
                    room.difficulty = Whole(v);
                } else if (key == "entrance") {
                    room.entranceDirection = Whole(v);
                } else if (key == "exit") {
                    room.exitDirection = Whole(v);
                } else if (key == "height") {
                    room.height = v;
                } else if (key == "scroll") {
                    room.scrollSpeed = v;
                } else if (key == "silver") {
                    room.silverTime = v;
                } else if (key == "gold") {
                    room.goldTime = v;
                } else if (key == "fixed") {
                    room.fixed = v != 0;
                } else {
                    return fail("\"" + key + "\" is not a room value");
                }
            }
        } else {
            return fail("\"" + word + "\" is not a line of a room's block");
        }
    }
    // A text cut off before its last end would otherwise pass as a complete room.
    if (state != OUTSIDE) {
        return fail("the file ends inside a room");
    }
    return rooms;
}

}  // namespace roomc
