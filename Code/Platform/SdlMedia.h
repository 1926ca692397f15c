#pragma once
// Image sizes, text widths and mask windows read with SDL_image and SDL_ttf. Text is measured at one
// pixel per content unit whatever the output, so a window and a headless run lay the game out alike.

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "Code/Platform/DisplayList.h"

struct SDL_Surface;

namespace plat {

class SdlMedia final : public MediaInfo {
public:
    explicit SdlMedia(std::string resourcesDir);
    ~SdlMedia() override;
    SdlMedia(const SdlMedia&) = delete;
    SdlMedia& operator=(const SdlMedia&) = delete;

    std::optional<ImageSize> ProbeImage(const std::string& resourceName) override;
    double MeasureText(const std::string& text, const std::string& fontName, double size) override;
    double LineHeight(const std::string& fontName, double size) override;
    std::optional<MaskInfo> ProbeMask(const std::string& resourceName) override;

    // Where a resource would be; the file may not exist.
    std::string ResourceFile(const std::string& resourceName) const;
    // One line in white at a point size, for the renderer to tint. Nothing when the text is empty or
    // the font is missing. The caller owns the surface.
    SDL_Surface* RenderText(const std::string& text, const std::string& fontName, int pointSize);
    // Says once per file, for all renderers of this run, that an image cannot be drawn.
    void WarnMissingImage(const std::string& resourceName);

    // What a font name stands for when its file is missing: a fixed advance per character.
    static constexpr double kFallbackAdvance = 0.6;     // of the size, per character
    static constexpr double kFallbackLineHeight = 1.2;  // of the size

private:
    struct Fonts;

    std::string resourcesDir_;
    std::unique_ptr<Fonts> fonts_;
    std::set<std::string> missingImages_;
};

// Point size for a size in content units drawn at a number of pixels per unit; halves round up.
int FontPointSize(double size, double pixelsPerUnit);

}  // namespace plat
