#pragma once
// A link from one level object to another. IDs are handed out again after a free, so a bare ID could
// come to name a newer object; the generation tells the two apart, and a handle to a freed object
// reads as no object.

#include <cstdint>

class LevelObject;

struct LevelObjectHandle {
    int id = 0;  // 0: no object
    uint32_t generation = 0;

    // The object, or nullptr once it was freed.
    LevelObject* Get() const;
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const LevelObjectHandle&) const = default;
};
