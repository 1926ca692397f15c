#include "Code/Platform/FramePacing.h"

#include <algorithm>
#include <cmath>

namespace plat {

namespace {

constexpr int kUnknownRefreshHz = 60;
// No display refreshes slower; a smaller rate is a driver's placeholder and would slow the game down.
constexpr int kLowestRefreshHz = 24;
// A frame shorter than this share of the interval came back early. The margin lets a display that
// does wait jitter by a millisecond or so without the window adding a sleep on top.
constexpr double kEarlyShare = 0.9;

}  // namespace

double RefreshIntervalMs(int refreshHz) {
    const int hz = refreshHz >= kLowestRefreshHz ? refreshHz : kUnknownRefreshHz;
    return 1000.0 / hz;
}

double FrameWaitMs(double sinceFrameStartMs, double intervalMs) {
    if (!(intervalMs > 0) || !std::isfinite(intervalMs) || std::isnan(sinceFrameStartMs)) {
        return 0;
    }
    // A clock that stepped back counts as a frame that just started.
    const double since = std::max(0.0, sinceFrameStartMs);
    return since < intervalMs * kEarlyShare ? intervalMs - since : 0;
}

}  // namespace plat
