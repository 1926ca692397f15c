#!/usr/bin/env bash
# Sets up the machine, builds the game and its tests with AddressSanitizer and
# UndefinedBehaviorSanitizer and the benchmarks in a Release tree, runs each fuzz target for a few
# seconds (clang, in its own tree; tools/run-fuzz.sh runs them longer by hand) and the benchmarks
# briefly as a smoke check (no thresholds), proves every room and soaks the climb with the Release
# room checker, then runs every test. Setup and build output go to logs
# under build/logs, shown in full only when that step fails, so that the last lines printed are the
# test summary. Exits non-zero when any step fails.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc)"
logs="$here/build/logs"
mkdir -p "$logs"

export SDL_VIDEODRIVER=dummy
export SDL_AUDIODRIVER=dummy

# Runs the command with its output in the named log; on failure shows the log and stops the script.
step() {
  local name="$1"
  shift
  local log="$logs/$name.log"
  echo "$name (log: ${log#"$here"/})"
  if ! "$@" >"$log" 2>&1; then
    cat "$log"
    echo "FAILED: $name; its output is above and in $log" >&2
    exit 1
  fi
}

step setup "$here/tools/setup.sh"
step configure-tests cmake -S "$here" -B "$here/build/test" -DCMAKE_BUILD_TYPE=Debug -DGAME_SANITIZE=ON \
  -DGAME_WERROR=ON
step build-tests cmake --build "$here/build/test" -j"$jobs"
step check-sources "$here/tools/check-sources.sh" "$here/build/test"
step configure-bench cmake -S "$here" -B "$here/build/bench" -DCMAKE_BUILD_TYPE=Release -DGAME_TESTS=OFF -DGAME_WERROR=ON \
  -DGAME_BENCHMARKS=ON
step build-bench cmake --build "$here/build/bench" -j"$jobs" --target game_bench roomcheck

echo
echo "== Fuzzing, ${GAME_FUZZ_SECONDS:-3} s per target =="
fuzz_status=0
"$here/tools/run-fuzz.sh" "${GAME_FUZZ_SECONDS:-3}" || fuzz_status=$?

echo
echo "== Benchmark smoke (a short run, no thresholds) =="
bench_status=0
"$here/build/bench/tests/bench/game_bench" --smoke || bench_status=$?
if [ "$bench_status" -ne 0 ]; then
  echo "FAILED: the benchmark smoke exited with $bench_status" >&2
fi

echo
echo "== Room proof and climb soak (Release, side by side) =="
# Every room proved with each of its random choices forced, and whole games played by the rooms'
# solutions; at most 8 processes between them, so that the machine stays usable.
room_jobs=$(((jobs < 8 ? jobs : 8) / 2))
room_jobs=$((room_jobs > 0 ? room_jobs : 1))
proof_log="$logs/room-proof.log"
soak_log="$logs/climb-soak.log"
rooms_started=$SECONDS
"$here/build/bench/tools/roomcheck" --jobs "$room_jobs" >"$proof_log" 2>&1 &
proof_pid=$!
"$here/build/bench/tools/roomcheck" --soak --jobs "$room_jobs" >"$soak_log" 2>&1 &
soak_pid=$!
proof_status=0
soak_status=0
wait "$proof_pid" || proof_status=$?
wait "$soak_pid" || soak_status=$?
for log in "$proof_log" "$soak_log"; do
  # The failures and warnings with their rooms, then the timing and the summary.
  grep -E '^(FAIL|game .*FAIL)|^    (error|warning):' "$log" || true
  tail -n 2 "$log"
done
echo "room proof and climb soak took $((SECONDS - rooms_started)) s (logs: ${proof_log#"$here"/}, ${soak_log#"$here"/})"
if [ "$proof_status" -ne 0 ] || [ "$soak_status" -ne 0 ]; then
  echo "FAILED: the room proof exited with $proof_status, the climb soak with $soak_status" >&2
fi

echo
echo "== Tests =="
test_status=0
(cd "$here/build/test" && ctest --output-on-failure --no-tests=error -j"$jobs") || test_status=$?

if [ "$fuzz_status" -ne 0 ] || [ "$bench_status" -ne 0 ] || [ "$proof_status" -ne 0 ] || [ "$soak_status" -ne 0 ] ||
  [ "$test_status" -ne 0 ]; then
  exit 1
fi
