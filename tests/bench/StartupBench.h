#pragma once

// Launches the game binary that many times and prints the median and worst time to its first
// presented frame and the median resident memory then. False when a launch failed to report.
bool RunStartupBench(int launches);
