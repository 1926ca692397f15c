// The source form of rooms: one statement per line, `#` comments, every value named.

#include <charconv>
#include <cmath>
#include <map>
#include <set>

#include "tools/roomc/RoomCompiler.h"

namespace roomc {

namespace {

// Turns the text of a rooms file into Room records, one line at a time. Parse cuts the text into
// lines, Tokenize splits each into tokens, and Statement hands them to the handler for the current
// state. The handlers fill one room under construction, where the open group, pick or solution is
// the last element of its vector, and FinishRoom moves that room to the caller's list. Problems
// become diagnostics and reading goes on with the next line, so one run can report many. A closed
// room is handed over even when its lines had errors, so its presence does not mean it parsed
// cleanly.
struct Token {
    std::string text;
    // Set for "" as well, which gives a token with empty text, while white space gives no token.
    bool quoted = false;
};

// Splits a line at white space, keeping "quoted text" (with \n, \" and \\) as one token, and drops
// a comment from `#` on.
bool Tokenize(std::string_view line, std::vector<Token>& tokens, std::string& error) {
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        // Parse cuts lines only at \n, so the \r of a Windows line ending has to count as white
        // space here or it would stick to the last token.
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            // A `#` inside quotes never gets here, because the quoted branch consumes it. One that
            // touches a bare word ends that word, so `floor#note` gives `floor`.
            break;
        } else if (c == '"') {
            Token token{"", true};
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const char d = line[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                // A backslash that is the line's last character has nothing to escape. It is added
                // as text, the loop runs out, and the name is reported as not closed.
                if (d == '\\' && i < line.size()) {
                    const char e = line[i++];
                    if (e == 'n') {
                        token.text += '\n';
                    } else if (e == '"' || e == '\\') {
                        token.text += e;
                    } else {
                        error = std::string("unknown escape \\") + e + " in a quoted name";
                        return false;
                    }
                } else {
                    token.text += d;
                }
            }
            if (!closed) {
                error = "a quoted name is not closed";
                return false;
            }
            tokens.push_back(std::move(token));
        } else {
            Token token;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' &&
                   line[i] != '#') {
                token.text += line[i++];
            }
            tokens.push_back(std::move(token));
        }
    }
    return true;
}

// The whole text must be one finite number. std::from_chars does not accept a leading plus, so it
// is stepped over first. `stop != end` refuses trailing text such as `12px`, and isfinite refuses
// `inf` and `nan`, which from_chars would accept. Empty text and a lone `+` give nothing.
std::optional<double> Number(const std::string& text) {
    double value = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (!text.empty() && *begin == '+') {
        ++begin;
    }
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (begin == end || error != std::errc() || stop != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// A label starts with a letter or underscore, so it cannot be confused with a number or a brace;
// `door-2` passes and `2door` does not. The casts to unsigned char matter because the character
// tests are undefined for negative values.
bool IsLabel(const std::string& text) {
    if (text.empty() || !(std::isalpha(static_cast<unsigned char>(text[0])) || text[0] == '_')) {
        return false;
    }
    for (char c : text) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') {
            return false;
        }
    }
    return true;
}

// The words that may begin an object, with the code stored in Object::kind. ObjectLine looks each
// name up in KindKeys with at(), which throws on a missing name, so a kind added here needs an
// entry there too.
const std::map<std::string, int>& Kinds() {
    static const std::map<std::string, int> kinds = {
        {"wall", 5},           {"floor", 6},      {"ledge", 7},    {"ladder", 8},       {"portal", 9},
        {"spring", 10},        {"ball", 13},      {"switch", 14},  {"switchblock", 15}, {"nightmare", 16},
        {"scrollbooster", 19}, {"breakable", 20}, {"booster", 21}, {"crumbling", 22},   {"linked", 23},
    };
    return kinds;
}

// How many values each key of an object line takes; flags take none.
const std::map<std::string, int>& KeyArity() {
    // A word listed here cannot be an object's label, since ObjectLine takes the word after the
    // kind as a label only when it is not a key. The count also tells how far to step: `limits`
    // takes two values, so it advances by three tokens.
    static const std::map<std::string, int> arity = {
        {"x", 1},         {"y", 1},     {"len", 1},       {"h", 1},       {"extra", 1},
        {"align", 1},     {"half", 0},  {"penetrate", 0}, {"special", 1}, {"flavor", 1},
        {"dir", 1},       {"speed", 1}, {"keep", 0},      {"solid", 0},   {"tappable", 0},
        {"to", 1},        {"angle", 1}, {"limits", 2},    {"inverse", 0}, {"vertical", 0},
        {"linkafter", 0}, {"p", 1},     {"offset", 2},    {"drag", 1},    {"weight", 1},
    };
    return arity;
}

