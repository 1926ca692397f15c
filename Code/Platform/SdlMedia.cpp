/*
 * Answers layout questions about images, masks and text, and renders white text surfaces, all from
 * files under one resources folder. A font name is mapped to a shipped file, which a cache keyed
 * by path and point size then opens once; measuring and rendering share that cache. When a font
 * cannot be opened, measuring falls back to fixed metrics while rendering returns nothing. Image
 * and mask probes load their file anew on each call and keep no pixels.
 */
#include "Code/Platform/SdlMedia.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <utility>

namespace plat {

namespace {

// The game names font families; we ship free look-alikes under Fonts/.
std::string FontFileFor(const std::string& fontName) {
    if (fontName == "OMGWriteLikeTolvane") {
        return "Fonts/ComicNeue-Bold.otf";
    }
    if (fontName == "OldSansBlack") {
        return "Fonts/Lato-Black.ttf";
    }
    // Any other name ends here, so a caller gets a path to try whatever the game asks for.
    return "Fonts/DejaVuSans.ttf";
}

size_t CountCodePoints(const std::string& text) {
    size_t n = 0;
    for (unsigned char c : text) {
        // UTF-8 continuation bytes look like 10xxxxxx and are skipped: "é" is the bytes C3 A9 and
        // counts once.
        if ((c & 0xC0) != 0x80) {
            ++n;
        }
    }
    return n;
}

// Perceived brightness of a pixel as seen over black, so a transparent pixel is dark.
double Luminance(const Uint8* px) {
    return (0.299 * px[0] + 0.587 * px[1] + 0.114 * px[2]) * px[3] / 255.0;
}

}  // namespace

int FontPointSize(double size, double pixelsPerUnit) {
    const int pt = int(std::floor(size * pixelsPerUnit + 0.5));
    // A size of 0.3 at one pixel per unit rounds to 0 and is raised to 1, so a font is never asked
    // for at size zero.
    return pt < 1 ? 1 : pt;
}

struct SdlMedia::Fonts {
    std::map<std::pair<std::string, int>, TTF_Font*> open;  // nullptr remembers a failed open
    std::set<std::string> warned;
    bool ttfReady = false;

    // Fonts must be closed while the font engine still runs, so TTF_Quit comes last, and only if
    // the engine was started.
    ~Fonts() {
        for (auto& [key, font] : open) {
            if (font) {
                TTF_CloseFont(font);
            }
        }
        if (ttfReady) {
            TTF_Quit();
        }
    }

    // The cache keeps ownership of the font it returns; callers must not close it.
    TTF_Font* Get(const std::string& path, int pointSize) {
        const auto key = std::make_pair(path, pointSize);
        auto it = open.find(key);
        if (it != open.end()) {
            return it->second;
        }
        TTF_Font* font = ttfReady ? TTF_OpenFont(path.c_str(), pointSize) : nullptr;
        // The warning is keyed by path alone, so a missing font asked for at several sizes is
        // reported once.
        if (!font && warned.insert(path).second) {
            std::fprintf(stderr, "font %s: %s; using fixed metrics\n", path.c_str(),
                         ttfReady ? TTF_GetError() : "no font engine");
        }
        open.emplace(key, font);
        return font;
    }
};

SdlMedia::SdlMedia(std::string resourcesDir)
    : resourcesDir_(std::move(resourcesDir)), fonts_(std::make_unique<Fonts>()) {
    // Surfaces need no subsystem; SDL_Init(0) only sets up the error and hint machinery.
    SDL_Init(0);
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    // A failure here is not fatal: ttfReady stays false, Get returns null for each font, and text
    // is measured by the fallback factors.
    if (TTF_Init() == 0) {
        fonts_->ttfReady = true;
    } else {
        std::fprintf(stderr, "font engine: %s\n", TTF_GetError());
    }
}

// Defined here because unique_ptr needs the complete Fonts type to delete it.
SdlMedia::~SdlMedia() = default;

std::string SdlMedia::ResourceFile(const std::string& resourceName) const {
    return (std::filesystem::path(resourcesDir_) / resourceName).string();
}

std::optional<ImageSize> SdlMedia::ProbeImage(const std::string& resourceName) {
    SDL_Surface* surface = IMG_Load(ResourceFile(resourceName).c_str());
    if (!surface) {
        return std::nullopt;
    }
    ImageSize size{surface->w, surface->h};
    SDL_FreeSurface(surface);
    return size;
}

double SdlMedia::MeasureText(const std::string& text, const std::string& fontName, double size) {
    // Checked before the font is chosen, since FontPointSize would turn a zero size into 1 and
    // give the text a width.
    if (text.empty() || size <= 0) {
        return 0;
    }
    TTF_Font* font = fonts_->Get(ResourceFile(FontFileFor(fontName)), FontPointSize(size, 1.0));
    int w = 0;
    int h = 0;
    if (!font || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) {
        // Five characters at size 20 give 0.6 * 20 * 5 = 60 units.
        return kFallbackAdvance * size * double(CountCodePoints(text));
    }
    return w;
}

double SdlMedia::LineHeight(const std::string& fontName, double size) {
    if (size <= 0) {
        return 0;
    }
    TTF_Font* font = fonts_->Get(ResourceFile(FontFileFor(fontName)), FontPointSize(size, 1.0));
    if (!font) {
        return kFallbackLineHeight * size;
    }
    return TTF_FontHeight(font);
}

std::optional<MaskInfo> SdlMedia::ProbeMask(const std::string& resourceName) {
    SDL_Surface* loaded = IMG_Load(ResourceFile(resourceName).c_str());
    if (!loaded) {
        return std::nullopt;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        return std::nullopt;
    }
    // The bounds start inverted, so the first bright pixel sets all four, and right stays below
    // left if there is none.
    int left = rgba->w, top = rgba->h, right = -1, bottom = -1;
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        // Rows are stepped by pitch, which may be larger than four bytes times the width.
        const Uint8* row = static_cast<const Uint8*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch);
        for (int x = 0; x < rgba->w; ++x) {
            if (Luminance(row + 4 * x) > 127.0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    SDL_UnlockSurface(rgba);

    MaskInfo info;
    info.file = resourceName;
    info.w = rgba->w;
    info.h = rgba->h;
    // An all-dark mask keeps an empty window: it hides everything, as such a mask would.
    if (right >= left && bottom >= top) {
        info.clipW = right - left + 1;
        info.clipH = bottom - top + 1;
        // Offset of the window's centre from the image's centre; the 1 counts the last pixel's
        // full width. In a mask 100 wide with bright columns 20 to 59, clipW is 40 and clipDX is
        // 40 - 50 = -10.
        info.clipDX = (left + right + 1) / 2.0 - rgba->w / 2.0;
        info.clipDY = (top + bottom + 1) / 2.0 - rgba->h / 2.0;
    }
    SDL_FreeSurface(rgba);
    return info;
}

SDL_Surface* SdlMedia::RenderText(const std::string& text, const std::string& fontName, int pointSize) {
    if (text.empty()) {
        return nullptr;
    }
    TTF_Font* font = fonts_->Get(ResourceFile(FontFileFor(fontName)), pointSize);
    if (!font) {
        return nullptr;
    }
    // The point size is the caller's, so drawn text can use a different font size from the one
    // MeasureText used. Null also comes back when rendering fails.
    return TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
}

void SdlMedia::WarnMissingImage(const std::string& resourceName) {
    if (missingImages_.insert(resourceName).second) {
        std::fprintf(stderr, "image %s cannot be loaded; it is not drawn\n",
                     ResourceFile(resourceName).c_str());
    }
}

}  // namespace plat
