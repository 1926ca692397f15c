#!/usr/bin/env bash
# Sets up the machine, builds the game and starts it in a window. Extra arguments go to the game.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/tools/setup.sh"
cmake -S "$here" -B "$here/build/game" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGAME_TESTS=OFF >/dev/null
cmake --build "$here/build/game" -j"$(nproc)"
exec "$here/build/game/game" "$@"
