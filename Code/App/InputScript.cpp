/*
 * Reads a text script of input at frame numbers and plays it into the platform one frame at a
 * time. Load fetches the file and passes its bytes to Parse, which files single events under their
 * frame and drags under the frame they start in. EventsOfFrame joins the stored events of a frame
 * with the one touch each running drag gives for it, and InjectFrame sends the result on. Playing
 * changes nothing in the script, so frames may be asked for in any order and more than once.
 */
#include "Code/App/InputScript.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

std::optional<InputScript> InputScript::Parse(const std::string& text, std::string& error) {
    InputScript script;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        // getline removes only the newline. In a file with CRLF endings the '\r' would make a
        // blank line look like an entry.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const size_t first = line.find_first_not_of(" \t");
        // '#' starts a comment only as the first visible character; after an entry it is refused
        // as an extra word.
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
        // Lines may come in any frame order, hence the max. Within a frame, push_back keeps the
        // written order.
        auto add = [&](const Event& e) {
            script.events_[frame].push_back({lineNo, e});
            script.lastFrame_ = std::max(script.lastFrame_, frame);
        };
        auto readPoint = [&](double& x, double& y) {
            return bool(words >> x >> y) && std::isfinite(x) && std::isfinite(y);
        };
        if (what == "touch") {
            std::string phase;
            // A missing phase leaves the word empty, which the last else turns into an error.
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
            add(ev);
        } else if (what == "tap") {
            ev.kind = Event::TAP;
            if (!readPoint(ev.x, ev.y)) {
                return fail("expected x and y");
            }
            add(ev);
        } else if (what == "key") {
            ev.kind = Event::KEY;
            if (!(words >> ev.key)) {
                return fail("expected a key name");
            }
            std::string phase;
            // Without a phase the key keeps Event's default, DOWN. The failed read also leaves the
            // stream failed, so the check for extra words below finds none.
            if (words >> phase) {
                if (phase == "up") {
                    ev.keyPhase = plat::KeyPhase::UP;
                } else if (phase != "down") {
                    return fail("expected down or up");
                }
            }
            add(ev);
        } else if (what == "drag") {
            double x1, y1, x2, y2;
            long steps = 0;
            // The upper limit on steps is more than a sanity check: EventsOfFrame looks back only
            // that far for running drags.
            if (!readPoint(x1, y1) || !readPoint(x2, y2) || !(words >> steps) || steps < 1 ||
                steps > kMaxDragFrames) {
                return fail("expected x1 y1 x2 y2 and a number of frames from 1");
            }
            // The touch ends one frame after its last move, which must still be a frame number.
            if (frame > std::numeric_limits<long>::max() - steps - 1) {
                return fail("the drag would end after the last frame there can be");
            }
            // A multimap, because several drags may start in the same frame.
            script.drags_.insert({frame, {lineNo, Drag{x1, y1, x2, y2, steps}}});
            // A drag at frame 10 over 5 frames begins in 10, moves in 11 to 15 and ends in 16,
            // which is 10 + 5 + 1.
            script.lastFrame_ = std::max(script.lastFrame_, frame + steps + 1);
        } else if (what == "exit") {
            ev.kind = Event::EXIT;
            add(ev);
        } else {
            return fail("expected touch, tap, key, drag or exit");
        }
        std::string extra;
        // The entry has already been stored by now, but failing drops the whole local script with
        // it.
        if (words >> extra) {
            return fail("unexpected '" + extra + "'");
        }
    }
    return script;
}

std::optional<InputScript> InputScript::Load(const std::string& path, std::string& error) {
    plat::FileContents contents = plat::Platform::ReadFile(path, kMaxScriptBytes);
    if (contents.status == plat::ReadStatus::TOO_LARGE) {
        // The shift by 20 turns bytes into MiB, here 64.
        error = "input script " + path + " is larger than " + std::to_string(kMaxScriptBytes >> 20) + " MiB";
        return std::nullopt;
    }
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

std::vector<InputScript::Event> InputScript::EventsOfFrame(long frame) const {
    std::vector<OnLine<Event>> due;
    if (auto it = events_.find(frame); it != events_.end()) {
        due = it->second;
    }
    // A drag that started more than its longest run ago has ended.
    const long earliestStart = frame < 1 ? frame : frame - std::min(frame - 1, kMaxDragFrames + 1);
    // For frame 200000 the search starts at 99999: a drag of the full 100000 frames from there
    // ends exactly in 200000. Near the start of a run the min holds the search at frame 1.
    for (auto it = drags_.lower_bound(earliestStart); it != drags_.end() && it->first <= frame; ++it) {
        const Drag& d = it->second.what;
        const long step = frame - it->first;
        // Shorter drags inside the search window may be over already; step frames + 1 is their
        // ENDED touch.
        if (step > d.frames + 1) {
            continue;
        }
        Event ev;
        if (step == 0) {
            ev.phase = plat::TouchPhase::BEGAN;
            ev.x = d.x1;
            ev.y = d.y1;
        } else if (step <= d.frames) {
            ev.phase = plat::TouchPhase::MOVED;
            // From 0 to 100 over 4 frames, steps 1 to 4 give 25, 50, 75 and 100. The touch then
            // ends one frame later at that same point.
            ev.x = d.x1 + (d.x2 - d.x1) * double(step) / double(d.frames);
            ev.y = d.y1 + (d.y2 - d.y1) * double(step) / double(d.frames);
        } else {
            ev.phase = plat::TouchPhase::ENDED;
            ev.x = d.x2;
            ev.y = d.y2;
        }
        due.push_back({it->second.line, ev});
    }
    std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a.line < b.line; });
    std::vector<Event> out;
    out.reserve(due.size());
    for (auto& e : due) {
        // Moving is fine here, since due holds copies and events_ keeps its own.
        out.push_back(std::move(e.what));
    }
    return out;
}

void InputScript::InjectFrame(plat::Platform& platform, long frame) const {
    for (const Event& ev : EventsOfFrame(frame)) {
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
