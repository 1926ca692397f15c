#!/usr/bin/env bash
# Sets up the machine, builds the game and its tests with AddressSanitizer and
# UndefinedBehaviorSanitizer, runs every test, runs each fuzz target for a few seconds (clang, in its
# own tree; tools/run-fuzz.sh runs them longer by hand), then builds the benchmarks in a Release tree
# and runs them briefly as a smoke check (no thresholds).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/tools/setup.sh"
jobs="$(nproc)"

export SDL_VIDEODRIVER=dummy
export SDL_AUDIODRIVER=dummy

cmake -S "$here" -B "$here/build/test" -DCMAKE_BUILD_TYPE=Debug -DGAME_SANITIZE=ON >/dev/null
cmake --build "$here/build/test" -j"$jobs"
(cd "$here/build/test" && ctest --output-on-failure --no-tests=error -j"$jobs")

echo
echo "== Fuzzing, ${GAME_FUZZ_SECONDS:-3} s per target =="
"$here/tools/run-fuzz.sh" "${GAME_FUZZ_SECONDS:-3}"

cmake -S "$here" -B "$here/build/bench" -DCMAKE_BUILD_TYPE=Release -DGAME_TESTS=OFF -DGAME_BENCHMARKS=ON >/dev/null
cmake --build "$here/build/bench" -j"$jobs" --target game_bench
"$here/build/bench/tests/bench/game_bench" --smoke
