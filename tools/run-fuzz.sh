#!/usr/bin/env bash
# Builds the fuzz targets with clang++ (AddressSanitizer, UndefinedBehaviorSanitizer with
# float-cast-overflow, libFuzzer) in build/fuzz and runs each for the given number of seconds
# (default 10), starting from its seed corpus in tests/fuzz/<target>/corpus.
#
#   tools/run-fuzz.sh [SECONDS] [TARGET...]     targets: input_script room_record rooms_file
#                                               room_source table_loader
#
# Prints one line per target. What a run finds is kept in build/fuzz/found/<target> (the new inputs,
# not committed) and a failing input in build/fuzz/crashes/<target>-*; the full log of each run is
# build/fuzz/<target>.log. Exits non-zero when a target fails.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-10}"
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(input_script room_record rooms_file room_source table_loader)
fi
build="$here/build/fuzz"
jobs="$(nproc)"
jobs=$((jobs > 8 ? 8 : jobs))

mkdir -p "$build"
if ! cmake -S "$here" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGAME_TESTS=OFF \
  -DGAME_FUZZ=ON -DGAME_WERROR=ON >"$build/configure.log" 2>&1; then
  cat "$build/configure.log"
  echo "fuzz: configure failed"
  exit 1
fi
build_targets=()
for t in "${targets[@]}"; do
  build_targets+=("fuzz_$t")
done
if ! cmake --build "$build" -j"$jobs" --target "${build_targets[@]}" >"$build/build.log" 2>&1; then
  tail -n 40 "$build/build.log"
  echo "fuzz: build failed (see $build/build.log)"
  exit 1
fi

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
failed=0
for t in "${targets[@]}"; do
  found="$build/found/$t"
  mkdir -p "$found" "$build/crashes"
  log="$build/$t.log"
  # New inputs go to the first folder only, so the committed seeds stay as they are.
  if "$build/tests/fuzz/fuzz_$t" "$found" "$here/tests/fuzz/$t/corpus" -max_total_time="$seconds" \
    -max_len=4096 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/crashes/$t-" >"$log" 2>&1; then
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
    echo "fuzz $t: ok, ${runs:-?} runs in ${seconds} s"
  else
    echo "fuzz $t: FAILED (log: $log; input: $(ls -t "$build/crashes/$t-"* 2>/dev/null | head -n 1))"
    failed=1
  fi
done
exit "$failed"
