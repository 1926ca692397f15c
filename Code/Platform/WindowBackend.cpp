// The desktop window: SDL video, a letterboxed 320 by 480 screen, and the mouse or one finger as the
// game's single touch.

#include <SDL.h>

#include <string>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <limits>
#include <memory>
#include <thread>

#include "Code/Platform/FramePacing.h"
#include "Code/Platform/Platform.h"
#include "Code/Platform/Renderer.h"
#include "Code/Platform/SdlMedia.h"

namespace plat {

namespace {

constexpr int kStartWidth = 480, kStartHeight = 720;  // window pixels
constexpr const char* kTitle = "Dream Climb";

std::string KeyName(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return "back";
        case SDLK_F1:
        case SDLK_MENU:
        case SDLK_APPLICATION:
            return "menu";
        case SDLK_AC_SEARCH:
            return "search";
        case SDLK_UP:
            return "up";
        case SDLK_DOWN:
            return "down";
        case SDLK_LEFT:
            return "left";
        case SDLK_RIGHT:
            return "right";
        default:
            break;
    }
    std::string name = SDL_GetKeyName(key);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return name;
}

class WindowBackend final : public Backend {
public:
    WindowBackend(const PlatformConfig& config, SDL_Window* window, SDL_Renderer* renderer)
        : window_(window),
          renderer_(renderer),
          media_(config.resourcesDir),
          drawer_(std::make_unique<Renderer>(renderer, media_)),
          startCounter_(SDL_GetPerformanceCounter()),
          countsPerMs_(double(SDL_GetPerformanceFrequency()) / 1000.0) {
        UpdateRefreshInterval_();
        SDL_GetRendererOutputSize(renderer_, &screenW_, &screenH_);
        UpdateInputMapping_();
    }

    ~WindowBackend() override {
        ReportFrameStats_();
        drawer_.reset();  // its textures belong to the renderer
        SDL_DestroyRenderer(renderer_);
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }

    bool IsHeadless() const override { return false; }
    int ScreenWidth() const override { return screenW_; }
    int ScreenHeight() const override { return screenH_; }
    double NowMs() override { return double(SDL_GetPerformanceCounter() - startCounter_) / countsPerMs_; }

    // The frame before this one may have returned from its present at once (a renderer whose vsync
    // does not wait, or nothing new to present): the rest of the display's interval is slept out here,
    // so the game still sees one frame per refresh and its clock steps by the real time between them.
    void BeginFrame() override {
        const double now = NowMs();
        const double wait = FrameWaitMs(now - frameStartMs_, refreshIntervalMs_);
        if (wait > 0) {
            std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(wait));
            // Counted from when the frame was due, so that oversleeping is taken off the next wait
            // rather than slowing every frame down a little.
            frameStartMs_ = now + wait;
        } else {
            frameStartMs_ = now;
        }
        if (frames_++ == 0) {
            firstFrameMs_ = frameStartMs_;
        }
    }

    void PollInput(std::vector<InputEvent>& out) override {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            Translate_(ev, out);
        }
    }

    // An unchanged list draws what the window already shows, unless the window lost its picture.
    void Present(DisplayList& display) override {
        if (!redraw_ && display.ChangeCount() == shownChangeCount_) {
            return;
        }
        redraw_ = false;
        shownChangeCount_ = display.ChangeCount();
        int w = 0;
        int h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        drawer_->Draw(display, LetterboxMapping(w, h));
        SDL_RenderPresent(renderer_);
        ++framesShown_;
    }

    bool SaveScreenshot(DisplayList& display, const std::string& pngPath) override {
        int w = 0;
        int h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        return SaveDisplayPng(display, media_, w, h, pngPath);
    }

    MediaInfo& Media() override { return media_; }
    long FramesShown() const override { return framesShown_; }

