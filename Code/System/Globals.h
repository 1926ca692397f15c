#pragma once
// Process-wide values that the start-up computes once and every subsystem reads.

#include "Code/Math/Rect.h"
#include "Code/Math/Vec2D.h"

// The capped frame time of the current frame in real seconds; 0 before the first frame.
inline double g_dFrameTime = 0;

struct ScreenMetrics {
    static inline const Vec2D BaseContentResolution{320, 480};
    static inline const Vec2D FullContentResolution{380, 570};
    static inline const Vec2D _m_v2dHalfBaseToFullContentDifference =
        (FullContentResolution - BaseContentResolution) / 2.0;
    // The whole device screen in content units, and where it lies; set at start-up.
    static inline Vec2D DeviceLogicalResolution{320, 480};
    static inline Vec2D DeviceActualResolution{320, 480};
    static inline Rect DeviceLogicalRect = Rect::New(0, 480, 0, 320);
};
