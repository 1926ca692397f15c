// assetgen: draws every image the manifest lists into the resources folder, or lays them all out
// on one contact sheet for looking at the art.
//
//   assetgen --manifest FILE --out DIR [--stamp FILE]
//   assetgen --manifest FILE --contact-sheet OUT.png [--filter TEXT,...] [--scale N] [--font TTF]

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tools/assetgen/Painters.h"

namespace fs = std::filesystem;
using namespace assetgen;

namespace {

// Clamps before the cast, because converting an out-of-range float to uint8_t is undefined. Adding
// 0.5 rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives 255.5, cut to 255.
uint8_t ToByte(float v) {
    return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// The canvas as an SDL surface; fully transparent pixels are written as zero so they never vary.
SDL_Surface* ToSurface(const Canvas& c) {
    // A null return passes SDL's failure on to the caller; otherwise the caller owns the surface
    // and must free it.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, c.W(), c.H(), 32, SDL_PIXELFORMAT_ABGR8888);
    if (!s) {
        return nullptr;
    }
    SDL_LockSurface(s);
    for (int y = 0; y < c.H(); ++y) {
        // The pitch is in bytes and may be larger than width * 4, so each row is found through it
        // and not by counting pixels.
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + size_t(y) * size_t(s->pitch));
        for (int x = 0; x < c.W(); ++x) {
            const RGBA& p = c.At(x, y);
            const uint8_t a = ToByte(p.a);
            // The test uses the rounded byte, so a faint alpha such as 0.001 (0.755, cut to 0)
            // also drops its colour.
            row[x] = a == 0 ? 0 : SDL_MapRGBA(s->format, ToByte(p.r), ToByte(p.g), ToByte(p.b), a);
        }
    }
    SDL_UnlockSurface(s);
    return s;
}

bool EndsWith(const std::string& s, const std::string& tail) {
    // The size check must come first: with a tail longer than s, the unsigned subtraction would
    // wrap. The comparison is case-sensitive.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Writes the canvas in the format chosen by the file name: a ".jpg" ending gives JPEG, anything
// else PNG. On false, error holds the reason.
bool Save(const Canvas& c, const std::string& file, std::string& error) {
    std::error_code ec;
    // With ec passed in, a failure here does not throw; a folder that could not be made shows up
    // as a failed write below.
    fs::create_directories(fs::path(file).parent_path(), ec);
    SDL_Surface* s = ToSurface(c);
    if (!s) {
        error = SDL_GetError();
        return false;
    }
    int rc = 0;
    if (EndsWith(file, ".jpg")) {
        // JPEG has no alpha: the picture is laid on black, as it is drawn over the empty screen.
        SDL_Surface* rgb = SDL_CreateRGBSurfaceWithFormat(0, c.W(), c.H(), 24, SDL_PIXELFORMAT_RGB24);
        SDL_FillRect(rgb, nullptr, SDL_MapRGB(rgb->format, 0, 0, 0));
        // The source has an alpha channel, so SDL blends it by default: white at alpha 128 lands
        // as mid grey, about 128 per channel, on the black fill.
        SDL_BlitSurface(s, nullptr, rgb, nullptr);
        rc = IMG_SaveJPG(rgb, file.c_str(), 90);
        SDL_FreeSurface(rgb);
    } else {
        rc = IMG_SavePNG(s, file.c_str());
    }
    SDL_FreeSurface(s);
    if (rc != 0) {
        error = std::string("cannot write: ") + IMG_GetError();
        return false;
    }
    return true;
}

// Paints and saves the entries in manifest order with one shared Painter, and returns the process
// exit code. The first failure ends the run; images written before it stay on disk.
int Generate(const std::vector<Entry>& entries, const std::string& manifest, const std::string& out,
             const std::string& stamp) {
    Painter painter;
    for (const Entry& e : entries) {
        std::string error;
        auto canvas = painter.Paint(e, error);
        if (!canvas || !Save(*canvas, (fs::path(out) / e.path).string(), error)) {
            std::fprintf(stderr, "assetgen: %s:%d: %s: %s\n", manifest.c_str(), e.line, e.path.c_str(),
                         error.c_str());
            return 1;
        }
    }
    if (!stamp.empty()) {
        // Reached only after every entry has been saved. A failed run does not touch a stamp left
        // by an earlier one.
        std::ofstream(stamp) << entries.size() << " images\n";
    }
    return 0;
}

// --- Contact sheet ---------------------------------------------------------------------------------

struct Sheet {
    std::string label;
    Canvas image;
};

// Backs a picture with 8-pixel squares so its transparent parts can be seen. The pattern counts
// from the cell's own corner: offset (0,0) is dark, (8,0) sums to 1 and is light, (8,8) sums to 2
// and is dark again.
void Checker(Canvas& c, int x0, int y0, int w, int h) {
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            const bool dark = ((x - x0) / 8 + (y - y0) / 8) % 2 == 0;
            c.Blend(x, y, dark ? Rgb(150, 150, 160) : Rgb(190, 190, 200));
        }
    }
}

