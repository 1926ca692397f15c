#include "Code/App/InputScript.h"

#include <cmath>
#include <sstream>

std::optional<InputScript> InputScript::Parse(const std::string& text, std::string& error) {
    InputScript script;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') {
            continue;
        }
        std::istringstream words(line);
        long frame = 0;
        std::string what;
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(lineNo) + ": " + why + ": '" + line + "'";
            return std::nullopt;
        };
        if (!(words >> frame) || frame < 1) {
            return fail("expected a frame number of 1 or more");
        }
        if (!(words >> what)) {
            return fail("expected touch, tap, key, drag or exit");
        }
        Event ev;
        auto readPoint = [&](double& x, double& y) { return bool(words >> x >> y) && std::isfinite(x) && std::isfinite(y); };
        if (what == "touch") {
            std::string phase;
            words >> phase;
            if (phase == "began") {
                ev.phase = plat::TouchPhase::BEGAN;
            } else if (phase == "moved") {
                ev.phase = plat::TouchPhase::MOVED;
            } else if (phase == "ended") {
                ev.phase = plat::TouchPhase::ENDED;
            } else if (phase == "cancelled") {
                ev.phase = plat::TouchPhase::CANCELLED;
            } else {
                return fail("expected began, moved, ended or cancelled");
            }
            if (!readPoint(ev.x, ev.y)) {
                return fail("expected x and y");
            }
            script.events_[frame].push_back(ev);
        } else if (what == "tap") {
            ev.kind = Event::TAP;
            if (!readPoint(ev.x, ev.y)) {
                return fail("expected x and y");
            }
            script.events_[frame].push_back(ev);
        } else if (what == "key") {
            ev.kind = Event::KEY;
            if (!(words >> ev.key)) {
                return fail("expected a key name");
            }
            std::string phase;
            if (words >> phase) {
                if (phase == "up") {
                    ev.keyPhase = plat::KeyPhase::UP;
                } else if (phase != "down") {
                    return fail("expected down or up");
                }
            }
            script.events_[frame].push_back(ev);
        } else if (what == "drag") {
            double x1, y1, x2, y2;
            long steps = 0;
            if (!readPoint(x1, y1) || !readPoint(x2, y2) || !(words >> steps) || steps < 1 || steps > 100000) {
                return fail("expected x1 y1 x2 y2 and a number of frames from 1");
            }
            ev.phase = plat::TouchPhase::BEGAN;
            ev.x = x1;
            ev.y = y1;
            script.events_[frame].push_back(ev);
            for (long i = 1; i <= steps; ++i) {
                Event move;
                move.phase = plat::TouchPhase::MOVED;
                move.x = x1 + (x2 - x1) * double(i) / double(steps);
                move.y = y1 + (y2 - y1) * double(i) / double(steps);
                script.events_[frame + i].push_back(move);
            }
            Event end;
            end.phase = plat::TouchPhase::ENDED;
            end.x = x2;
            end.y = y2;
            script.events_[frame + steps + 1].push_back(end);
        } else if (what == "exit") {
            ev.kind = Event::EXIT;
            script.events_[frame].push_back(ev);
        } else {
            return fail("expected touch, tap, key, drag or exit");
        }
        std::string extra;
        if (words >> extra) {
            return fail("unexpected '" + extra + "'");
        }
    }
    return script;
}

std::optional<InputScript> InputScript::Load(const std::string& path, std::string& error) {
    plat::FileContents contents = plat::Platform::ReadFile(path);
    if (contents.status != plat::ReadStatus::OK) {
        error = "cannot read input script " + path;
        return std::nullopt;
    }
    std::string parseError;
    auto script = Parse(contents.bytes, parseError);
    if (!script) {
        error = path + ", " + parseError;
    }
    return script;
}

void InputScript::InjectFrame(plat::Platform& platform, long frame) const {
    auto it = events_.find(frame);
    if (it == events_.end()) {
        return;
    }
    for (const Event& ev : it->second) {
        switch (ev.kind) {
            case Event::TOUCH:
                platform.InjectTouch(ev.phase, ev.x, ev.y);
                break;
            case Event::TAP:
                platform.InjectTap(ev.x, ev.y);
                break;
            case Event::KEY:
                platform.InjectKey(ev.key, ev.keyPhase);
                break;
            case Event::EXIT:
                platform.InjectSystemEvent(plat::SystemEventType::APPLICATION_EXIT);
                break;
        }
    }
}
