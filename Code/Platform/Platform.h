#pragma once
// The one door between the game and the machine: display list, input events, audio, files, clock,
// random numbers. The game never sees SDL; two backends (a window, and headless for tests and
// screenshots) stand behind this class.

#include <cstdint>
#include <ctime>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "Code/Platform/Audio.h"
#include "Code/Platform/DisplayList.h"

namespace plat {

enum class TouchPhase { BEGAN, MOVED, ENDED, CANCELLED };

struct FrameEvent {
    double timeMs = 0;  // on the same clock as Platform::GetTimerMs
};
struct TouchEvent {
    double x = 0, y = 0;  // content units of the 320 by 480 screen; may lie in the letterbox bands
    TouchPhase phase = TouchPhase::BEGAN;
};
struct TapEvent {
    double x = 0, y = 0;
};
enum class SystemEventType { APPLICATION_EXIT };
struct SystemEvent {
    SystemEventType type = SystemEventType::APPLICATION_EXIT;
};
enum class KeyPhase { DOWN, UP };
struct KeyEvent {
    std::string keyName;  // "back", "menu", "search", "up", "down", "left", "right", ...
    KeyPhase phase = KeyPhase::DOWN;
};

// An input event as a backend hands it over; the platform routes it to the listeners.
struct InputEvent {
    enum Kind { TOUCH, TAP, KEY, SYSTEM } kind = TOUCH;
    TouchEvent touch;
    TapEvent tap;
    KeyEvent key;
    SystemEvent system;
};

enum class ReadStatus { OK, MISSING, UNREADABLE, TOO_LARGE };
struct FileContents {
    ReadStatus status = ReadStatus::MISSING;
    std::string bytes;
};

class Random {
public:
    void Seed(uint32_t seed) { engine_.seed(seed); }
    double Random01() { return std::uniform_real_distribution<double>(0.0, 1.0)(engine_); }
    // Whole number in [lo, hi], both included.
    int RandomInt(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(engine_); }

private:
    std::mt19937 engine_{5489u};
};

// What a backend does: video output, input, the clock. The platform does the rest.
class Backend {
public:
    virtual ~Backend() = default;
    virtual bool IsHeadless() const = 0;
    // Device screen in pixels at start-up.
    virtual int ScreenWidth() const = 0;
    virtual int ScreenHeight() const = 0;
    virtual double NowMs() = 0;
    // Called once per frame before the frame event; a headless backend advances its clock here.
    virtual void BeginFrame() = 0;
    // Collects the input that arrived since the last frame.
    virtual void PollInput(std::vector<InputEvent>& out) = 0;
    // Draws the display list (a window presents it; headless does nothing until a screenshot).
    virtual void Present(DisplayList& display) = 0;
    // Pictures a window actually drew and showed; it skips frames in which nothing changed.
    virtual long FramesShown() const { return 0; }
    virtual bool SaveScreenshot(DisplayList& display, const std::string& pngPath) = 0;
    virtual MediaInfo& Media() = 0;
};

struct PlatformConfig {
    std::string resourcesDir;
    std::string documentsDir;
    std::string platformName = "Android";
    // The window's size in pixels at start-up; 0 for the default.
    int windowWidth = 0;
    int windowHeight = 0;
};

class Platform {
public:
    Platform(PlatformConfig config, std::unique_ptr<Backend> backend, std::unique_ptr<Audio> audio);
    ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    // The platform the game runs on; set by whoever made it (main, or a test fixture).
    static Platform& Get();
    static bool HasInstance();

    DisplayList& Display() { return *display_; }
    Audio& GetAudio() { return *audio_; }
    Backend& GetBackend() { return *backend_; }
    Random& Rng() { return random_; }

    // Screen metrics: the device screen's upper-left corner within the 320 by 480 content area (zero or
    // negative under letterboxing) and content units per device pixel.
    double ScreenOriginX() const;
    double ScreenOriginY() const;
    double ContentScaleX() const;
    double ContentScaleY() const;
    void HideStatusBar() {}

    // Listeners. The game registers them once at the end of its start-up.
    void AddFrameListener(std::function<void(const FrameEvent&)> fn) {
        frameListeners_.push_back(std::move(fn));
    }
    void AddTouchListener(std::function<void(const TouchEvent&)> fn) {
        touchListeners_.push_back(std::move(fn));
    }
    void AddTapListener(std::function<void(const TapEvent&)> fn) { tapListeners_.push_back(std::move(fn)); }
    void AddSystemListener(std::function<void(const SystemEvent&)> fn) {
        systemListeners_.push_back(std::move(fn));
    }
    void AddKeyListener(std::function<bool(const KeyEvent&)> fn) { keyListeners_.push_back(std::move(fn)); }
    // Image-sheet sprites whose finite sequence ended; called between frames.
    void SetSheetEndListener(std::function<void(NodeId)> fn) { sheetEndListener_ = std::move(fn); }
    bool HasKeyListener() const { return !keyListeners_.empty(); }