// The keys each kind takes besides x, y and the placement keys. A kind with none of its own still
// has an empty set, because the lookup requires an entry.
const std::map<std::string, std::set<std::string>>& KindKeys() {
    static const std::map<std::string, std::set<std::string>> keys = {
        {"floor", {"len", "extra", "align", "half"}},
        {"wall", {"h", "extra", "align", "half"}},
        {"ledge", {"len", "extra", "align"}},
        {"ladder", {"h", "extra", "align", "penetrate", "special"}},
        {"portal", {"flavor"}},
        {"spring", {"flavor"}},
        {"ball", {"dir", "speed", "keep"}},
        {"switch", {"flavor"}},
        {"switchblock", {"flavor", "solid"}},
        {"nightmare", {"tappable"}},
        {"scrollbooster", {"to"}},
        {"breakable", {}},
        {"booster", {"flavor", "angle", "limits"}},
        {"crumbling", {}},
        {"linked", {"len", "extra", "align", "inverse", "vertical", "linkafter"}},
    };
    return keys;
}

// Where an object line stands, which decides the keys it may carry besides its kind's.
enum Place { SINGLE, MEMBER, OPTION };

// Serves one file: the line count and state are never reset, so each source needs its own Parser.
// It keeps references to the file name and both lists, which must outlive it.
class Parser {
public:
    Parser(const std::string& file, std::vector<Room>& rooms, std::vector<Diagnostic>& diagnostics)
        : m_sFile(file), m_vRooms(rooms), m_vDiagnostics(diagnostics) {}

    void Parse(std::string_view text);

private:
    // Groups, picks and solve blocks open only from IN_ROOM and close back to it, so nesting is
    // one level deep and a single value is enough in place of a stack.
    enum State { OUTSIDE, IN_ROOM, IN_GROUP, IN_PICK, IN_SOLVE };

    // Files the message under the line being read and returns normally. The caller decides whether
    // to drop the line or carry on with a fallback.
    void Error(std::string message) {
        m_vDiagnostics.push_back({m_sFile, m_nLine, true, std::move(message)});
    }
    void Statement(std::vector<Token>& tokens);
    void RoomStatement(std::vector<Token>& tokens);
    void PickStatement(std::vector<Token>& tokens);
    bool HeaderPairs(const std::vector<Token>& tokens);
    std::optional<Object> ObjectLine(const std::vector<Token>& tokens, size_t first, Place place);
    std::optional<Mover> MoverValues(const std::vector<Token>& tokens, size_t& i);
    void SolveStatement(const std::vector<Token>& tokens);
    void FinishRoom();

    // Reports a missing or unreadable value itself, so callers only choose what to use in its
    // place and must not report it again.
    std::optional<double> NumberAt(const std::vector<Token>& tokens, size_t i, const std::string& what) {
        if (i >= tokens.size()) {
            Error(what + " needs a value");
            return std::nullopt;
        }
        std::optional<double> value = Number(tokens[i].text);
        if (!value || tokens[i].quoted) {
            Error(what + " \"" + tokens[i].text + "\" is not a number");
        }
        return value;
    }

    const std::string& m_sFile;
    std::vector<Room>& m_vRooms;
    std::vector<Diagnostic>& m_vDiagnostics;
    int m_nLine = 0;
    State m_nState = OUTSIDE;
    // The room being built. It reaches m_vRooms only through FinishRoom, so a room still open when
    // the text ends is reported but never handed over.
    Room m_Room;
    // Serves two checks: a second insert of a key reveals a duplicate, and FinishRoom looks for
    // keys that never came. A key goes in before its value is examined, so a bad value is not also
    // reported as a missing setting.
    std::set<std::string> m_sHeaderKeysSeen;
};

