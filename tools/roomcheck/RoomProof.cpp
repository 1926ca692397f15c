/*
 * Checks that a room's written solution holds up by replaying it in the game and gathering errors
 * and warnings in a RoomProof. ProveRoom has a Prover list the combinations, as forced scripts or
 * as seeds, then plays each solution and an idle run on a freshly loaded room. The checks on medal
 * times, move order and needless moves come last and run only if no error has come up by then,
 * since they rest on a complete slowest time. All plays share one harness and the game's
 * singletons, so one Replay must be gone before the next is built. RoomsAlike and the medal time
 * functions work on plain values and need no game.
 */
#include "tools/roomcheck/RoomProof.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "Code/LevelLoading/RoomDraws.h"
#include "Code/LevelLoading/RoomTemplate.h"
#include "Code/Platform/Platform.h"
#include "tools/roomcheck/ForcedDraws.h"
#include "tools/roomcheck/RoomReplay.h"

namespace roomcheck {

namespace {

// Slack for rounding in products such as base * low, so that a time exactly on the edge of its
// range still counts as inside.
constexpr double kTolerance = 1e-9;
// One broken room says enough after a few faults.
constexpr size_t kMaxErrorsPerRoom = 6;

// Three significant digits, for messages only: 12.345 becomes 12.3. The checks themselves compare
// the unrounded values.
std::string Num(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", value);
    return text;
}

std::string Seconds(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", value);
    return text;
}

// The waits are left out: they touch nothing, so they are neither counted as moves nor swapped or
// removed in the later checks.
bool IsMove(const roomc::SolveStep& step) {
    return step.verb == "drag" || step.verb == "drag-by" || step.verb == "tap";
}

std::string StepText(const roomc::SolveStep& step) {
    return step.verb + " " + step.label + " " + Num(step.values[0]) + " " + Num(step.values[1]);
}

// Exact comparison of the values is enough here, because both steps come from the same written
// solution and nothing is computed in between.
bool SameMove(const roomc::SolveStep& a, const roomc::SolveStep& b) {
    return a.verb == b.verb && a.label == b.label && a.values[0] == b.values[0] && a.values[1] == b.values[1];
}

// One way of loading the room's random content: a forced script, or a seed for the shipped draws.
struct Combination {
    // When this is unset the seed decides. An empty script is still a script, so Describe must
    // test the optional and not the vector.
    std::optional<std::vector<int>> script;
    uint32_t seed = 0;

    // The number counts from zero and is shown from one: script {0, 2} as number 4 of 12 reads
    // "combination 5 of 12 (choices 0 2)". A seed needs no position, since it is enough to repeat
    // the load.
    std::string Describe(size_t number, size_t count) const {
        if (!script) {
            return "seed " + std::to_string(seed);
        }
        std::string text = "combination " + std::to_string(number + 1) + " of " + std::to_string(count);
        if (!script->empty()) {
            text += " (choices";
            for (const int choice : *script) {
                text += ' ';
                text += std::to_string(choice);
            }
            text += ")";
        }
        return text;
    }
};

// Holds references only, so the harness, the template and the solution must outlive it. Each call
// loads the room anew, which keeps what one play moved from leaking into the next.
class Prover {
public:
    Prover(GameHarness& h, RoomTemplate& roomTemplate, const roomc::SolutionRoom& solution)
        : h_(h), template_(roomTemplate), solution_(solution) {}

    // The Replay lives in this frame and is destroyed on return, which resets the camera before
    // another play begins.
    Outcome Play(const Combination& combination, double way, const std::vector<roomc::SolveStep>& steps) {
        std::optional<Replay> replay;
        Load_(replay, combination, way);
        return replay->Play(steps);
    }

    // Uses the first entrance way alone; the way sets how the hero starts, not which draws the
    // room is loaded with.
    std::vector<PlacedObject> Layout(const Combination& combination) {
        std::optional<Replay> replay;
        Load_(replay, combination, EntranceWays(solution_).front());
        return replay->Layout();
    }

