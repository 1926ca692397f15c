#pragma once
// The game's entry point: start-up in its fixed order, then the five handlers the platform calls.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "Code/Math/Vec2D.h"
#include "Code/Platform/Platform.h"

class Main {
public:
    static constexpr double MaxFrameTime_ = 0.15;      // seconds: a long frame advances the game this far
    static constexpr double HiResPhysicsStep_ = 0.05;  // seconds: the longest sub-step where a room asks

    struct Options {
        std::optional<uint32_t> seed;  // seeds the random generator instead of the clock
    };

    Main(plat::Platform& platform, Options options);
    ~Main();
    Main(const Main&) = delete;
    Main& operator=(const Main&) = delete;

    void StartUp();
    // Every manager, in the one order that lets each one's teardown still reach those it uses; what
    // is not there is skipped. Runs when the game is destroyed and when the process exits.
    static void DestroyManagers();

    void OnEnterFrame(const plat::FrameEvent& event);
    void OnTouchEvent(const plat::TouchEvent& event) { vTouchEvents.push_back(event); }
    void OnTapEvent(const plat::TapEvent& event) { vTapEvents.push_back(event); }
    void OnSystemEvent(const plat::SystemEvent& event) { vSystemEvents.push_back(event); }
    bool OnKeyEvent(const plat::KeyEvent& event);

    void UpdateActiveGame(double frameTime, double physicsTime);
    void OnPlayerDeath();

    bool IsTestRoomLoaded() const { return bTestRoomLoaded; }

private:
    plat::Platform& m_Platform;
    Options m_Options;
    bool m_bStarted = false;
    // Frames entered since the start-up; the sound effects load in the second (see StartUp).
    long m_nFramesSinceStartUp = 0;

    double dPrevFrameTime = 0;
    std::vector<plat::TouchEvent> vTouchEvents;
    std::vector<plat::TapEvent> vTapEvents;
    std::vector<plat::SystemEvent> vSystemEvents;
    bool bTestRoomLoaded = false;
};

// Replays one frame's queued touches to a touch target (the game's touch control, or a test's
// recorder): a start at once, only the last move before an end or before the end of the queue, and
// the end; every event carries the frame's own time stamp, moves the physics time. Returns whether any
// touch was queued.
template <class Target>
bool ReplayTouchEvents(const std::vector<plat::TouchEvent>& events, double timeStamp, double physicsTime,
                       Target& target) {
    std::optional<Vec2D> pendingMove;
    auto flushMove = [&] {
        if (pendingMove) {
            target.OnTouchMove(*pendingMove, physicsTime);
            pendingMove.reset();
        }
    };
    for (const plat::TouchEvent& ev : events) {
        const Vec2D point{ev.x, ev.y};
        switch (ev.phase) {
            case plat::TouchPhase::BEGAN:
                // A move still pending belongs to the touch before this one: pass it first, so the
                // new touch never starts from the old touch's last point.
                flushMove();
                target.OnTouchBegin(point, timeStamp);
                break;
            case plat::TouchPhase::MOVED:
                pendingMove = point;
                break;
            case plat::TouchPhase::ENDED:
            case plat::TouchPhase::CANCELLED:
                flushMove();
                target.OnTouchEnd(point, timeStamp);
                break;
        }
    }
    flushMove();
    return !events.empty();
}

// Runs the physics of one game step: in sub-steps of at most 0.05 s where the room asks for high
// resolution (none when the time is 0), otherwise once with the whole time (also when it is 0).
void RunPhysicsSteps(double physicsTime, bool highResolution, const std::function<void(double)>& step);