void Parser::Parse(std::string_view text) {
    size_t start = 0;
    // With `<=`, text ending in a newline gets one more pass over an empty line, which does
    // nothing. For "a\nb" (size 3), start runs 0, 2, 4 and the loop stops.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        ++m_nLine;
        std::vector<Token> tokens;
        std::string error;
        // A line that cannot be split is skipped whole and leaves the state alone. Blank and
        // comment lines are dropped too, so every handler can rely on tokens[0] existing.
        if (!Tokenize(text.substr(start, end - start), tokens, error)) {
            Error(error);
        } else if (!tokens.empty()) {
            Statement(tokens);
        }
        start = end + 1;
    }
    if (m_nState != OUTSIDE) {
        Error("the file ends inside room \"" + m_Room.name + "\" (begun at line " +
              std::to_string(m_Room.line) + "); close it with end");
    }
}

void Parser::Statement(std::vector<Token>& tokens) {
    const std::string& word = tokens[0].text;
    switch (m_nState) {
        case OUTSIDE:
            // A room line that is refused leaves the state OUTSIDE, so the lines under it are
            // reported as well until a well-formed room line comes.
            if (word != "room" || tokens.size() != 2 || !tokens[1].quoted) {
                Error("expected room \"NAME\", not \"" + word + "\"");
                return;
            }
            m_Room = Room{};
            m_Room.file = m_sFile;
            m_Room.line = m_nLine;
            m_Room.name = tokens[1].text;
            m_sHeaderKeysSeen.clear();
            m_nState = IN_ROOM;
            return;
        case IN_ROOM:
            RoomStatement(tokens);
            return;
        case IN_GROUP:
        case IN_PICK:
            // Recovers from a forgotten brace: `end` and `room` cannot begin a member or an
            // option, so they close the block and the same line is then read as a room statement.
            if (word == "end" || word == "room") {
                Error(std::string(m_nState == IN_GROUP ? "the group" : "the pick") + " is not closed with }");
                // This has to come before the RoomStatement call, which sets OUTSIDE on `end`; the
                // other order would reopen the finished room.
                m_nState = IN_ROOM;
                RoomStatement(tokens);
                return;
            }
            if (m_nState == IN_PICK) {
                PickStatement(tokens);
                return;
            }
            if (word == "}") {
                if (tokens.size() > 1) {
                    Error("nothing may follow } on its line");
                }
                m_nState = IN_ROOM;
            } else if (std::optional<Object> object = ObjectLine(tokens, 0, MEMBER)) {
                // back() is the open group, since IN_GROUP is entered only right after a group is
                // pushed. A member that fails to parse is left out and the group stays open.
                m_Room.groups.back().members.push_back(std::move(*object));
            }
            return;
        case IN_SOLVE:
            SolveStatement(tokens);
            return;
    }
}

void Parser::PickStatement(std::vector<Token>& tokens) {
    const std::string& word = tokens[0].text;
    if (word == "}") {
        if (tokens.size() > 1) {
            Error("nothing may follow } on its line");
        }
        m_nState = IN_ROOM;
    } else if (word != "option") {
        Error("a pick holds option lines: option WEIGHT KIND ...");
    } else if (std::optional<double> weight = NumberAt(tokens, 1, "option weight")) {
        // `option 2 ball ...` has its weight at token 1 and its kind at token 2. Both must parse
        // before either is stored, because weights and options are parallel: entry n of one
        // belongs to entry n of the other.
        if (std::optional<Object> object = ObjectLine(tokens, 2, OPTION)) {
            m_Room.picks.back().weights.push_back(*weight);
            m_Room.picks.back().options.push_back(std::move(*object));
        }
    }
}

