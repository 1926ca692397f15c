#!/usr/bin/env bash
# Starts the game in a window on a virtual X server (Xvfb), leaves it idle on the main menu and reports
# the share of one core that the game and the X server take, and the game's frames per second.
#
#   tools/bench-window-idle.sh [SECONDS [GAME FLAGS...]]     (default 10 s, after 2 s to settle)
#
# Flags after the seconds go to the game, so a scene can be measured the same way (--scene walk).
# It measures SDL's software and OpenGL renderers in turn; SDL_RENDER_DRIVER=NAME measures that one
# only. GAME=path/to/game picks the binary; without it a Release build is made in build/bench-window.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-10}"
shift || true
gameFlags=("$@")
settle=2

if ! command -v Xvfb >/dev/null; then
    echo "bench-window-idle: needs Xvfb (apt-get install xvfb)" >&2
    exit 1
fi
game="${GAME:-}"
if [[ -z "$game" ]]; then
    cmake -S "$here" -B "$here/build/bench-window" -DCMAKE_BUILD_TYPE=Release -DGAME_TESTS=OFF >/dev/null
    cmake --build "$here/build/bench-window" -j8 --target game >/dev/null
    game="$here/build/bench-window/game"
fi

tmp="$(mktemp -d)"
xpid=""
gpid=""
cleanup() {
    [[ -n "$gpid" ]] && kill "$gpid" 2>/dev/null || true
    [[ -n "$xpid" ]] && kill "$xpid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT

# The server picks a free display number and writes it to descriptor 3.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xpid=$!
for _ in $(seq 100); do
    [[ -s "$tmp/display" ]] && break
    sleep 0.05
done
if [[ ! -s "$tmp/display" ]]; then
    echo "bench-window-idle: Xvfb did not start:" >&2
    cat "$tmp/xvfb.log" >&2
    exit 1
fi
display=":$(head -n1 "$tmp/display")"

# utime + stime of a process in clock ticks; the name field may hold spaces, so count from its ')'.
ticks() {
    local stat
    stat="$(cat "/proc/$1/stat")"
    stat="${stat##*) }"
    read -r -a fields <<<"$stat"
    echo $((fields[11] + fields[12]))
}

measure() {
    DISPLAY="$display" SDL_RENDER_DRIVER="$1" SDL_AUDIODRIVER=dummy DREAMCLIMB_FRAME_STATS=1 \
        "$game" --documents "$tmp/documents" --seed 1 "${gameFlags[@]}" 2>"$tmp/game.log" &
    gpid=$!

    sleep "$settle"
    if ! kill -0 "$gpid" 2>/dev/null; then
        echo "bench-window-idle: the game ended early:" >&2
        cat "$tmp/game.log" >&2
        return 1
    fi
    t0="$(date +%s.%N)"
    g0="$(ticks "$gpid")"
    x0="$(ticks "$xpid")"
    sleep "$seconds"
    t1="$(date +%s.%N)"
    g1="$(ticks "$gpid")"
    x1="$(ticks "$xpid")"

    # SDL turns SIGTERM into a quit, so the game ends normally and prints its frame counts.
    kill -TERM "$gpid"
    wait "$gpid" || true
    gpid=""
    stats="$(grep '^frame stats:' "$tmp/game.log" || true)"
    if [[ -z "$stats" ]]; then
        echo "bench-window-idle: no frame stats from the game:" >&2
        cat "$tmp/game.log" >&2
        return 1
    fi
    read -r _ _ _ frames _ shown _ runSeconds _ renderer _ refreshMs _ <<<"$stats"

    hz="$(getconf CLK_TCK)"
    awk -v t0="$t0" -v t1="$t1" -v g="$((g1 - g0))" -v x="$((x1 - x0))" -v hz="$hz" \
        -v frames="$frames" -v shown="$shown" -v run="$runSeconds" -v renderer="$renderer" -v refresh="$refreshMs" -v what="${gameFlags[*]:-idle main menu}" 'BEGIN {
        wall = t1 - t0
        printf "%s in a window (Xvfb, renderer %s, display %.1f Hz), %.1f s\n", what, renderer, 1000 / refresh, wall
        printf "  game CPU      %5.1f%% of one core\n", 100 * g / hz / wall
        printf "  X server CPU  %5.1f%% of one core\n", 100 * x / hz / wall
        printf "  frames        %7.1f per second\n", frames / run
        printf "  presented     %7.1f per second\n", shown / run
    }'
}

status=0
for driver in ${SDL_RENDER_DRIVER:-software opengl}; do
    measure "$driver" || status=1
done
exit "$status"
