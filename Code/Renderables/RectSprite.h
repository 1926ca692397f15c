#pragma once
// A still image shown at its file's natural size (scale it to show it larger).

#include <map>
#include <memory>
#include <string>

#include "Code/Renderables/Renderable.h"

class RectSprite : public Renderable {
public:
    // Nothing when the file cannot be loaded.
    static std::unique_ptr<RectSprite> New(const std::string& fileName, const Vec2D& upperLeft);

    // The cache belongs to one platform's resources; a new game on a new platform starts it empty.
    static void ResetImageFileSizes() { ImageFileSizes_.clear(); }

private:
    RectSprite() = default;

    // Measuring an image means loading it, so each file is measured once and the size shared.
    static inline std::map<std::string, Vec2D> ImageFileSizes_;
};