// Reads `KEY VALUE` pairs, several to a line if wished, as in `area 2 scroll 10`. It returns
// false, with nothing reported, only when the first word is no setting, so that RoomStatement can
// give its own message. After any other error it has reported the problem itself and returns true.
bool Parser::HeaderPairs(const std::vector<Token>& tokens) {
    static const std::map<std::string, std::map<std::string, int>> kWords = {
        {"frequency", {{"common", 1}, {"uncommon", 2}, {"rare", 3}}},
        {"difficulty", {{"first", 1}, {"intro", 2}, {"normal", 3}, {"advanced", 4}, {"secret", 5}}},
        {"entrance", {{"any", 1}, {"either", 2}, {"right", 3}, {"left", 4}}},
        {"exit", {{"any", 1}, {"either", 2}, {"right", 3}, {"left", 4}}},
        {"hires", {{"off", 0}, {"on", 1}}},
    };
    static const std::set<std::string> kNumbers = {"area", "scroll", "silver", "gold", "height"};
    for (size_t i = 0; i < tokens.size(); i += 2) {
        const std::string& key = tokens[i].text;
        if (!kWords.count(key) && !kNumbers.count(key)) {
            if (i == 0) {
                return false;
            }
            Error("\"" + key + "\" is not a room setting");
            // Past an unknown word it is unclear which tokens are keys and which are values, so
            // the rest of the line is given up.
            return true;
        }
        if (!m_sHeaderKeysSeen.insert(key).second) {
            Error(key + " is given twice");
        }
        if (i + 1 >= tokens.size()) {
            Error(key + " needs a value");
            return true;
        }
        const std::string& value = tokens[i + 1].text;
        if (const auto words = kWords.find(key); words != kWords.end()) {
            const auto found = words->second.find(value);
            if (found == words->second.end()) {
                std::string allowed;
                for (const auto& [word, code] : words->second) {
                    allowed += (allowed.empty() ? "" : ", ") + word;
                }
                Error(key + " \"" + value + "\" is not one of " + allowed);
                // The pair is complete even though its word is wrong, so the setting keeps its
                // earlier value and the next pair is still read.
                continue;
            }
            const int code = found->second;
            if (key == "frequency") {
                m_Room.frequency = code;
            } else if (key == "difficulty") {
                m_Room.difficulty = code;
            } else if (key == "entrance") {
                m_Room.entranceDirection = code;
            } else if (key == "exit") {
                m_Room.exitDirection = code;
            } else {
                // Reached by `hires` alone, the one key of kWords without a branch above. Another
                // worded setting needs its own branch before this, or its code would land here;
                // `height` is the same kind of last case among the numbers.
                m_Room.hiResPhysics = code == 1;
            }
        } else if (std::optional<double> number = NumberAt(tokens, i + 1, key)) {
            if (key == "area") {
                if (*number != std::floor(*number)) {
                    Error("area " + value + " is not a whole number");
                }
                // Clamped before the cast, since converting a double outside int's range is
                // undefined. `area 5000` is stored as 1000, and 2.5, already reported, as 2.
                m_Room.area = static_cast<int>(std::fmax(std::fmin(*number, 1000), -1000));
            } else if (key == "scroll") {
                m_Room.scrollSpeed = *number;
            } else if (key == "silver") {
                m_Room.silverTime = *number;
            } else if (key == "gold") {
                m_Room.goldTime = *number;
            } else {
                m_Room.height = *number;
            }
        }
    }
    return true;
}

