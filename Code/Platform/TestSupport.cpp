/*
 * Writes and reads PNG files through SDL surfaces and builds SDL events, so tests can work with
 * pixels and input as plain values. Writing and reading use the same RGBA byte order, so pixels
 * compare component by component. The input helpers only queue an event; it takes effect when
 * something polls the SDL queue, as WindowBackend::PollInput does.
 */
#include "Code/Platform/TestSupport.h"

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>

namespace plat {

bool WriteTestPng(const std::string& path, int w, int h,
                  const std::function<TestPixel(int x, int y)>& colourAt) {
    // With no flags this starts no subsystem, and calling it again does no harm.
    SDL_Init(0);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        return false;
    }
    SDL_LockSurface(surface);
    for (int y = 0; y < h; ++y) {
        Uint8* row = static_cast<Uint8*>(surface->pixels) + size_t(y) * size_t(surface->pitch);
        for (int x = 0; x < w; ++x) {
            // colourAt runs once per pixel, left to right and top to bottom, while the surface is
            // locked.
            const TestPixel c = colourAt(x, y);
            row[4 * x + 0] = c.r;
            row[4 * x + 1] = c.g;
            row[4 * x + 2] = c.b;
            row[4 * x + 3] = c.a;
        }
    }
    SDL_UnlockSurface(surface);
    std::error_code ec;
    const auto folder = std::filesystem::path(path).parent_path();
    // A bare file name has no parent folder to create. With the error code overload a failed
    // creation does not throw; the save below then fails and the result is false.
    if (!folder.empty()) {
        std::filesystem::create_directories(folder, ec);
    }
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return ok;
}

bool WriteTestPng(const std::string& path, int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    // Capturing by reference is enough, because the other overload calls the function only before
    // it returns.
    return WriteTestPng(path, w, h, [&](int, int) { return TestPixel{r, g, b, a}; });
}

std::optional<TestImage> ReadTestPng(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        return std::nullopt;
    }
    // Whatever format the file had, pixels become four bytes each, and an image without alpha
    // reads as opaque.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        return std::nullopt;
    }
    TestImage image;
    image.w = rgba->w;
    image.h = rgba->h;
    image.pixels.reserve(size_t(rgba->w) * size_t(rgba->h));
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        const Uint8* row = static_cast<const Uint8*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch);
        for (int x = 0; x < rgba->w; ++x) {
            // Appended row by row, the order At relies on: in an image 10 wide, pixel (2, 1) is at
            // index 12.
            image.pixels.push_back({row[4 * x], row[4 * x + 1], row[4 * x + 2], row[4 * x + 3]});
        }
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

bool PushTestInput(TestInput kind, double x, double y, int64_t fingerId) {
    SDL_Event ev{};
    switch (kind) {
        case TestInput::MOUSE_DOWN:
        case TestInput::MOUSE_UP:
            ev.type = kind == TestInput::MOUSE_DOWN ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            ev.button.button = SDL_BUTTON_LEFT;
            ev.button.state = kind == TestInput::MOUSE_DOWN ? SDL_PRESSED : SDL_RELEASED;
            // Mouse positions lose their fraction, so 10.9 becomes 10.
            ev.button.x = int(x);
            ev.button.y = int(y);
            break;
        case TestInput::MOUSE_MOVE:
            ev.type = SDL_MOUSEMOTION;
            ev.motion.x = int(x);
            ev.motion.y = int(y);
            break;
        case TestInput::FINGER_DOWN:
        case TestInput::FINGER_MOVE:
        case TestInput::FINGER_UP:
            ev.type = kind == TestInput::FINGER_DOWN   ? SDL_FINGERDOWN
                      : kind == TestInput::FINGER_MOVE ? SDL_FINGERMOTION
                                                       : SDL_FINGERUP;
            // Must differ from SDL_MOUSE_TOUCHID, since WindowBackend ignores fingers that carry
            // that id.
            ev.tfinger.touchId = 7;
            ev.tfinger.fingerId = fingerId;
            // Stays a fraction of the window: 0.5 in a window 480 wide is taken as pixel 240.
            ev.tfinger.x = float(x);
            ev.tfinger.y = float(y);
            break;
        case TestInput::FOCUS_LOST:
            ev.type = SDL_WINDOWEVENT;
            ev.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
            break;
        case TestInput::EXPOSED:
            ev.type = SDL_WINDOWEVENT;
            ev.window.event = SDL_WINDOWEVENT_EXPOSED;
            break;
        case TestInput::SIZE_CHANGED:
            ev.type = SDL_WINDOWEVENT;
            ev.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
            // WindowBackend does not read these values; on this event it asks the window for its
            // size and redraws.
            ev.window.data1 = int(x);
            ev.window.data2 = int(y);
            break;
        case TestInput::QUIT:
            ev.type = SDL_QUIT;
            break;
    }
    // SDL_PushEvent returns 0 when a filter drops the event and a negative number on failure; both
    // give false.
    return SDL_PushEvent(&ev) == 1;
}

bool PushTestKey(const std::string& keyName, bool down, bool repeat) {
    SDL_Event ev{};
    ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    // WindowBackend drops key events marked as repeats, so a repeated press should produce no
    // input there.
    ev.key.repeat = repeat ? 1 : 0;
    // An unknown name gives SDLK_UNKNOWN and the event is still pushed, so a true result does not
    // prove that the name was valid.
    ev.key.keysym.sym = SDL_GetKeyFromName(keyName.c_str());
    ev.key.keysym.scancode = SDL_GetScancodeFromKey(ev.key.keysym.sym);
    return SDL_PushEvent(&ev) == 1;
}

}  // namespace plat
