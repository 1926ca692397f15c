#pragma once
// Scripted input for headless runs: touches, taps, keys and the exit event at frame numbers.
//
//   # a comment; blank lines are skipped
//   <frame> touch began|moved|ended|cancelled <x> <y>
//   <frame> tap <x> <y>
//   <frame> key <name> [down|up]
//   <frame> drag <x1> <y1> <x2> <y2> <frames>
//   <frame> exit
//
// Frames count from 1; an event at frame N reaches the game in frame N. Coordinates are content units.
// A drag begins at frame N, moves in equal steps over the given frames and ends at the last point.
// Drags are kept as written and make their events as their frames come, so a script costs memory by
// its lines, not by the frames its drags last.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Code/Platform/Platform.h"

class InputScript {
public:
    struct Event {
        enum Kind { TOUCH, TAP, KEY, EXIT } kind = TOUCH;
        plat::TouchPhase phase = plat::TouchPhase::BEGAN;
        double x = 0, y = 0;
        std::string key;
        plat::KeyPhase keyPhase = plat::KeyPhase::DOWN;
    };

    static constexpr long kMaxDragFrames = 100000;
    // Far more than any hand-written or recorded script; a bigger file is refused, not read.
    static constexpr size_t kMaxScriptBytes = size_t(64) << 20;

    // Parses the text; on a bad line returns nothing and names the line in error.
    static std::optional<InputScript> Parse(const std::string& text, std::string& error);
    static std::optional<InputScript> Load(const std::string& path, std::string& error);

    // The events of one frame, in the order they were written.
    std::vector<Event> EventsOfFrame(long frame) const;
    // Hands the events of one frame to the platform.
    void InjectFrame(plat::Platform& platform, long frame) const;
    long LastFrame() const { return lastFrame_; }

private:
    struct Drag {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        long frames = 1;
    };
    // Events and drags carry their line number: the events of one frame go out in line order.
    template <class T>
    struct OnLine {
        int line = 0;
        T what;
    };

    std::map<long, std::vector<OnLine<Event>>> events_;
    std::multimap<long, OnLine<Drag>> drags_;  // by the frame of the touch's start
    long lastFrame_ = 0;
};