void Parser::RoomStatement(std::vector<Token>& tokens) {
    const std::string& word = tokens[0].text;
    if (word == "end") {
        if (tokens.size() > 1) {
            Error("nothing may follow end on its line");
        }
        FinishRoom();
        m_nState = OUTSIDE;
        return;
    }
    if (word == "room") {
        Error("room \"" + m_Room.name + "\" (line " + std::to_string(m_Room.line) +
              ") is not closed with end");
        // The state stays IN_ROOM, so the lines that follow still go to the room opened first
        // until an `end` closes it.
        return;
    }
    if (word == "group") {
        // group [LABEL] [p P] drag D [mover ...] {
        if (tokens.back().text != "{") {
            Error("a group line ends with {");
            return;
        }
        Group group;
        group.line = m_nLine;
        size_t i = 1;
        // p, drag and mover would pass as labels, so they are excluded by name: `group lift drag
        // free {` is labelled lift, while `group drag free {` has no label. The `- 1` keeps the
        // closing brace out of the values.
        if (i < tokens.size() - 1 && IsLabel(tokens[i].text) && tokens[i].text != "p" &&
            tokens[i].text != "drag" && tokens[i].text != "mover") {
            group.label = tokens[i++].text;
        }
        bool dragGiven = false;
        while (i < tokens.size() - 1) {
            const std::string& key = tokens[i].text;
            if (key == "p") {
                if (std::optional<double> p = NumberAt(tokens, i + 1, "p")) {
                    group.probability = *p;
                }
                i += 2;
            } else if (key == "drag") {
                static const std::map<std::string, int> kDrag = {
                    {"none", 1}, {"horizontal", 2}, {"vertical", 3}, {"free", 4}};
                const auto found = i + 1 < tokens.size() ? kDrag.find(tokens[i + 1].text) : kDrag.end();
                if (found == kDrag.end()) {
                    Error("drag takes none, horizontal, vertical or free");
                } else {
                    group.draggability = found->second;
                }
                dragGiven = true;
                i += 2;
            } else if (key == "mover") {
                ++i;
                // MoverValues moves i past what it used, or to the end of the line when it fails,
                // which also ends this loop.
                group.mover = MoverValues(tokens, i);
            } else {
                Error("a group line takes p, drag and mover, not \"" + key + "\"");
                return;
            }
        }
        // A group must state its drag, unlike a single object or an option, which falls back to
        // none.
        if (!dragGiven) {
            Error("a group says how it is dragged: drag none, horizontal, vertical or free");
        }
        // Pushed even when a value was bad, so the member lines below have a group to go to and
        // are not reported as strays.
        m_Room.groups.push_back(std::move(group));
        m_nState = IN_GROUP;
        return;
    }
    if (word == "pick") {
        // pick K [LABEL] {
        if (tokens.back().text != "{" || tokens.size() < 3 || tokens.size() > 4) {
            Error("a pick line reads: pick COUNT [LABEL] {");
            return;
        }
        Pick pick;
        pick.line = m_nLine;
        if (std::optional<double> k = NumberAt(tokens, 1, "pick count")) {
            // The range is checked before the cast to int. Counts such as 2.5, -1 and 1001 are
            // refused, and the pick keeps its initial count.
            if (*k != std::floor(*k) || *k < 0 || *k > 1000) {
                Error("pick count " + tokens[1].text + " is not a whole number of 0 or more");
            } else {
                pick.picks = static_cast<int>(*k);
            }
        }
        if (tokens.size() == 4) {
            if (!IsLabel(tokens[2].text)) {
                Error("\"" + tokens[2].text + "\" is not a label");
            }
            pick.label = tokens[2].text;
        }
        m_Room.picks.push_back(std::move(pick));
        m_nState = IN_PICK;
        return;
    }
    if (word == "solve") {
        if (tokens.size() > 1) {
            Error("solve stands alone on its line");
        }
        // Each solve block starts a solution of its own, so a room may have several.
        // SolveStatement appends to the last one and depends on this having run.
        m_Room.solutions.emplace_back();
        m_nState = IN_SOLVE;
        return;
    }
    if (Kinds().count(word)) {
        if (std::optional<Object> object = ObjectLine(tokens, 0, SINGLE)) {
            m_Room.singles.push_back(std::move(*object));
        }
        return;
    }
    if (!HeaderPairs(tokens)) {
        Error("\"" + word + "\" is neither a room setting nor an object kind");
    }
}

// On entry i stands on the word after `mover`; on success it ends just past the last value used.
// For `vertical + speed 2 osc -64 32` it advances by 4 and then by 3. On failure it is set to the
// token count, so the caller does not read the remains of a broken mover as keys.
std::optional<Mover> Parser::MoverValues(const std::vector<Token>& tokens, size_t& i) {
    // mover horizontal|vertical +|- speed S [osc NEG POS]
    Mover mover;
    // Gives an empty string past the end of the line, so a line cut short fails the word
    // comparisons without separate bounds checks.
    const auto word = [&](size_t at) { return at < tokens.size() ? tokens[at].text : std::string(); };
    if (word(i) == "horizontal") {
        mover.type = 0;
    } else if (word(i) == "vertical") {
        mover.type = 1;
    } else {
        Error("a mover reads: mover horizontal|vertical +|- speed FACTOR [osc NEGATIVE POSITIVE]");
        i = tokens.size();
        return std::nullopt;
    }
    if (word(i + 1) != "+" && word(i + 1) != "-") {
        Error("a mover's direction is + or -");
        i = tokens.size();
        return std::nullopt;
    }
    mover.startsPositive = word(i + 1) == "+";
    if (word(i + 2) != "speed") {
        Error("a mover gives its speed: speed FACTOR");
        i = tokens.size();
        return std::nullopt;
    }
    const std::optional<double> speed = NumberAt(tokens, i + 3, "mover speed");
    // A bad speed is already reported by NumberAt; the 1 only lets the rest of the mover be read.
    // On a short line the next step may carry i past the end, which the callers' `<` tests allow
    // for.
    mover.speed = speed.value_or(1);
    i += 4;
    if (word(i) == "osc") {
        mover.oscillates = true;
        mover.maxNegativeOffset = NumberAt(tokens, i + 1, "osc").value_or(0);
        mover.maxPositiveOffset = NumberAt(tokens, i + 2, "osc").value_or(0);
        i += 3;
    }
    return mover;
}

