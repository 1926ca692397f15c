#pragma once
// The interface's images. The interface must keep working when an image is missing (art not yet
// generated, a trimmed resources folder): a missing image gives no drawable, and every control and
// box lays itself out without it.

#include <memory>
#include <string>

#include "Code/Math/Vec2D.h"

class Renderable;
class RectSprite;

// Nothing when the file is not among the resources or no platform is up.
std::unique_ptr<RectSprite> NewInterfaceImage(const std::string& path, const Vec2D& upperLeft);

// Puts a drawable on a layer of the sprite manager; nothing for a missing drawable or before the
// sprite manager is up.
void AddToInterfaceLayer(Renderable* drawable, int layer);
// Shows or hides a drawable that may be missing.
void SetVisibleIfPresent(Renderable* drawable, bool visible);
