/*
 * Reads a text manifest into checked entries, then draws an entry by choosing a paint function
 * from its painter name. ReadManifest stops at the first bad line, so a caller gets either the
 * whole list or an error text. Painter::Paint makes a canvas of the entry's size, which a family
 * function fills from the string parameters, or else crops a tile out of a whole picture held in
 * the Painter's cache. Parameters become numbers only when a painter asks for them, so a malformed
 * number passes the manifest read and turns into that painter's default.
 */
#include "tools/assetgen/Painters.h"

#include <fstream>
#include <sstream>

namespace assetgen {

// A key written as "kind=" is present with an empty value, so it yields the empty string and not
// the fallback.
std::string Params::Get(const std::string& key, const std::string& fallback) const {
    const auto it = values.find(key);
    return it == values.end() ? fallback : it->second;
}

// std::stoi stops at the first character that is no digit, so "12px" gives 12; "abc", an empty
// value or a number too large for int throws and gives the fallback.
int Params::GetInt(const std::string& key, int fallback) const {
    const auto it = values.find(key);
    if (it == values.end()) {
        return fallback;
    }
    try {
        return std::stoi(it->second);
    } catch (...) {
        return fallback;
    }
}

namespace {

// Stripping \r lets manifests with Windows line endings parse alike, since getline removes only
// the \n.
std::string Trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) {
        return "";
    }
    const size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

}  // namespace

std::optional<std::vector<Entry>> ReadManifest(const std::string& file, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = file + ": cannot be read";
        return std::nullopt;
    }
    std::vector<Entry> entries;
    std::map<std::string, int> seen;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const std::string text = Trim(line);
        // The line was counted before this skip, so numbers in messages match the file. A '#'
        // later in a line is ordinary text.
        if (text.empty() || text[0] == '#') {
            continue;
        }
        const auto fail = [&](const std::string& what) {
            error = file + ":" + std::to_string(number) + ": " + what;
            return std::nullopt;
        };
        const size_t bar1 = text.find('|');
        // With no first bar, bar2 takes npos as well, so the single test below catches one missing
        // bar or two.
        const size_t bar2 = bar1 == std::string::npos ? bar1 : text.find('|', bar1 + 1);
        if (bar2 == std::string::npos) {
            return fail("expected 'path | WxH | painter [key=value ...]'");
        }
        Entry e;
        e.line = number;
        e.path = Trim(text.substr(0, bar1));
        const std::string size = Trim(text.substr(bar1 + 1, bar2 - bar1 - 1));
        std::istringstream rest(text.substr(bar2 + 1));
        // Two dots anywhere are refused, so a plain name such as "a..b.png" fails too.
        if (e.path.empty() || e.path[0] == '/' || e.path.find("..") != std::string::npos) {
            return fail("the path must be relative and stay inside the resources folder");
        }
        const size_t x = size.find('x');
        // For "64x32", x is 2, giving w 64 and h 32. A missing 'x' leaves h at 0 and a failed
        // conversion sets w to 0, so every bad size ends in the one message below.
        try {
            size_t used = 0;
            e.w = std::stoi(size.substr(0, x), &used);
            e.h = x == std::string::npos ? 0 : std::stoi(size.substr(x + 1));
        } catch (...) {
            e.w = 0;
        }
        if (x == std::string::npos || e.w <= 0 || e.h <= 0 || e.w > 4096 || e.h > 4096) {
            return fail("bad size '" + size + "' (expected WxH, 1 to 4096)");
        }
        rest >> e.painter;
        if (e.painter.empty()) {
            return fail("no painter");
        }
        std::string kv;
        // Splitting at whitespace means a value cannot contain a space.
        while (rest >> kv) {
            const size_t eq = kv.find('=');
            if (eq == std::string::npos || eq == 0) {
                return fail("parameter '" + kv + "' is not key=value");
            }
            // The first '=' splits, so "a=b=c" stores "b=c" under "a". A repeated key keeps its
            // last value.
            e.params.values[kv.substr(0, eq)] = kv.substr(eq + 1);
        }
        if (const auto it = seen.find(e.path); it != seen.end()) {
            return fail("'" + e.path + "' is already listed on line " + std::to_string(it->second));
        }
        // Must come before the move below, which may leave e.path empty.
        seen[e.path] = number;
        entries.push_back(std::move(e));
    }
    return entries;
}

int ThemeIndex(const std::string& name) {
    // The order is the contract: a name's position plus one is its index, so inserting a name
    // shifts those after it. The loop's bound of 7 must match the list.
    static const char* const kThemes[] = {"House", "RoofTops", "Downtown", "Mountains",
                                          "Sky",   "Space",    "Celestial"};
    for (int i = 0; i < 7; ++i) {
        if (name == kThemes[i]) {
            return i + 1;
        }
    }
    return 0;
}

