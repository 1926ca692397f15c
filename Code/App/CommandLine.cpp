/*
 * Turns argv into a CommandLine in one pass from left to right. Flags are matched in an if chain;
 * one that takes a value pulls in the next argument through a local lambda that also moves the
 * loop index on, and numbers go through two strict parsers that reject leftover text. The first
 * bad flag or value ends the pass with an empty optional and a message in error, so the caller
 * gets no half-filled result. An absent flag leaves the struct's default, and when a flag with a
 * value is repeated the last one counts.
 */
#include "Code/App/CommandLine.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {
// Larger pictures than any screen, and a headless screenshot of them, would only eat memory.
constexpr long kMaxWindowSide = 8192;

// Accepts s only if the whole of it is a number: "12x" stops at the x, so p is not end. Empty
// text, a leading space, a plus sign and a value too big for long fail as well. out may already
// hold the 12 of "12x" when this returns false, so test the result before using it.
bool ParseLong(const std::string& s, long& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
}

bool ParseDouble(const std::string& s, double& out) {
    // strtod reads nothing from an empty string and leaves end at its start, which is also its
    // end, so without this test "" would pass as 0.
    if (s.empty()) {
        return false;
    }
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    // strtod also understands "inf" and "nan" and gives infinity for an overflow such as 1e999;
    // isfinite keeps these from the callers' range checks.
    return end == s.c_str() + s.size() && std::isfinite(out);
}
}  // namespace

const char* CommandLineHelp() {
    return "Usage: game [flags]\n"
           "  --help             show this list\n"
           "  --headless         run without a window and without sound\n"
           "  --frames N         run N frames, then exit\n"
           "  --frame-ms MS      headless frame time in milliseconds (default 15.625, which is 1/64 s)\n"
           "  --seed N           seed the random generator with N instead of the clock\n"
           "  --input FILE       scripted touches, taps and keys at frame numbers (see the README)\n"
           "  --screenshot FILE  write a PNG of the last frame\n"
           "  --dump-state FILE  write the game's state as JSON at the end of the run\n"
           "  --resources DIR    the resources folder (default: the one the build makes)\n"
           "  --documents DIR    the folder for settings and save slots\n"
           "  --scene NAME       start a world built in code instead of the main menu (--scene list)\n"
           "  --start-area N     the climb scene starts in area N (2, the bedroom, to 16)\n"
           "  --window WxH       the window's size in pixels, and with --headless the picture's\n"
           "                     (default 320x480 headless)\n"
           "  --startup-report   after the first frame, print the time since the process started and\n"
           "                     the resident memory, then exit\n";
}

std::optional<CommandLine> ParseCommandLine(int argc, const char* const* argv, std::string& error) {
    CommandLine cl;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        // Takes the next argument whatever it looks like, so "--frames -5" reaches the range check
        // instead of being read as a flag. The ++i keeps the loop from seeing the value again as a
        // flag.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = "missing value for " + flag;
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        // Help does not cut the pass short: a bad flag after it is still an error.
        if (flag == "--help" || flag == "-h") {
            cl.help = true;
        } else if (flag == "--headless") {
            cl.headless = true;
        } else if (flag == "--startup-report") {
            cl.startupReport = true;
        } else if (flag == "--frames") {
            if (!value(v)) {
                return std::nullopt;
            }
            // Negative counts are refused, so the default of -1, no limit, stays distinct from
            // anything typed.
            if (!ParseLong(v, cl.frames) || cl.frames < 0) {
                error = "--frames needs a whole number of 0 or more, not '" + v + "'";
                return std::nullopt;
            }
        } else if (flag == "--frame-ms") {
            if (!value(v)) {
                return std::nullopt;
            }
            if (!ParseDouble(v, cl.frameMs) || cl.frameMs <= 0 || cl.frameMs > 10000) {
                error =
                    "--frame-ms needs a number of milliseconds above 0 and at most 10000, not '" + v + "'";
                return std::nullopt;
            }
        } else if (flag == "--seed") {
            if (!value(v)) {
                return std::nullopt;
            }
            long seed = 0;
            // The range is that of uint32_t, so the cast below loses nothing.
            if (!ParseLong(v, seed) || seed < 0 || seed > 4294967295L) {
                error = "--seed needs a whole number from 0 to 4294967295, not '" + v + "'";
                return std::nullopt;
            }
            cl.seed = uint32_t(seed);
        } else if (flag == "--input") {
            if (!value(cl.inputFile)) {
                return std::nullopt;
            }
        } else if (flag == "--screenshot") {
            if (!value(cl.screenshotFile)) {
                return std::nullopt;
            }
        } else if (flag == "--dump-state") {
            if (!value(cl.dumpStateFile)) {
                return std::nullopt;
            }
        } else if (flag == "--resources") {
            if (!value(cl.resourcesDir)) {
                return std::nullopt;
            }
        } else if (flag == "--scene") {
            if (!value(cl.scene)) {
                return std::nullopt;
            }
        } else if (flag == "--start-area") {
            if (!value(v)) {
                return std::nullopt;
            }
            long area = 0;
            if (!ParseLong(v, area) || area < 2 || area > 16) {
                error = "--start-area needs an area from 2 to 16, not '" + v + "'";
                return std::nullopt;
            }
            cl.startArea = int(area);
        } else if (flag == "--window") {
            if (!value(v)) {
                return std::nullopt;
            }
            const size_t x = v.find('x');
            long w = 0;
            long h = 0;
            // "1080x2400" splits at index 4 into "1080" and "2400". The npos test has to come
            // first, since npos + 1 wraps to 0. "1080x" leaves an empty height and "10x20x30"
            // leaves "20x30", and ParseLong refuses both.
            if (x == std::string::npos || !ParseLong(v.substr(0, x), w) || !ParseLong(v.substr(x + 1), h) ||
                w < 1 || h < 1 || w > kMaxWindowSide || h > kMaxWindowSide) {
                error =
                    "--window needs a size such as 1080x2400, each side 1 to 8192 pixels, not '" + v + "'";
                return std::nullopt;
            }
            // Both sides are set together, so main can test the width alone to know that a size
            // was given.
            cl.windowWidth = int(w);
            cl.windowHeight = int(h);
        } else if (flag == "--documents") {
            if (!value(cl.documentsDir)) {
                return std::nullopt;
            }
        } else {
            // Arguments without dashes end up here too, as there are no positional ones.
            error = "unknown flag '" + flag + "' (see --help)";
            return std::nullopt;
        }
    }
    return cl;
}
