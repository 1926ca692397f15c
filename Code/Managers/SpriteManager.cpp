/*
 * Keeps drawables in one display group per layer and slides whole groups as the stage moves. A
 * drawable's layer is recorded twice, in the map here and in its own _m_nLayer, and adding,
 * removing and teardown must keep the two in step. ApplyStageMovementY adds a correction for each
 * stage step, so a group's offset builds up until SetCurrentParallaxOffset replaces it. A caller's
 * layer number is range-checked before it indexes the fixed arrays.
 */
#include "Code/Managers/SpriteManager.h"

#include <cmath>
#include <string>

#include "Code/LevelObjects/Portal.h"
#include "Code/Platform/Platform.h"
#include "Code/Renderables/AnimatedSprite.h"
#include "Code/Renderables/DraggabilityLine.h"
#include "Code/Renderables/RectSprite.h"
#include "Code/Renderables/Renderable.h"
#include "Code/System/BuildFlags.h"
#include "Code/System/DebugFunctions.h"

namespace {

plat::DisplayList& Display() {
    return plat::Platform::Get().Display();
}

}  // namespace

SpriteManager::SpriteManager() : m_pDisplay(&Display()) {
    RectSprite::ResetImageFileSizes();
    AnimatedSprite::ResetClassState();
    // The glow's spark pool and template belong to one run on one platform.
    DraggabilityLine::ResetClassState();
    Portal::ResetClassState();
    plat::Platform::Get().SetSheetEndListener(&AnimatedSprite::OnSequenceEnd_);

    // Made in layer order: each new group lies in front of the one before.
    plat::DisplayList& display = Display();
    for (int layer = BACKGROUND_1; layer <= NUM_LAYERS; ++layer) {
        _m_vDisplayGroups[layer] = display.NewGroup();
        display.InsertFront(display.Stage(), _m_vDisplayGroups[layer]);
        // The array starts out all false, which would pin the layers in place until someone
        // enabled them.
        _m_vScrollingEnabled[layer] = true;
    }
}

SpriteManager::~SpriteManager() {
    // Drawables outlive the manager; they must not believe they still lie in its layers.
    for (auto& [renderable, layer] : _m_mRenderablesToLayers) {
        renderable->_m_nLayer = NO_LAYER;
    }
    // Node ids mean something only in the display that made them, so the groups are removed only
    // if the platform still exists and its display has the address seen at construction.
    // HasInstance must be asked first.
    if (plat::Platform::HasInstance() && &Display() == m_pDisplay) {
        for (int layer = BACKGROUND_1; layer <= NUM_LAYERS; ++layer) {
            Display().Remove(_m_vDisplayGroups[layer]);
        }
    }
}

void SpriteManager::AddRenderableToLayer(Renderable* renderable, int layer) {
    if (renderable == nullptr) {
        if (DEBUG) {
            DebugFunctions::TraceBack();
        }
        return;
    }
    if (!IsLayer_(layer)) {
        DebugAssert(false, "AddRenderableToLayer: no layer " + std::to_string(layer));
        return;
    }
    // Inserting at the front takes each object out of whatever group held it.
    plat::DisplayList& display = Display();
    const plat::NodeId group = _m_vDisplayGroups[layer];
    display.InsertFront(group, renderable->_m_DisplayObject);
    // The extra objects go in after the main one, so they lie in front of it, the last in the list
    // foremost.
    for (const plat::NodeId id : renderable->_m_vAdditionalDisplayObjects) {
        display.InsertFront(group, id);
    }
    _m_mRenderablesToLayers[renderable] = layer;
    renderable->_m_nLayer = layer;
}

void SpriteManager::RemoveRenderable(Renderable* renderable) {
    const auto found = _m_mRenderablesToLayers.find(renderable);
    if (found == _m_mRenderablesToLayers.end()) {
        DebugAssert(false, "RemoveRenderable: the drawable lies in no layer");
        return;
    }
    // The records are cleared before the display objects go, so the drawable already counts as
    // layerless while they are destroyed.
    _m_mRenderablesToLayers.erase(found);
    renderable->_m_nLayer = NO_LAYER;
    renderable->DestroyDisplayObjects_();
}

void SpriteManager::RemoveAll() {
    // Swapped out first: nothing that the releases touch may see a half-emptied map.
    std::unordered_map<Renderable*, int> all;
    all.swap(_m_mRenderablesToLayers);
    for (auto& [renderable, layer] : all) {
        renderable->_m_nLayer = NO_LAYER;
        renderable->DestroyDisplayObjects_();
    }
}

// Erasing an unknown key does nothing, so a drawable in no layer may be passed too.
void SpriteManager::Forget_(Renderable* renderable) {
    _m_mRenderablesToLayers.erase(renderable);
}

std::optional<int> SpriteManager::GetRenderableLayer(const Renderable* renderable) const {
    const auto found = _m_mRenderablesToLayers.find(const_cast<Renderable*>(renderable));
    if (found == _m_mRenderablesToLayers.end()) {
        return std::nullopt;
    }
    return found->second;
}

int SpriteManager::GetNumRenderablesInLayer(int layer) const {
    return IsLayer_(layer) ? Display().NumChildren(_m_vDisplayGroups[layer]) : 0;
}

double SpriteManager::GetLayerParallaxRatio(int layer) const {
    const auto found = _m_vParallaxRatios.find(layer);
    return found != _m_vParallaxRatios.end() ? found->second : 1.0;
}

void SpriteManager::SetLayerParallaxRatio(int layer, double ratio) {
    // A ratio of 0 would divide the next stage move by zero and throw the layer to infinity.
    if (!IsLayer_(layer) || !std::isfinite(ratio) || std::fabs(ratio) <= kParallaxRatioTolerance) {
        DebugAssert(false, "SetLayerParallaxRatio: bad layer or ratio");
        return;
    }
    // A ratio near 1 drops the entry, so ApplyStageMovementY skips the layer instead of adding
    // rounding noise. An offset already gained stays.
    if (std::fabs(ratio - 1.0) <= kParallaxRatioTolerance) {
        _m_vParallaxRatios.erase(layer);
    } else {
        _m_vParallaxRatios[layer] = ratio;
    }
}

void SpriteManager::SetLayerScrollingEnabled(int layer, bool enabled) {
    if (IsLayer_(layer)) {
        _m_vScrollingEnabled[layer] = enabled;
    }
}

void SpriteManager::ApplyStageMovementY(double d) {
    plat::DisplayList& display = Display();
    for (int layer = BACKGROUND_1; layer <= NUM_LAYERS; ++layer) {
        const plat::NodeId group = _m_vDisplayGroups[layer];
        if (!_m_vScrollingEnabled[layer]) {
            // Cancels the stage's move, so the layer stands still; its parallax ratio is ignored
            // here.
            display.SetY(group, display.GetY(group) - d);
            continue;
        }
        const auto ratio = _m_vParallaxRatios.find(layer);
        if (ratio != _m_vParallaxRatios.end()) {
            // The stage already carries the group by d, so this leaves a net move of d / ratio.
            // With d 10 and ratio 2 the group shifts by 5 - 10 = -5 and appears to move 5. A layer
            // without an entry needs no shift.
            display.SetY(group, display.GetY(group) + d / ratio->second - d);
        }
    }
}

double SpriteManager::GetCurrentParallaxOffset(int layer) const {
    return IsLayer_(layer) ? Display().GetY(_m_vDisplayGroups[layer]) : 0.0;
}

void SpriteManager::SetCurrentParallaxOffset(int layer, double y) {
    if (IsLayer_(layer)) {
        Display().SetY(_m_vDisplayGroups[layer], y);
    }
}
