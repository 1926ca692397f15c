// How long a window waits between frames so that it keeps to the display's rate.

#include "Code/Platform/FramePacing.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using plat::FrameWaitMs;
using plat::RefreshIntervalMs;

TEST(FramePacing, RefreshIntervalFromTheDisplayOrSixtyHertz) {
    struct Case {
        int hz;
        double intervalMs;
    };
    const std::vector<Case> cases = {
        {60, 1000.0 / 60},
        {144, 1000.0 / 144},
        {50, 20},
        {24, 1000.0 / 24},
        {0, 1000.0 / 60},  // unknown
        // Placeholders, not displays.
        {-1, 1000.0 / 60},
        {1, 1000.0 / 60},
        {23, 1000.0 / 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hz);
        EXPECT_DOUBLE_EQ(RefreshIntervalMs(c.hz), c.intervalMs);
    }
}

TEST(FramePacing, AnEarlyFrameWaitsOutTheIntervalAndAHeldOneWaitsNothing) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    const double sixty = 1000.0 / 60;
    struct Case {
        double sinceMs, intervalMs, waitMs;
    };
    const std::vector<Case> cases = {
        {0.3, sixty, sixty - 0.3},  // a present that did not wait: a software renderer's "vsync"
        {0, sixty, sixty},          // nothing was presented
        {10, 20, 10},
        {14.9, sixty, sixty - 14.9},  // just under the margin
        {15.1, sixty, 0},             // a display that waits, a little early
        {sixty, sixty, 0},
        {40, sixty, 0},      // a slow frame is not made slower
        {-5, sixty, sixty},  // a clock that stepped back: the frame just started
        {kInf, sixty, 0},    // the first frame
        {kNaN, sixty, 0},
        {1, 0, 0},  // no interval, no pacing
        {1, -3, 0},
        {1, kInf, 0},
        {1, kNaN, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sinceMs << " ms into " << c.intervalMs);
        EXPECT_DOUBLE_EQ(FrameWaitMs(c.sinceMs, c.intervalMs), c.waitMs);
    }
}
