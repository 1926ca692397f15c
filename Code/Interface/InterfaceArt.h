#pragma once
// The interface's images. The interface must keep working when an image is missing (art not yet
// generated, a trimmed resources folder): a missing image gives no drawable, and every control and
// box lays itself out without it.

#include <memory>
#include <string>

#include "Code/Math/Vec2D.h"

class RectSprite;

// Nothing when the file is not among the resources or no platform is up.
std::unique_ptr<RectSprite> NewInterfaceImage(const std::string& path, const Vec2D& upperLeft);
