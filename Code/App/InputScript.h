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

    // Parses the text; on a bad line returns nothing and names the line in error.
    static std::optional<InputScript> Parse(const std::string& text, std::string& error);
    static std::optional<InputScript> Load(const std::string& path, std::string& error);

    // Hands the events of one frame to the platform, in the order they were written.
    void InjectFrame(plat::Platform& platform, long frame) const;
    long LastFrame() const { return events_.empty() ? 0 : events_.rbegin()->first; }

private:
    std::map<long, std::vector<Event>> events_;
};
