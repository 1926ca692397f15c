#pragma once
// How a window keeps to the display's rate. Some renderers say they wait for the display and return at
// once, and a frame with nothing new presents nothing at all; either way the loop would spin, so the
// window measures its frames and sleeps out what the display did not take.

namespace plat {

// The frame interval, in ms, of a display refreshing refreshHz times a second. A rate that is unknown
// (SDL says 0) or implausibly low counts as 60 Hz.
double RefreshIntervalMs(int refreshHz);

// How long to wait, in ms, before the next frame starts when sinceFrameStartMs have passed since the
// last one started. A frame that took nearly the whole interval was held by the display (or is just
// slow) and waits nothing, so a display that does wait is not waited for twice.
double FrameWaitMs(double sinceFrameStartMs, double intervalMs);

}  // namespace plat