// The filter is a comma-separated list of texts; a path matches when it contains one of them.
bool MatchesFilter(const std::string& path, const std::string& filter) {
    if (filter.empty()) {
        return true;
    }
    size_t start = 0;
    while (start <= filter.size()) {
        // When no comma is left, find gives npos and min turns it into the end of the string. For
        // "Sky,Space" the parts are 0 to 3 and 4 to 9; start then becomes 10, past the size of 9,
        // and the loop ends.
        const size_t end = std::min(filter.find(',', start), filter.size());
        const std::string part = filter.substr(start, end - start);
        // An empty part, as in "Sky,,Space" or after a trailing comma, must be skipped, since an
        // empty text is found in every path.
        if (!part.empty() && path.find(part) != std::string::npos) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

// Each theme's pieces put together as a room would, so seams and proportions show.
void AddThemeScenes(std::vector<Sheet>& sheets, const std::map<std::string, Canvas>& painted) {
    static const char* const kThemes[] = {"House", "RoofTops", "Downtown", "Mountains",
                                          "Sky",   "Space",    "Celestial"};
    const auto find = [&](const std::string& path) -> const Canvas* {
        const auto it = painted.find(path);
        return it == painted.end() ? nullptr : &it->second;
    };
    for (const char* theme : kThemes) {
        const std::string pre = std::string("Textures/Foreground/") + theme + "/" + theme + "_";
        if (!find(pre + "Floor_1.png")) {
            continue;
        }
        Canvas scene(256, 176);
        // Dividing by the scene height runs the mix from 0 at the top towards 1 at the bottom.
        scene.Shade([](float, float y) { return Mix(Rgb(70, 90, 150), Rgb(140, 160, 210), y / 176); });
        const auto put = [&](const std::string& name, int x, int y) {
            if (const Canvas* c = find(pre + name)) {
                scene.Paste(*c, x, y);
            }
        };
        const char* const walls[] = {"Wall_1.png", "Wall_2.png", "Wall_3.png", "Wall_2.png"};
        for (int i = 0; i < 4; ++i) {
            put(std::string(theme) == "Celestial" && i == 0 ? "Wall_1.png" : walls[i == 0 ? 0 : 1 + (i % 2)],
                0, 32 * i);
            put("Wall_Small.png", 36, 32 * i);
        }
        // The full wall pieces step by 32 and end at 128, so the half pieces continue the column
        // from there.
        put("Wall_Half.png", 0, 128);
        put("Wall_Small_Half.png", 36, 128);
        for (int i = 0; i < 3; ++i) {
            put("Ladder.png", 60, 32 + 32 * i);
        }
        put("Ladder_Half.png", 60, 128);
        const char* const floors[] = {"Floor_1.png", "Floor_2.png", "Floor_3.png", "Floor_1.png"};
        for (int i = 0; i < 4; ++i) {
            put(floors[i], 96 + 32 * i, 144);
        }
        put("Floor_Half.png", 224, 144);
        put("Floor_Small.png", 60, 160);
        put("Floor_Small_Half.png", 92, 160);
        put("Ledge.png", 96, 40);
        put("Ledge.png", 128, 40);
        put("Ledge_Half.png", 160, 40);
        put("Floor_Small.png", 184, 64);
        put("Floor_Small.png", 216, 64);
        if (const Canvas* hero = find("Textures/RilmorMainAnim.png")) {
            // The 64-pixel frame at y 80 ends at 144, where the floor row starts. Changing either
            // number lifts the figure off the floor or sinks it.
            scene.Paste(hero->Crop(0, 0, 32, 64), 120, 80);
            // Takes the frame in column 7, row 3, at pixel (224,192). Its feet land at -24 + 64 =
            // 40, the ledge's y, so the top 24 rows fall outside the scene.
            scene.Paste(hero->Crop(32 * 7, 64 * 3, 32, 64), 104, -24);  // idle, on the ledge
        }
        if (const Canvas* climb = find("Textures/RilmorClimbAnim.png")) {
            scene.Paste(climb->Crop(0, 0, 32, 78), 60, 40);
        }
        if (const Canvas* ball = find("Textures/Foreground/NonArea/RollerBall.png")) {
            scene.Paste(*ball, 180, 112);
        }
        sheets.push_back({std::string(theme) + " scene", std::move(scene)});
    }
}

// Works in three passes: paint the matching entries into sheets, give each sheet a place, then
// draw them all. The final canvas can be sized only once the places are known.
int ContactSheet(const std::vector<Entry>& entries, const std::string& out, const std::string& filter,
                 int maxScale, const std::string& fontFile) {
    Painter painter;
    std::vector<Sheet> sheets;
    std::map<std::string, Canvas> painted;
    // Holds indexes and not pointers, because sheets may move its elements as it grows.
    std::map<std::string, size_t> pictures;  // background kind -> sheet, rebuilt from its tiles
    for (const Entry& e : entries) {
        if (!MatchesFilter(e.path, filter)) {
            continue;
        }
        std::string error;
        auto canvas = painter.Paint(e, error);
        if (!canvas) {
            std::fprintf(stderr, "assetgen: %s: %s\n", e.path.c_str(), error.c_str());
            return 1;
        }
        if (e.painter == "background_tile") {
            const std::string kind = e.params.Get("kind");
            auto it = pictures.find(kind);
            if (it == pictures.end()) {
                // The size is read before the push, so it is the index the new sheet is about to
                // get. The first tile of a kind also sets the picture's height.
                it = pictures.emplace(kind, sheets.size()).first;
                sheets.push_back({kind + " background", Canvas(320, e.params.GetInt("height"))});
            }
            sheets[it->second].image.Paste(*canvas, e.params.GetInt("x"), e.params.GetInt("y"));
            continue;
        }
        if (e.w <= 256 && e.h <= 256) {
            // This copy has to be made before the canvas is moved into sheets below.
            painted[e.path] = *canvas;
        }
        std::string label = fs::path(e.path).filename().string();
        if (label.size() > 4 && EndsWith(label, ".png")) {
            label.resize(label.size() - 4);
        }
        sheets.push_back({label, std::move(*canvas)});
    }
    // Runs after the loop because a scene needs pieces from many entries. Scenes are appended, so
    // earlier indexes stay valid.
    AddThemeScenes(sheets, painted);
    TTF_Font* font = TTF_OpenFont(fontFile.c_str(), 11);
    // A missing font is not fatal: the pictures are laid out the same way, with the label strip
    // left blank.
    if (!font) {
        std::fprintf(stderr, "assetgen: no labels (%s)\n", TTF_GetError());
    }
    // Flow layout, row by row.
    constexpr int kMaxWidth = 1800, kPad = 6, kLabelH = 14;
    struct Place {
        int x, y, scale;
    };
    std::vector<Place> places;
    int x = kPad, y = kPad, rowH = 0, width = 0;
    for (const Sheet& s : sheets) {
        const int big = std::max(s.image.W(), s.image.H());
        // Enlarges small art by whole steps towards 512 pixels. With a maxScale of 3, a longest
        // side of 64 gives 8, capped to 3; 200 gives 2; 600 gives 0, raised to 1. The clamp needs
        // maxScale to be at least 1, which main ensures.
        const int scale = std::clamp(512 / std::max(1, big), 1, maxScale);
        int w = s.image.W() * scale, h = s.image.H() * scale + kLabelH;
        if (font) {
            int tw = 0, th = 0;
            TTF_SizeUTF8(font, s.label.c_str(), &tw, &th);
            // A label wider than its picture widens the cell, so it cannot run into the next one.
            w = std::max(w, tw);
        }
        // The second test keeps a cell wider than the limit from wrapping off a row that is still
        // empty; it simply overhangs.
        if (x + w > kMaxWidth && x > kPad) {
            x = kPad;
            y += rowH + kPad;
            rowH = 0;
        }
        places.push_back({x, y, scale});
        x += w + kPad;
        rowH = std::max(rowH, h);
        width = std::max(width, x);
    }
    // x already includes the right-hand padding, so width needs no more. With no sheets at all,
    // this gives a 64 by 12 canvas.
    Canvas sheet(std::max(width, 64), y + rowH + kPad);
    sheet.Shade([](float, float) { return Rgb(40, 40, 48); });
    for (size_t i = 0; i < sheets.size(); ++i) {
        const Canvas& img = sheets[i].image;
        const Place& p = places[i];
        Checker(sheet, p.x, p.y + kLabelH, img.W() * p.scale, img.H() * p.scale);
        for (int yy = 0; yy < img.H() * p.scale; ++yy) {
            for (int xx = 0; xx < img.W() * p.scale; ++xx) {
                // Integer division repeats each source pixel in a scale-by-scale block, keeping
                // pixel edges sharp: at scale 3, xx 0 to 2 read column 0 and 3 to 5 read column 1.
                sheet.Blend(p.x + xx, p.y + kLabelH + yy, img.At(xx / p.scale, yy / p.scale));
            }
        }
        if (font) {
            SDL_Surface* text =
                TTF_RenderUTF8_Blended(font, sheets[i].label.c_str(), SDL_Color{235, 235, 240, 255});
            // Converting to a known 32-bit format is what makes reading the rows as Uint32 valid.
            // If rendering or conversion fails, only this label is lost.
            SDL_Surface* rgba = text ? SDL_ConvertSurfaceFormat(text, SDL_PIXELFORMAT_ABGR8888, 0) : nullptr;
            if (rgba) {
                SDL_LockSurface(rgba);
                for (int ty = 0; ty < rgba->h; ++ty) {
                    const auto* row = reinterpret_cast<const Uint32*>(
                        static_cast<const Uint8*>(rgba->pixels) + size_t(ty) * size_t(rgba->pitch));
                    for (int tx = 0; tx < rgba->w; ++tx) {
                        Uint8 r, g, b, a;
                        SDL_GetRGBA(row[tx], rgba->format, &r, &g, &b, &a);
                        sheet.Blend(p.x + tx, p.y + ty - 1, Rgb(r, g, b, float(a) / 255.0f));
                    }
                }
                SDL_UnlockSurface(rgba);
            }
            // SDL_FreeSurface accepts null, so the failed cases need no branch here.
            SDL_FreeSurface(rgba);
            SDL_FreeSurface(text);
        }
    }
    if (font) {
        TTF_CloseFont(font);
    }
    std::string error;
    if (!Save(sheet, out, error)) {
        std::fprintf(stderr, "assetgen: %s: %s\n", out.c_str(), error.c_str());
        return 1;
    }
    // The count is of cells: theme scenes are included, and all tiles of one background count
    // once.
    std::printf("%s: %zu images\n", out.c_str(), sheets.size());
    return 0;
}

// Returns 2, so a bad command line can be told from a failed run, which returns 1.
int Usage() {
    std::fprintf(stderr,
                 "usage: assetgen --manifest FILE --out DIR [--stamp FILE]\n"
                 "       assetgen --manifest FILE --contact-sheet OUT.png [--filter TEXT,...] [--scale N] "
                 "[--font TTF]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string manifest, out, stamp, contact, filter;
    std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    int scale = 3;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Every option takes a value, so arguments are read in pairs and a lone last one is an
        // error. A repeated option keeps its last value.
        if (i + 1 >= argc) {
            return Usage();
        }
        const std::string v = argv[++i];
        if (a == "--manifest") {
            manifest = v;
        } else if (a == "--out") {
            out = v;
        } else if (a == "--stamp") {
            stamp = v;
        } else if (a == "--contact-sheet") {
            contact = v;
        } else if (a == "--filter") {
            filter = v;
        } else if (a == "--scale") {
            // atoi gives 0 for text that is not a number, which the clamp turns into 1.
            scale = std::clamp(std::atoi(v.c_str()), 1, 16);
        } else if (a == "--font") {
            font = v;
        } else {
            return Usage();
        }
    }
    // Equal emptiness means both or neither of --out and --contact-sheet were given; exactly one
    // is required, and it selects the mode below.
    if (manifest.empty() || out.empty() == contact.empty()) {
        return Usage();
    }
    std::string error;
    // Read before SDL starts, so a bad manifest can return without any shutdown.
    const auto entries = ReadManifest(manifest, error);
    if (!entries) {
        std::fprintf(stderr, "assetgen: %s\n", error.c_str());
        return 1;
    }
    // No subsystem: nothing here needs a display or a sound card.
    if (SDL_Init(0) != 0 || TTF_Init() != 0) {
        std::fprintf(stderr, "assetgen: %s\n", SDL_GetError());
        return 1;
    }
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    const int rc = contact.empty() ? Generate(*entries, manifest, out, stamp)
                                   : ContactSheet(*entries, contact, filter, scale, font);
    // Both modes return here instead of exiting, so the libraries are shut down in reverse order
    // of starting, even after a failure.
    IMG_Quit();
    TTF_Quit();
    SDL_Quit();
    return rc;
}
