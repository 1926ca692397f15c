/*
 * Creates, layers and shows interface images while allowing for absent ones: creation answers
 * null, and the other helpers skip null.
 */
#include "Code/Interface/InterfaceArt.h"

#include "Code/Managers/SpriteManager.h"
#include "Code/Platform/Platform.h"
#include "Code/Renderables/RectSprite.h"

std::unique_ptr<RectSprite> NewInterfaceImage(const std::string& path, const Vec2D& upperLeft) {
    // Asked first, so that a missing file never reaches the loader's debug assertion.
    if (!plat::Platform::HasInstance() || !plat::Platform::Get().ResourcePath(path)) {
        return nullptr;
    }
    return RectSprite::New(path, upperLeft);
}

// A call before the sprite manager exists is dropped, not queued, so the drawable has to be added
// again later.
void AddToInterfaceLayer(Renderable* drawable, int layer) {
    if (drawable && SpriteManager::Instance) {
        SpriteManager::Instance->AddRenderableToLayer(drawable, layer);
    }
}

void SetVisibleIfPresent(Renderable* drawable, bool visible) {
    if (drawable) {
        drawable->SetVisible(visible);
    }
}