// Works in two passes, so keys may come in any order: the first stores the raw text of each key's
// values, the second reads them by name for the kind at hand. `first` is the kind's position, 0 on
// a line of its own and 2 after `option WEIGHT`.
std::optional<Object> Parser::ObjectLine(const std::vector<Token>& tokens, size_t first, Place place) {
    if (first >= tokens.size() || !Kinds().count(tokens[first].text)) {
        Error("\"" + (first < tokens.size() ? tokens[first].text : std::string()) +
              "\" is not an object kind");
        return std::nullopt;
    }
    Object object;
    object.line = m_nLine;
    object.kindName = tokens[first].text;
    object.kind = Kinds().at(object.kindName);
    size_t i = first + 1;
    if (i < tokens.size() && !KeyArity().count(tokens[i].text) && tokens[i].text != "mover") {
        if (!IsLabel(tokens[i].text)) {
            Error("\"" + tokens[i].text + "\" is neither a label nor a key of " + object.kindName);
            return std::nullopt;
        }
        object.label = tokens[i++].text;
    }
    const std::set<std::string>& kindKeys = KindKeys().at(object.kindName);
    std::map<std::string, std::vector<std::string>> values;
    // Cleared in place of returning at once, so that several bad values on a line are reported
    // together before the object is dropped.
    bool ok = true;
    while (i < tokens.size()) {
        const std::string key = tokens[i].text;
        if (key == "mover") {
            if (place == MEMBER) {
                Error("a group's member has no mover of its own; give the group one");
                return std::nullopt;
            }
            ++i;
            object.mover = MoverValues(tokens, i);
            continue;
        }
        const auto arity = KeyArity().find(key);
        // `p` is a placement key for single objects alone: an option is chosen by its weight.
        // Offset and drag suit singles and options; for a group's member they pass the next test
        // and are refused by the one after it.
        const bool placeKey = key == "offset" || key == "drag" || (key == "p" && place == SINGLE);
        // `weight` is refused on every object line. Its place in KeyArity merely keeps it from
        // being read as a label.
        if (arity == KeyArity().end() || key == "weight" ||
            (!kindKeys.count(key) && !placeKey && key != "x" && key != "y")) {
            Error("\"" + key + "\" is not a key of " + object.kindName +
                  (place == MEMBER && (key == "offset" || key == "drag" || key == "p") ? " in a group" : ""));
            return std::nullopt;
        }
        if (place == MEMBER && placeKey) {
            Error("\"" + key + "\" is not a key of " + object.kindName + " in a group");
            return std::nullopt;
        }
        if (values.count(key)) {
            Error(key + " is given twice");
            ok = false;
        }
        // Creates the entry even for a key without values, and that entry is what makes a flag
        // count as set.
        std::vector<std::string>& v = values[key];
        for (int n = 0; n < arity->second; ++n) {
            if (i + 1 + n >= tokens.size()) {
                Error(key + " needs " + std::to_string(arity->second) +
                      (arity->second == 1 ? " value" : " values"));
                return std::nullopt;
            }
            v.push_back(tokens[i + 1 + n].text);
        }
        i += 1 + arity->second;
    }
    if (!ok) {
        return std::nullopt;
    }

    // An empty fallback means the key is required. `index` picks among the values of a two-value
    // key. A failure returns 0 so that the remaining fields are still checked, while `ok` keeps
    // that 0 from reaching a finished object.
    const auto number = [&](const std::string& key, std::optional<double> fallback, int index = 0) -> double {
        const auto found = values.find(key);
        if (found == values.end()) {
            if (!fallback) {
                Error(object.kindName + " needs " + key);
                ok = false;
                return 0;
            }
            return *fallback;
        }
        const std::optional<double> value = Number(found->second[index]);
        if (!value) {
            Error(key + " \"" + found->second[index] + "\" is not a number");
            ok = false;
            return 0;
        }
        return *value;
    };
    const auto flag = [&](const std::string& key) { return values.count(key) ? 1.0 : 0.0; };
    // Like number, but for a key whose value is one of a fixed set of words; the result is the
    // word's code.
    const auto choice = [&](const std::string& key, const std::map<std::string, int>& words,
                            std::optional<int> fallback) -> double {
        const auto found = values.find(key);
        if (found == values.end()) {
            if (!fallback) {
                Error(object.kindName + " needs " + key);
                ok = false;
            }
            return fallback.value_or(0);
        }
        const auto word = words.find(found->second[0]);
        if (word == words.end()) {
            std::string allowed;
            for (const auto& [name, code] : words) {
                allowed += (allowed.empty() ? "" : ", ") + name;
            }
            Error(object.kindName + " " + key + " \"" + found->second[0] + "\" is not one of " + allowed);
            ok = false;
            return 0;
        }
        return word->second;
    };
    static const std::map<std::string, int> kAlign = {{"center", 1}, {"start", 2}, {"end", 3}, {"random", 4}};

    object.x = number("x", std::nullopt);
    object.y = number("y", std::nullopt);
    const std::string& k = object.kindName;
    if (k == "floor" || k == "wall" || k == "ledge" || k == "linked") {
        const bool across = k != "wall";
        const double length = number(across ? "len" : "h", std::nullopt);
        object.extraRange = number("extra", 0);
        // The order of ownFields is a fixed layout for each kind, so fields must not be reordered.
        // `floor x 0 y 0 len 96 half` gives 96, 0, 2, 1: length, extra, align at its default
        // `start`, and half.
        object.ownFields = {length, object.extraRange, choice("align", kAlign, 2)};
        const bool half = flag("half") != 0;
        if (k == "floor" || k == "wall") {
            object.ownFields.push_back(half ? 1 : 0);
        }
        if (k == "linked") {
            const bool vertical = flag("vertical") != 0;
            object.ownFields.push_back(flag("inverse"));
            object.ownFields.push_back(vertical ? 2 : 1);
            object.ownFields.push_back(flag("linkafter"));
            object.extraAlongX = !vertical;
            // The length runs along the chosen direction and the other side is 32: `len 96` is 96
            // by 32, and with `vertical` 32 by 96.
            object.width = vertical ? 32 : length;
            object.height = vertical ? length : 32;
        } else if (k == "wall") {
            object.extraAlongX = false;
            object.width = half ? 16 : 32;
            object.height = length;
        } else {
            object.width = length;
            // KindKeys does not offer `half` to a ledge, so a ledge comes out 32 high every time.
            object.height = half ? 16 : 32;
        }
    } else if (k == "ladder") {
        const double length = number("h", std::nullopt);
        object.extraRange = number("extra", 0);
        object.extraAlongX = false;
        object.penetrates = flag("penetrate") != 0;
        object.ladderFunction =
            static_cast<int>(choice("special", {{"none", 1}, {"entrance", 2}, {"exit", 3}}, 1));
        // `ladder x 0 y 0 h 128 special exit` gives 128, 0, 2, 0, 3. The function is kept both
        // here and in ladderFunction, so the two must agree.
        object.ownFields = {length, object.extraRange, choice("align", kAlign, 2), flag("penetrate"),
                            double(object.ladderFunction)};
        object.height = length;
    } else if (k == "portal") {
        object.ownFields = {choice("flavor", {{"first", 1}, {"second", 2}}, std::nullopt)};
        object.height = 64;
    } else if (k == "spring") {
        object.ownFields = {choice("flavor", {{"normal", 1}, {"super", 2}, {"mythic", 3}}, std::nullopt)};
    } else if (k == "ball") {
        object.ownFields = {choice("dir", {{"stopped", 1}, {"right", 2}, {"left", 3}}, std::nullopt),
                            number("speed", std::nullopt), flag("keep")};
    } else if (k == "switch") {
        object.ownFields = {choice("flavor", {{"yellow", 1}, {"green", 2}}, std::nullopt)};
    } else if (k == "switchblock") {
        object.ownFields = {choice("flavor", {{"yellow", 1}, {"green", 2}}, std::nullopt), flag("solid")};
    } else if (k == "nightmare") {
        object.ownFields = {flag("tappable")};
    } else if (k == "scrollbooster") {
        object.ownFields = {number("to", std::nullopt)};
    } else if (k == "booster") {
        object.ownFields = {number("flavor", 1), number("angle", std::nullopt)};
        // The third field tells whether limits follow, so the list's length varies: `angle 90`
        // gives 1, 90, 0, and `angle 90 limits 30 120` gives 1, 90, 1, 30, 120.
        if (values.count("limits")) {
            object.ownFields.push_back(1);
            object.ownFields.push_back(number("limits", 0, 0));
            object.ownFields.push_back(number("limits", 0, 1));
        } else {
            object.ownFields.push_back(0);
        }
    }

    // Members skip this block because the group line carries their chance and drag. An option gets
    // probability 1, its weight being what decides.
    if (place != MEMBER) {
        object.probability = place == SINGLE ? number("p", 1) : 1;
        if (values.count("offset")) {
            object.hasOffset = true;
            const double mx = number("offset", 0, 0);
            const double my = number("offset", 0, 1);
            // Besides being whole and not negative, the offsets may be at most 320 across and
            // 10000 in y.
            if (mx < 0 || my < 0 || mx != std::floor(mx) || my != std::floor(my) || mx > 320 || my > 10000) {
                Error("offset takes two whole numbers of 0 or more");
                ok = false;
            }
            object.maxXOffset = static_cast<int>(mx);
            object.maxYOffset = static_cast<int>(std::fmin(my, 10000));
        }
        object.draggability = static_cast<int>(
            choice("drag", {{"none", 1}, {"horizontal", 2}, {"vertical", 3}, {"free", 4}}, 1));
    }
    if (!ok) {
        return std::nullopt;
    }
    return object;
}