    // Every combination of the room's random content, or seeds when there are too many.
    std::vector<Combination> Combinations(const ProofOptions& options, bool& seeded) {
        std::vector<Combination> combinations;
        std::vector<int> script;
        const double way = EntranceWays(solution_).front();
        for (;;) {
            // The first round runs with an empty script. After each load the draws themselves
            // report which choices were taken, and the next script is derived from them, so the
            // number of choices need not be known beforehand.
            ForcedDraws forced(script);
            {
                // The inner block ends the scope and destroys the Replay before the recorded
                // choices are read. The load is done only for the draws it makes; nothing is
                // played.
                RoomDraws::Scope scope(forced);
                Replay loadOnly(h_, template_, solution_, way);
            }
            combinations.push_back({forced.Taken(), 0});
            // Tested after the push, so with a limit of 256 a room with exactly 256 combinations
            // is still covered in full, and the 257th triggers the change to seeds.
            if (static_cast<int>(combinations.size()) > options.maxCombinations) {
                break;
            }
            const std::optional<std::vector<int>> next = NextScript(forced);
            if (!next) {
                seeded = false;
                return combinations;
            }
            script = *next;
        }
        seeded = true;
        // The scripts found so far are dropped rather than mixed with seeds; they are just the
        // first ones in order and would vary only part of the choices.
        combinations.clear();
        for (int seed = 1; seed <= options.seeds; ++seed) {
            combinations.push_back({std::nullopt, static_cast<uint32_t>(seed)});
        }
        return combinations;
    }

private:
    // The room loaded with the combination's draws: forced by its script, or the shipped draws seeded.
    void Load_(std::optional<Replay>& replay, const Combination& combination, double way) {
        // Both sources are built whichever is used, so an unset script is replaced by an empty
        // one. The scope below picks the one that serves.
        ForcedDraws forced(combination.script.value_or(std::vector<int>{}));
        plat::Random random;
        random.Seed(combination.seed);
        GeneratorRoomDraws seeded(&random);
        // The cast gives both branches the common base type, so that the reference binds to the
        // chosen object itself. The scope has to last through the emplace, as the room makes its
        // draws while it loads; afterwards the Replay no longer needs it.
        RoomDraws::Scope scope(combination.script ? static_cast<RoomDraws&>(forced) : seeded);
        replay.emplace(h_, template_, solution_, way);
    }

