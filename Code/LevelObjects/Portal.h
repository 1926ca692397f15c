#pragma once
// A portal: a character passing through one is sent to its partner of the same room.

#include <optional>

#include "Code/LevelObjects/LevelObject.h"

class Portal : public LevelObject {
public:
    enum PortalFlavor : int { FIRST = 1, SECOND = 2 };
    static constexpr Vec2D kSize{32, 64};

    Portal(const Vec2D& pos, Draggability draggability, bool loadVisuals, PortalFlavor flavor);

    static std::optional<int> LoadObject_(ObjectRecordReader& reader, const Vec2D& pos, bool loadVisuals);
    static void SkipObject_(ObjectRecordReader& reader);

    PortalFlavor _m_nFlavor;
    // Below the screen: out of the room's pairing, linked to nothing and nobody's link.
    bool _m_bScrolledOff = false;
    // The portal a character passing through this one arrives at; the room pairs them.
    LevelObjectHandle _pConnectingPortal;
};