void Parser::SolveStatement(const std::vector<Token>& tokens) {
    const std::string& word = tokens[0].text;
    SolveStep step;
    step.line = m_nLine;
    // As in MoverValues, a position past the end reads as an empty string.
    const auto text = [&](size_t at) { return at < tokens.size() ? tokens[at].text : std::string(); };
    if (word == "end") {
        if (tokens.size() > 1) {
            Error("nothing may follow end on its line");
        }
        // Closes the solve block alone; the room still needs an `end` of its own.
        m_nState = IN_ROOM;
        return;
    }
    // The token count tells the two waits apart: `wait 1.5` has two, `wait until hero on LABEL`
    // five. The step's verb is the short form, here wait-on. Labels are stored as written, with no
    // check in this function that the room has such an object.
    if (word == "wait" && tokens.size() == 2) {
        step.verb = "wait";
        step.values[0] = NumberAt(tokens, 1, "wait").value_or(0);
    } else if (word == "wait" && tokens.size() == 5 && text(1) == "until" && text(2) == "hero" &&
               (text(3) == "on" || text(3) == "climbing")) {
        step.verb = text(3) == "on" ? "wait-on" : "wait-climbing";
        step.label = text(4);
    } else if (word == "drag" && tokens.size() == 5 && (text(2) == "to" || text(2) == "by")) {
        // `drag crate by 32 0` becomes verb drag-by, label crate and values 32 and 0; with `to`
        // the verb is plain drag.
        step.verb = text(2) == "to" ? "drag" : "drag-by";
        step.label = text(1);
        step.values[0] = NumberAt(tokens, 3, "drag").value_or(0);
        step.values[1] = NumberAt(tokens, 4, "drag").value_or(0);
    } else if (word == "tap" && tokens.size() == 2) {
        step.verb = "tap";
        step.label = text(1);
    } else {
        Error(
            "a solution step reads: wait SECONDS, wait until hero on|climbing LABEL, drag LABEL to|by X Y, "
            "or tap LABEL");
        // The malformed step is left out and the block stays open, so later steps are still read
        // into the same solution.
        return;
    }
    m_Room.solutions.back().push_back(std::move(step));
}

// Missing settings are filed under the room's opening line, not the `end` line where they come to
// light, hence the direct push in place of Error. `hires` is not in the list and may be left out.
void Parser::FinishRoom() {
    static const char* kRequired[] = {"area",   "frequency", "difficulty", "entrance", "exit",
                                      "scroll", "silver",    "gold",       "height"};
    for (const char* key : kRequired) {
        if (!m_sHeaderKeysSeen.count(key)) {
            m_vDiagnostics.push_back(
                {m_sFile, m_Room.line, true, "room \"" + m_Room.name + "\" does not give its " + key});
        }
    }
    // Comes after the checks, which still need the room's name. The move leaves m_Room in an
    // unspecified state, so it is replaced by a fresh one.
    m_vRooms.push_back(std::move(m_Room));
    m_Room = Room{};
}

}  // namespace

// Appends to the compiler's lists, so rooms from several sources gather in the order of the calls.
// The Parser is a temporary, which starts line numbers at 1 again for each source.
void RoomCompiler::AddSource(const std::string& fileName, std::string_view text) {
    Parser(fileName, m_vRooms, m_vDiagnostics).Parse(text);
}

}  // namespace roomc