    GameHarness& h_;
    RoomTemplate& template_;
    const roomc::SolutionRoom& solution_;
};

std::string WayName(double way) {
    return way > 0 ? "right" : "left";
}

// In the middle of the line from low to high times base, in half seconds or tenths where they fit.
double InLine(double base, double low, double high) {
    // For a slowest time of 8 s gold may lie from 8.8 to 10, so the target is 9.4 and half seconds
    // give 9.5. For 1 s the target 1.175 rounds to 1.0, below 1.1, so tenths are tried and give
    // 1.2.
    const double target = base * (low + high) / 2;
    for (const double step : {0.5, 0.1}) {
        const double rounded = std::round(target / step) * step;
        if (rounded >= base * low - kTolerance && rounded <= base * high + kTolerance) {
            return rounded;
        }
    }
    // A very short time can have no tenth inside its range: 0.3 s allows 0.33 to 0.375, and 0.4 is
    // too much, so the exact middle 0.3525 is returned.
    return target;
}

}  // namespace

std::string MedalTimesOutOfLine(double slowest, const MedalTimes& times) {
    std::string out;
    // Appends to the shared text, with a semicolon between two findings. With slowest 8 and gold
    // 12 it writes that gold 12 s is not 10-25 % above the slowest proven time (8.8 to 10 s).
    const auto check = [&out](const char* medal, double time, const char* over, double base, double low,
                              double high) {
        if (time < base * low - kTolerance || time > base * high + kTolerance) {
            out += std::string(out.empty() ? "" : "; ") + medal + " " + Num(time) + " s is not " +
                   Num((low - 1) * 100) + "-" + Num((high - 1) * 100) + " % above " + over + " (" +
                   Num(base * low) + " to " + Num(base * high) + " s)";
        }
    };
    check("gold", times.gold, "the slowest proven time", slowest, MedalLine::kGoldLow, MedalLine::kGoldHigh);
    // Silver is measured against the declared gold, not against the slowest time, so a wrong gold
    // can put silver out of line as well.
    check("silver", times.silver, "gold", times.gold, MedalLine::kSilverLow, MedalLine::kSilverHigh);
    return out;
}

bool RoomsAlike(const std::vector<PlacedObject>& a, const std::vector<PlacedObject>& b) {
    constexpr double kNear = 16;
    constexpr double kScreenWidth = 320;
    // Equal sizes let the search go one way only: once each object of a has its own partner, none
    // in b can be left over. Two empty layouts are alike.
    if (a.size() != b.size()) {
        return false;
    }
    for (const bool mirrored : {false, true}) {
        // Marks partners already used, so that two objects of a cannot both match the same one of
        // b. It starts afresh for the mirrored pass.
        std::vector<bool> taken(b.size(), false);
        bool all = true;
        for (const PlacedObject& o : a) {
            bool found = false;
            for (size_t i = 0; i < b.size() && !found; ++i) {
                // Mirroring moves the left edge to where the right edge was reflected: x 40 with
                // width 32 becomes 320 - 40 - 32 = 248.
                const double bx = mirrored ? kScreenWidth - b[i].x - b[i].w : b[i].x;
                if (!taken[i] && b[i].type == o.type && std::abs(bx - o.x) <= kNear &&
                    std::abs(b[i].y - o.y) <= kNear && std::abs(b[i].w - o.w) <= kNear &&
                    std::abs(b[i].h - o.h) <= kNear) {
                    taken[i] = true;
                    found = true;
                }
            }
            if (!found) {
                all = false;
                break;
            }
        }
        if (all) {
            return true;
        }
    }
    return false;
}

MedalTimes SuggestMedalTimes(double slowest) {
    MedalTimes times;
    times.gold = InLine(slowest, MedalLine::kGoldLow, MedalLine::kGoldHigh);
    // Built on the rounded gold, because MedalTimesOutOfLine measures silver from that same value.
    // A slowest time of 8 s gives gold 9.5, then silver 13.775 rounded to 14.
    times.silver = InLine(times.gold, MedalLine::kSilverLow, MedalLine::kSilverHigh);
    return times;
}

RoomProof ProveRoom(GameHarness& h, RoomTemplate& roomTemplate, const roomc::SolutionRoom& solution,
                    const ProofOptions& options) {
    RoomProof proof;
    // Messages past the limit are dropped silently, so a full list means at least that many
    // faults.
    const auto error = [&proof](const std::string& message) {
        if (proof.errors.size() < kMaxErrorsPerRoom) {
            proof.errors.push_back(message);
        }
    };
    if (solution.solutions.empty()) {
        error("the room carries no solution");
        return proof;
    }
    // Written as a negated comparison so that equal times, and a value that is not a number, are
    // faults too.
    if (!(solution.goldTime < solution.silverTime)) {
        error("gold " + Num(solution.goldTime) + " s does not lie below silver " + Num(solution.silverTime) +
              " s");
    }

    Prover prover(h, roomTemplate, solution);
    const std::vector<Combination> combinations = prover.Combinations(options, proof.seeded);
    proof.layout = prover.Layout(combinations.front());
    for (const roomc::SolveStep& step : solution.solutions.front()) {
        proof.moves += IsMove(step) ? 1 : 0;
    }
    const std::vector<double> ways = EntranceWays(solution);
    bool allSolved = true;
    // The limit is looked at between combinations only; one that has begun is played to its end
    // for each way and solution.
    for (size_t c = 0; c < combinations.size() && proof.errors.size() < kMaxErrorsPerRoom; ++c) {
        const std::string combination = combinations[c].Describe(c, combinations.size());
        for (const double way : ways) {
            const std::string where = combination + ", coming in walking " + WayName(way);
            for (size_t s = 0; s < solution.solutions.size(); ++s) {
                const std::string which =
                    solution.solutions.size() > 1 ? ", solution " + std::to_string(s + 1) : "";
                const Outcome played = prover.Play(combinations[c], way, solution.solutions[s]);
                if (!played.solved) {
                    allSolved = false;
                    error(where + which + ": " + played.failure);
                    // A failed play has no time and no leaving way, so the checks below would have
                    // nothing to judge.
                    continue;
                }
                proof.slowest = std::max(proof.slowest, played.time);
                // A negative time means he never got there, so zero and above are real times.
                if (played.topRowsTime >= 0) {
                    error(where + which + ": his head comes into the room's top 32 rows at " +
                          Seconds(played.topRowsTime) +
                          ", off the exit ladder; in a climb the corridor above stands its walls there");
                }
                if (!LeavesAsDeclared(solution, played.way)) {
                    error(where + which + ": he takes the exit ladder walking " + WayName(played.way) +
                          ", not the way the room says he leaves");
                }
            }
            // An empty step list leaves the hero to walk by himself until he dies, reaches the
            // exit or runs into the time limit.
            const Outcome idle = prover.Play(combinations[c], way, {});
            if (idle.solved) {
                error(where + ": solved with no input at all, at " + Seconds(idle.time));
            }
        }
        ++proof.combinations;
    }
    // Without this stop, an unsolved play would leave the slowest time too low, and the order
    // checks would start from a solution that does not work.
    if (!allSolved || !proof.errors.empty()) {
        return proof;
    }

    if (!(proof.slowest < solution.goldTime)) {
        error("the slowest proven time " + Seconds(proof.slowest) + " is not below gold " +
              Seconds(solution.goldTime));
    }
    const std::string outOfLine =
        MedalTimesOutOfLine(proof.slowest, {solution.goldTime, solution.silverTime});
    if (!outOfLine.empty()) {
        error("medal times out of line: " + outOfLine);
    }

    // Whether the moves are needed, and in their order: played on the first combination and way.
    const std::vector<roomc::SolveStep>& steps = solution.solutions.front();
    // Positions within steps, so that the waits keep their places: for wait, drag, wait-on, tap it
    // holds 1 and 3, and a swap exchanges just those two.
    std::vector<size_t> moves;
    for (size_t i = 0; i < steps.size(); ++i) {
        if (IsMove(steps[i])) {
            moves.push_back(i);
        }
    }
    const Combination& first = combinations.front();
    const double way = ways.front();
    const bool orderMatters =
        solution.difficulty == RoomTemplate::ADVANCED || solution.difficulty == RoomTemplate::SECRET;
    if (orderMatters) {
        bool swappable = false;
        for (size_t a = 0; a < moves.size(); ++a) {
            for (size_t b = a + 1; b < moves.size(); ++b) {
                // Swapping two equal moves gives back the same list, which is known to solve the
                // room and would be reported for nothing.
                if (SameMove(steps[moves[a]], steps[moves[b]])) {
                    continue;
                }
                // Stays false with fewer than two moves, or when all of them are equal; then no
                // order could matter, which is a fault of its own below.
                swappable = true;
                std::vector<roomc::SolveStep> swapped = steps;
                std::swap(swapped[moves[a]], swapped[moves[b]]);
                // Each pair of different moves is tried, not only neighbours, and every one that
                // still solves the room is an error.
                if (prover.Play(first, way, swapped).solved) {
                    error("still solved with moves " + std::to_string(a + 1) + " and " +
                          std::to_string(b + 1) + " swapped (" + StepText(steps[moves[a]]) + ", " +
                          StepText(steps[moves[b]]) + ")");
                }
            }
        }
        if (!swappable) {
            error("it needs two different moves whose order matters; its solution has " +
                  std::to_string(moves.size()));
        }
    }
    // A needless move is only a warning. The waits stay in, so one that waited for the removed
    // move's effect may never be met, and that run then ends unsolved.
    for (size_t m = 0; m < moves.size(); ++m) {
        std::vector<roomc::SolveStep> without = steps;
        without.erase(without.begin() + static_cast<std::ptrdiff_t>(moves[m]));
        if (prover.Play(first, way, without).solved) {
            proof.warnings.push_back("still solved without move " + std::to_string(m + 1) + " (" +
                                     StepText(steps[moves[m]]) + ")");
        }
    }
    return proof;
}

}  // namespace roomcheck
