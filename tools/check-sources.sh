#!/usr/bin/env bash
# Source checks that the compiler does not make: the tree is formatted with the repo's .clang-format,
# and no name is one that C++ reserves (a leading underscore before a capital, or a double
# underscore anywhere). Needs a configured build tree for its compile commands.
# Usage: tools/check-sources.sh [BUILD_DIR]   (default: build/test)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build/test}"
cd "$here"

if [ ! -f "$build/compile_commands.json" ]; then
  echo "check-sources: no compile_commands.json in $build (configure the build first)" >&2
  exit 2
fi

mapfile -t sources < <(git ls-files '*.cpp' '*.h')
status=0
log="$(mktemp)"
trap 'rm -f "$log"' EXIT

if ! clang-format --dry-run --Werror "${sources[@]}" 2>"$log"; then
  grep -o '^[^:]*:[0-9]*' "$log" | cut -d: -f1 | sort -u | sed 's/^/  /' >&2
  echo "check-sources: these files differ from .clang-format (clang-format -i FILE mends them)" >&2
  status=1
fi

# Only the translation units the build knows (the benchmark and the fuzz targets have trees of their
# own; the fuzz build checks its names with clang's -Wreserved-identifier).
mapfile -t units < <(printf '%s\n' "${sources[@]}" | grep '\.cpp$' | grep -v -E '^tests/(bench|fuzz)/')
if ! printf '%s\n' "${units[@]}" |
  xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet --checks='-*,bugprone-reserved-identifier' \
    --warnings-as-errors='*' --header-filter="^$here/(Code|tests|tools|Main)" \
    >"$log" 2>&1; then
  grep -E 'error:' "$log" | sort -u | head -n 40 >&2
  echo "check-sources: reserved identifiers found" >&2
  status=1
fi

if [ "$status" -eq 0 ]; then
  echo "check-sources: formatting and identifiers clean (${#sources[@]} files)"
fi
exit "$status"