    // Events injected by tests and input scripts go through the same path as a backend's.
    void InjectTouch(TouchPhase phase, double x, double y);
    void InjectTap(double x, double y);
    // Keys reach the key listener at once and answer whether the game handled them.
    bool InjectKey(const std::string& keyName, KeyPhase phase = KeyPhase::DOWN);
    void InjectSystemEvent(SystemEventType type);

    // One frame: input, animation ends, audio completions, the frame event, drawing.
    void RunFrame();
    // Runs frames until a quit is requested or, with maxFrames >= 0, that many frames ran.
    void Run(long maxFrames = -1);
    long FrameCount() const { return frameCount_; }

    // Files.
    // Full path of a file in the resources folder; nothing when it does not exist.
    std::optional<std::string> ResourcePath(const std::string& name) const;
    std::string DocumentsPath(const std::string& name) const;
    const std::string& ResourcesDir() const { return config_.resourcesDir; }
    const std::string& DocumentsDir() const { return config_.documentsDir; }
    // Reads a regular file whole; anything else (a folder, a FIFO, a device) is unreadable, and a file
    // longer than maxBytes is not read.
    static FileContents ReadFile(const std::string& path, size_t maxBytes = SIZE_MAX);
    // Lines as their bytes stand, with a trailing carriage return taken off; nothing when unreadable.
    static std::optional<std::vector<std::string>> ReadLines(const std::string& path);
    // Writes through a temporary file of its own beside the target, synced and renamed over it, so a
    // failed write leaves the old file as it was. Only a regular file or nothing is replaced: false
    // when the path names anything else.
    static bool WriteFileAtomically(const std::string& path, const std::string& bytes);
    // Makes backupPath hold what the regular file at path holds now, replacing an earlier backup only
    // once the new one stands whole. False when path is no regular file or nothing could be kept.
    static bool KeepBackup(const std::string& path, const std::string& backupPath);
    // Renames whatever stands at path to path + suffix, or to path + suffix + "." + n for the first n
    // that names nothing, so an earlier file moved aside is never replaced. The new path, or nothing
    // when it could not be moved.
    static std::optional<std::string> MoveAside(const std::string& path, const std::string& suffix);
    // Removes what writes to path that never finished (a crash, a kill) left beside it.
    static void RemoveUnfinishedWrites(const std::string& path);
    static bool IsRegularFile(const std::string& path);

    // Clock and system.
    double GetTimerMs() { return backend_->NowMs(); }
    static std::time_t CalendarSeconds() { return std::time(nullptr); }
    const std::string& PlatformName() const { return config_.platformName; }
    void RequestQuit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }

private:
    void Dispatch_(const InputEvent& ev);
    void DetectTap_(const TouchEvent& ev);

    PlatformConfig config_;
    std::unique_ptr<Backend> backend_;
    std::unique_ptr<Audio> audio_;
    std::unique_ptr<DisplayList> display_;
    Random random_;

    std::vector<std::function<void(const FrameEvent&)>> frameListeners_;
    std::vector<std::function<void(const TouchEvent&)>> touchListeners_;
    std::vector<std::function<void(const TapEvent&)>> tapListeners_;
    std::vector<std::function<void(const SystemEvent&)>> systemListeners_;
    std::vector<std::function<bool(const KeyEvent&)>> keyListeners_;
    std::function<void(NodeId)> sheetEndListener_;

    std::vector<InputEvent> injected_;
    double lastAnimationMs_ = 0;
    bool animationClockStarted_ = false;
    long frameCount_ = 0;
    bool quitRequested_ = false;
    bool exitAfterFrame_ = false;

    // A touch that ends close to where and soon after it began is also a tap, delivered right after
    // the touch end so the game sees both in one frame.
    bool touchDown_ = false;
    double touchStartX_ = 0, touchStartY_ = 0, touchStartMs_ = 0;
};

// Where settings and save slots live on this machine when no folder is given; "" when none is known.
std::string DefaultDocumentsDir();

// Makes the window backend with SDL video and SDL_mixer audio. Nothing (and a message in error) when
// no display can be opened.
std::unique_ptr<Platform> CreateWindowPlatform(PlatformConfig config, std::string& error);
// Makes the headless backend: no window and no sound device, a clock that advances frameMs per frame.
struct HeadlessOptions {
    double frameMs = 15.625;
    double startMs = 1000;
    int screenWidth = 320;
    int screenHeight = 480;
};
std::unique_ptr<Platform> CreateHeadlessPlatform(PlatformConfig config, HeadlessOptions options = {});

}  // namespace plat
