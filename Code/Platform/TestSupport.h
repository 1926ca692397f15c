#pragma once
// Helpers for tests, which cannot reach SDL themselves: small generated PNGs, reading pixels back,
// and input pushed into SDL's queue as a window would receive it.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace plat {

struct TestPixel {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const TestPixel&) const = default;
};

struct TestImage {
    int w = 0, h = 0;
    std::vector<TestPixel> pixels;  // row by row
    TestPixel At(int x, int y) const { return pixels[size_t(y) * size_t(w) + size_t(x)]; }
};

// Writes a w by h PNG, creating its folder. False when it cannot be written.
bool WriteTestPng(const std::string& path, int w, int h,
                  const std::function<TestPixel(int x, int y)>& colourAt);
bool WriteTestPng(const std::string& path, int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);
std::optional<TestImage> ReadTestPng(const std::string& path);

// Input for a window backend: the mouse in window pixels, fingers in 0..1 of the window as SDL gives them.
enum class TestInput {
    MOUSE_DOWN,
    MOUSE_MOVE,
    MOUSE_UP,
    FINGER_DOWN,
    FINGER_MOVE,
    FINGER_UP,
    FOCUS_LOST,
    EXPOSED,       // the window must be drawn again
    SIZE_CHANGED,  // x by y window pixels, as reported; the window keeps its real size
    QUIT
};
bool PushTestInput(TestInput kind, double x = 0, double y = 0, int64_t fingerId = 1);
// keyName as SDL names keys ("Escape", "F1", "Up", "A"...).
bool PushTestKey(const std::string& keyName, bool down, bool repeat = false);

}  // namespace plat
