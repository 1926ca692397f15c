#pragma once
// A block that switches of its colour turn solid or passable.

#include <optional>

#include "Code/LevelObjects/Switch.h"
#include "Code/LevelObjects/SolidObjects/SolidObject.h"

class SwitchBlock : public SolidObject {
public:
    SwitchBlock(const Vec2D& pos, Draggability draggability, bool loadVisuals, bool initiallySolid,
                Switch::SwitchFlavor flavor);

    // Solid blocks block and are blocked; passable ones let everything through.
    void SetCurrentlySolid(bool solid);
    // Whether a solid switch block's visual rectangle meets the rectangle (touching counts).
    static bool IsRectInsideSolidSwitchBlock(const Rect& rect);

    static std::optional<int> LoadObject_(ObjectRecordReader& reader, const Vec2D& pos, bool loadVisuals);
    static void SkipObject_(ObjectRecordReader& reader);

    Switch::SwitchFlavor _m_nFlavor;
    bool _m_bCurrentlySolid = false;
    // Turned solid over an object: neither blocks nor is blocked until clear of it.
    bool _m_bOverlappingObjectsWhileSolid = false;
};
