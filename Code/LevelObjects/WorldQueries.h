#pragma once
// Small helpers that the movement code of characters, solids, platforms and ladders shares: rectangle
// edges by name, the swept area of a move, and the registry's rect query in its common forms.

#include <algorithm>
#include <vector>

#include "Code/Managers/LevelObjectManager.h"
#include "Code/Math/Rect.h"

namespace world {

inline double Top(const Rect& r) {
    return r.v2dUpperLeft.y;
}
inline double Bottom(const Rect& r) {
    return r.v2dLowerRight.y;
}
inline double Left(const Rect& r) {
    return r.v2dUpperLeft.x;
}
inline double Right(const Rect& r) {
    return r.v2dLowerRight.x;
}

// The area a rectangle covers on its way through a move.
inline Rect SweptRect(const Rect& rect, const Vec2D& movement) {
    return rect.GetBoundingRectWithOtherRect(rect.GetOffsetRect(movement));
}

inline std::vector<LevelObject*> ObjectsInRect(const Rect& rect,
                                               int rectType = LevelObjectManager::VISUAL_BOUNDING_RECT,
                                               bool charactersOnly = false) {
    LevelObjectManager::QueryOptions options;
    options.nBoundingRectType = rectType;
    options.bCharactersOnly = charactersOnly;
    return LevelObjectManager::Instance->GetLevelObjectsInRect(rect, options);
}

inline bool ContainsID(const std::vector<int>& ids, int id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace world
