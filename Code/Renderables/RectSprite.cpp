/*
 * Builds a still image at its file's natural size, taken from the shared size map or, on the first
 * request for a file, from a probe.
 */
#include "Code/Renderables/RectSprite.h"

#include "Code/Platform/Platform.h"
#include "Code/System/DebugFunctions.h"

std::unique_ptr<RectSprite> RectSprite::New(const std::string& fileName, const Vec2D& upperLeft) {
    auto found = ImageFileSizes_.find(fileName);
    if (found == ImageFileSizes_.end()) {
        const std::optional<plat::ImageSize> natural = Display_().ProbeImage(fileName);
        if (!natural) {
            // A missing file is not cached, so a file that appears later (a generated asset) loads.
            DebugAssert(false, "RectSprite: cannot load image " + fileName);
            return nullptr;
        }
        found = ImageFileSizes_.emplace(fileName, Vec2D(natural->w, natural->h)).first;
    }

    std::unique_ptr<RectSprite> sprite(new RectSprite());
    sprite->_m_v2dSize = found->second;
    sprite->_m_DisplayObject = Display_().NewImage(fileName, sprite->_m_v2dSize.x, sprite->_m_v2dSize.y);
    // The size has to be stored before this call, because placing the image adds half of it to the
    // corner to find the centre.
    sprite->SetPos(upperLeft);
    return sprite;
}