private:
    // With DREAMCLIMB_FRAME_STATS set, the run ends with a line of frame counts for benchmark scripts.
    void ReportFrameStats_() {
        if (!SDL_getenv("DREAMCLIMB_FRAME_STATS")) {
            return;
        }
        SDL_RendererInfo info;
        const char* name = SDL_GetRendererInfo(renderer_, &info) == 0 ? info.name : "?";
        std::fprintf(stderr, "frame stats: frames %ld shown %ld seconds %.3f renderer %s refresh %.2f ms\n",
                     frames_, framesShown_, frames_ > 0 ? (frameStartMs_ - firstFrameMs_) / 1000.0 : 0.0,
                     name, refreshIntervalMs_);
    }

    void UpdateRefreshInterval_() {
        SDL_DisplayMode mode;
        const int display = SDL_GetWindowDisplayIndex(window_);
        const bool known = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0;
        refreshIntervalMs_ = RefreshIntervalMs(known ? mode.refresh_rate : 0);
    }

    // One pointer at a time: whichever of the mouse and a finger went down first owns the touch.
    enum class Pointer { NONE, MOUSE, FINGER };

    void UpdateInputMapping_() {
        int w = 0;
        int h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        windowW_ = w;
        windowH_ = h;
        inputMapping_ = LetterboxMapping(w, h);
    }

    void Touch_(std::vector<InputEvent>& out, TouchPhase phase, double px, double py) {
        InputEvent ev;
        ev.kind = InputEvent::TOUCH;
        ev.touch = {inputMapping_.ToContentX(px), inputMapping_.ToContentY(py), phase};
        lastX_ = ev.touch.x;
        lastY_ = ev.touch.y;
        out.push_back(ev);
    }

    void Translate_(const SDL_Event& ev, std::vector<InputEvent>& out) {
        switch (ev.type) {
            case SDL_MOUSEBUTTONDOWN:
                if (ev.button.button == SDL_BUTTON_LEFT && ev.button.which != SDL_TOUCH_MOUSEID &&
                    pointer_ == Pointer::NONE) {
                    pointer_ = Pointer::MOUSE;
                    Touch_(out, TouchPhase::BEGAN, ev.button.x, ev.button.y);
                }
                break;
            case SDL_MOUSEMOTION:
                if (pointer_ == Pointer::MOUSE && ev.motion.which != SDL_TOUCH_MOUSEID) {
                    Touch_(out, TouchPhase::MOVED, ev.motion.x, ev.motion.y);
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (ev.button.button == SDL_BUTTON_LEFT && pointer_ == Pointer::MOUSE &&
                    ev.button.which != SDL_TOUCH_MOUSEID) {
                    pointer_ = Pointer::NONE;
                    Touch_(out, TouchPhase::ENDED, ev.button.x, ev.button.y);
                }
                break;
            case SDL_FINGERDOWN:
                if (ev.tfinger.touchId != SDL_MOUSE_TOUCHID && pointer_ == Pointer::NONE) {
                    pointer_ = Pointer::FINGER;
                    finger_ = ev.tfinger.fingerId;
                    Touch_(out, TouchPhase::BEGAN, ev.tfinger.x * windowW_, ev.tfinger.y * windowH_);
                }
                break;
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                if (ev.tfinger.touchId != SDL_MOUSE_TOUCHID && pointer_ == Pointer::FINGER &&
                    ev.tfinger.fingerId == finger_) {
                    const bool up = ev.type == SDL_FINGERUP;
                    if (up) {
                        pointer_ = Pointer::NONE;
                    }
                    Touch_(out, up ? TouchPhase::ENDED : TouchPhase::MOVED, ev.tfinger.x * windowW_,
                           ev.tfinger.y * windowH_);
                }
                break;
            case SDL_WINDOWEVENT:
                if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    UpdateInputMapping_();
                    redraw_ = true;
                } else if (ev.window.event == SDL_WINDOWEVENT_EXPOSED) {
                    redraw_ = true;
                } else if (ev.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) {
                    UpdateRefreshInterval_();
                    redraw_ = true;
                } else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST && pointer_ != Pointer::NONE) {
                    // The release will go to another window; the game must not wait for it.
                    pointer_ = Pointer::NONE;
                    InputEvent cancel;
                    cancel.kind = InputEvent::TOUCH;
                    cancel.touch = {lastX_, lastY_, TouchPhase::CANCELLED};
                    out.push_back(cancel);
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // The game acts on every key event, so a held key must not repeat.
                if (!ev.key.repeat) {
                    InputEvent key;
                    key.kind = InputEvent::KEY;
                    key.key = {KeyName(ev.key.keysym.sym),
                               ev.type == SDL_KEYDOWN ? KeyPhase::DOWN : KeyPhase::UP};
                    if (!key.key.keyName.empty()) {
                        out.push_back(key);
                    }
                }
                break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                redraw_ = true;
                break;
            case SDL_QUIT: {
                InputEvent quit;
                quit.kind = InputEvent::SYSTEM;
                quit.system = {SystemEventType::APPLICATION_EXIT};
                out.push_back(quit);
                break;
            }
            default:
                break;
        }
    }

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    SdlMedia media_;
    std::unique_ptr<Renderer> drawer_;
    Uint64 startCounter_;
    double countsPerMs_;
    double refreshIntervalMs_ = 0;
    // The first frame waits for nothing.
    double frameStartMs_ = -std::numeric_limits<double>::infinity();
    double firstFrameMs_ = 0;
    uint64_t shownChangeCount_ = 0;
    bool redraw_ = true;
    long frames_ = 0;
    long framesShown_ = 0;
    int screenW_ = 0, screenH_ = 0;
    int windowW_ = 0, windowH_ = 0;
    ContentMapping inputMapping_;
    Pointer pointer_ = Pointer::NONE;
    SDL_FingerID finger_ = 0;
    double lastX_ = 0, lastY_ = 0;  // content position of the last touch, for a cancel
};

}  // namespace

std::unique_ptr<Platform> CreateWindowPlatform(PlatformConfig config, std::string& error) {
    // One pointer: the mouse is the touch on a desktop and real fingers are touches too, so neither
    // may also arrive dressed as the other.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Without a display server named, SDL would probe each driver (and let libraries print their own
    // complaints) only to end on one that shows nothing.
    const char* requested = SDL_getenv("SDL_VIDEODRIVER");
    if (!requested && !SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY")) {
        error = "no display found";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // With no display SDL falls back to a driver that shows nothing; a player would see no window, so
    // that counts as no display unless someone asked for such a driver by name.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy") && !(requested && driver == requested)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        error = "no display found";
        return nullptr;
    }
    SDL_Window* window =
        SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         config.windowWidth > 0 ? config.windowWidth : kStartWidth,
                         config.windowHeight > 0 ? config.windowHeight : kStartHeight, SDL_WINDOW_RESIZABLE);
    if (!window) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer) {
        error = SDL_GetError();
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    auto backend = std::make_unique<WindowBackend>(config, window, renderer);

    std::string warning;
    auto audio = CreateMixerAudio(config.resourcesDir, warning);
    if (!warning.empty()) {
        std::fprintf(stderr, "%s\n", warning.c_str());
    }
    return std::make_unique<Platform>(std::move(config), std::move(backend), std::move(audio));
}

}  // namespace plat
