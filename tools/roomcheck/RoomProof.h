#pragma once
// The proof of one room: its solution played through the touch path for every combination of its
// random content and every way the hero may come in, plus the checks that the solution is needed
// (no input must not solve it; in an advanced room or a trial, the moves' order must matter) and that
// the medal times follow from the slowest play.

#include <string>
#include <vector>

#include "tools/roomc/RoomSolutions.h"
#include "tools/roomcheck/RoomReplay.h"

class GameHarness;
class RoomTemplate;

namespace roomcheck {

// The medal times' line: gold 10-25 % above the slowest proven time, silver 30-60 % above gold.
struct MedalLine {
    static constexpr double kGoldLow = 1.10;
    static constexpr double kGoldHigh = 1.25;
    static constexpr double kSilverLow = 1.30;
    static constexpr double kSilverHigh = 1.60;
};

struct MedalTimes {
    double gold = 0;
    double silver = 0;
};
// Why the times are out of line with the slowest time; empty when they are in it.
std::string MedalTimesOutOfLine(double slowest, const MedalTimes& times);
// Times in the middle of the line, in half seconds where the line allows it.
MedalTimes SuggestMedalTimes(double slowest);

struct ProofOptions {
    int maxCombinations = 256;  // above this many, seeded loads instead
    int seeds = 64;
};

struct RoomProof {
    int combinations = 0;  // combinations of random content played
    bool seeded = false;   // too many to force each: seeded loads
    double slowest = 0;    // seconds, over every play that solved the room
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    int moves = 0;                     // drags and taps of the (first) solution
    std::vector<PlacedObject> layout;  // the first combination's objects, for the quality report
};

// Whether two rooms are alike: the same kinds of objects, each within 16 units of its match, as they
// stand or with one of them mirrored.
bool RoomsAlike(const std::vector<PlacedObject>& a, const std::vector<PlacedObject>& b);

RoomProof ProveRoom(GameHarness& h, RoomTemplate& roomTemplate, const roomc::SolutionRoom& solution,
                    const ProofOptions& options = {});

}  // namespace roomcheck
