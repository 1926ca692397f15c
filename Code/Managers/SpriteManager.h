#pragma once
// The sixteen display layers, drawn in number order, and which drawable lies in which. When the
// camera moves the stage, whole layers are shifted against it: the world scrolls, the backgrounds
// scroll slower (parallax) and the interface stays put. Nothing per drawable moves.

#include <array>
#include <map>
#include <optional>
#include <unordered_map>

#include "Code/Platform/DisplayList.h"
#include "Code/System/Singleton.h"

class Renderable;

class SpriteManager : public Singleton<SpriteManager> {
public:
    enum RenderLayer : int {
        NO_LAYER = 0,  // never a target
        BACKGROUND_1 = 1,
        BACKGROUND_2 = 2,
        BACKGROUND_3 = 3,
        LEVEL_OBJECTS = 4,
        SPRINGS = 5,
        SWITCH_BLOCKS = 6,
        LEVEL_OBJECT_DRAGGABILITY_BEAM = 7,
        LEVEL_OBJECT_DRAGGABILITY_PARTICLES = 8,
        OVERLAPPABLE_LEVEL_OBJECTS = 9,
        HINTS = 10,
        CHARACTERS = 11,
        INTERFACE_1 = 12,
        INTERFACE_2 = 13,
        INTERFACE_3 = 14,
        INTERFACE_4 = 15,
        SIDEBARS = 16,
    };
    static constexpr int NUM_LAYERS = 16;
    // A ratio this close to 1 is no parallax at all.
    static constexpr double kParallaxRatioTolerance = 0.000001;

    // Also starts the drawables' per-platform caches afresh and takes the platform's animation ends.
    SpriteManager();
    ~SpriteManager();
    SpriteManager(const SpriteManager&) = delete;
    SpriteManager& operator=(const SpriteManager&) = delete;

    // Moves the drawable to the front of the layer, out of any layer it was in, display objects intact.
    void AddRenderableToLayer(Renderable* renderable, int layer);
    // Removes and destroys the display objects of a drawable that lies in a layer.
    void RemoveRenderable(Renderable* renderable);
    // The application is exiting: every layered drawable's display objects go.
    void RemoveAll();
    std::optional<int> GetRenderableLayer(const Renderable* renderable) const;
    // Display objects, not drawables: a text of three lines counts three.
    int GetNumRenderablesInLayer(int layer) const;

    double GetLayerParallaxRatio(int layer) const;
    void SetLayerParallaxRatio(int layer, double ratio);
    void SetLayerScrollingEnabled(int layer, bool enabled);
    // d is the stage's new y minus its old y.
    void ApplyStageMovementY(double d);
    // The layer group's vertical offset within the stage.
    double GetCurrentParallaxOffset(int layer) const;
    void SetCurrentParallaxOffset(int layer, double y);

private:
    friend class Renderable;

    static bool IsLayer_(int layer) { return layer >= BACKGROUND_1 && layer <= NUM_LAYERS; }
    // The drawable is going away on its own; only the record goes.
    void Forget_(Renderable* renderable);

    const plat::DisplayList* m_pDisplay;
    std::array<plat::NodeId, NUM_LAYERS + 1> _m_vDisplayGroups{};  // by layer; 0 unused
    std::array<bool, NUM_LAYERS + 1> _m_vScrollingEnabled{};
    std::map<int, double> _m_vParallaxRatios;  // a layer without an entry has ratio 1
    std::unordered_map<Renderable*, int> _m_mRenderablesToLayers;
};