struct Painter::Cache {
    std::map<std::string, Canvas> pictures;  // by kind and size
};

Painter::Painter() : cache_(std::make_unique<Cache>()) {}
// Defined here because unique_ptr needs the complete Cache type to delete it, and the header only
// declares it.
Painter::~Painter() = default;

std::optional<Canvas> Painter::Paint(const Entry& entry, std::string& error) {
    Canvas c(entry.w, entry.h);
    const std::string& name = entry.painter;
    const Params& p = entry.params;
    bool ok = false;
    if (name == "terrain") {
        ok = PaintTerrain(c, p, error);
    } else if (name == "arrow") {
        ok = PaintArrow(c, p, error);
    } else if (name == "beam") {
        ok = PaintBeam(c, p, error);
    } else if (name == "spark_sheet") {
        ok = PaintSparkSheet(c, p, error);
    } else if (name == "roller_ball") {
        ok = PaintRollerBall(c, p, error);
    } else if (name == "spring_box") {
        ok = PaintSpringBox(c, p, error);
    } else if (name == "break_block") {
        ok = PaintBreakBlock(c, p, error);
    } else if (name == "angel_wings") {
        ok = PaintAngelWings(c, p, error);
    } else if (name == "nightmare") {
        ok = PaintNightmare(c, p, error);
    } else if (name == "portal") {
        ok = PaintPortal(c, p, error);
    } else if (name == "linked_floor") {
        ok = PaintLinkedFloor(c, p, error);
    } else if (name == "switch_block") {
        ok = PaintSwitchBlock(c, p, error);
    } else if (name == "switch_orb") {
        ok = PaintSwitchOrb(c, p, error);
    } else if (name == "hero_main") {
        ok = PaintHeroMain(c, p, error);
    } else if (name == "hero_climb") {
        ok = PaintHeroClimb(c, p, error);
    } else if (name == "interface") {
        ok = PaintInterface(c, p, error);
    } else if (name == "background_tile") {
        // The tile is cut from the whole picture, so neighbouring tiles always join up.
        const std::string kind = p.Get("kind");
        const int height = p.GetInt("height"), transition = p.GetInt("transition");
        // The default of -1 makes a missing or malformed x or y fail the check below, while 0
        // stays valid for the first column and row. A 32-wide tile fits up to x = 288.
        const int x = p.GetInt("x", -1), y = p.GetInt("y", -1);
        if (height <= 0 || x < 0 || y < 0 || x + entry.w > 320 || y + entry.h > height) {
            error = "background_tile needs kind, height, transition and x, y inside the 320-wide picture";
            return std::nullopt;
        }
        // Holds every input of PaintBackgroundPicture but not x and y, so all tiles of one picture
        // share one cache entry.
        const std::string key = kind + "/" + std::to_string(height) + "/" + std::to_string(transition);
        auto it = cache_->pictures.find(key);
        if (it == cache_->pictures.end()) {
            auto picture = PaintBackgroundPicture(kind, height, transition);
            if (!picture) {
                error = "unknown background kind '" + kind + "'";
                return std::nullopt;
            }
            it = cache_->pictures.emplace(key, std::move(*picture)).first;
        }
        c = it->second.Crop(x, y, entry.w, entry.h);
        ok = true;
    } else if (name == "title_tile") {
        // Cut from the whole backdrop, like the background tiles.
        const int pw = p.GetInt("width"), ph = p.GetInt("height");
        const int x = p.GetInt("x", -1), y = p.GetInt("y", -1);
        if (pw <= 0 || ph <= 0 || x < 0 || y < 0 || x + entry.w > pw || y + entry.h > ph) {
            error = "title_tile needs width, height and x, y inside the picture";
            return std::nullopt;
        }
        const std::string key = "title/" + std::to_string(pw) + "/" + std::to_string(ph);
        auto it = cache_->pictures.find(key);
        if (it == cache_->pictures.end()) {
            it = cache_->pictures.emplace(key, PaintTitlePicture(pw, ph)).first;
        }
        c = it->second.Crop(x, y, entry.w, entry.h);
        ok = true;
    } else {
        error = "unknown painter '" + name + "'";
        return std::nullopt;
    }
    // Nothing is added to error here: a family function that returns false must have set it
    // itself.
    if (!ok) {
        return std::nullopt;
    }
    // Applied after whichever painter ran, cropped tiles included. Only the number 1 counts;
    // "disabled=true" does not parse and leaves the picture as it is.
    if (p.GetInt("disabled") == 1) {
        c.MakeDisabled();
    }
    return c;
}

}  // namespace assetgen
