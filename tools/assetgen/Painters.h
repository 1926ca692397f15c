#pragma once
// The manifest's entries and the painters that draw them.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/assetgen/Canvas.h"

namespace assetgen {

struct Params {
    std::map<std::string, std::string> values;
    std::string Get(const std::string& key, const std::string& fallback = "") const;
    int GetInt(const std::string& key, int fallback = 0) const;
};

struct Entry {
    std::string path;  // relative to the resources folder
    int w = 0, h = 0;
    std::string painter;
    Params params;
    int line = 0;  // in the manifest, for messages
};

// Reads the manifest; on failure returns nothing and sets error to "file:line: what".
std::optional<std::vector<Entry>> ReadManifest(const std::string& file, std::string& error);

// Draws entries. Keeps whole background pictures between calls, since each is cut into many tiles.
class Painter {
public:
    Painter();
    ~Painter();
    // Nothing (and error set) when the painter or one of its parameters is unknown.
    std::optional<Canvas> Paint(const Entry& entry, std::string& error);

private:
    struct Cache;
    std::unique_ptr<Cache> cache_;
};

// Painter families, one file each.
bool PaintTerrain(Canvas& c, const Params& p, std::string& error);
bool PaintArrow(Canvas& c, const Params& p, std::string& error);
bool PaintBeam(Canvas& c, const Params& p, std::string& error);
bool PaintSparkSheet(Canvas& c, const Params& p, std::string& error);
bool PaintRollerBall(Canvas& c, const Params& p, std::string& error);
bool PaintSpringBox(Canvas& c, const Params& p, std::string& error);
bool PaintBreakBlock(Canvas& c, const Params& p, std::string& error);
bool PaintAngelWings(Canvas& c, const Params& p, std::string& error);
bool PaintNightmare(Canvas& c, const Params& p, std::string& error);
bool PaintPortal(Canvas& c, const Params& p, std::string& error);
bool PaintLinkedFloor(Canvas& c, const Params& p, std::string& error);
bool PaintSwitchBlock(Canvas& c, const Params& p, std::string& error);
bool PaintSwitchOrb(Canvas& c, const Params& p, std::string& error);
bool PaintHeroMain(Canvas& c, const Params& p, std::string& error);
bool PaintHeroClimb(Canvas& c, const Params& p, std::string& error);
bool PaintInterface(Canvas& c, const Params& p, std::string& error);
// A whole background picture (320 wide) of the named kind; nothing for an unknown kind.
std::optional<Canvas> PaintBackgroundPicture(const std::string& kind, int height, int transitionHeight);

// The menus' backdrop, whole.
Canvas PaintTitlePicture(int w, int h);

// Theme names as the file names write them, and their index 1..7 (0 when unknown).
int ThemeIndex(const std::string& name);

}  // namespace assetgen
