#!/bin/bash
# Processor time of the game's window process under Xvfb (Mesa's software GL): a still
# screen, a screen whose only motion is the twinkle of a lit constellation star, and a drag.
# Reads the process's CPU time from /proc; the drag's frame rate comes from the game's log.
# Usage: bench/idle_cpu.sh path/to/orrivale-dev (the developer program: it lays a board)
set -u
BIN=${1:-build/orrivale-dev}
ROOT=$(cd "$(dirname "$0")/.." && pwd)
SCENARIO="$ROOT/app/scenarios/perfect.json"
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "idle_cpu: xvfb-run not installed, skipped"
    exit 0
fi
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
TCK=$(getconf CLK_TCK)
XVFB=(xvfb-run -a -s "-screen 0 1080x1920x24")

# Percent of one core the game uses from second FROM to second TO after its start.
cpu_between() {
    local from=$1 to=$2
    shift 2
    "${XVFB[@]}" bash -c '
        "$@" >/dev/null 2>&1 &
        pid=$!
        ticks() { awk "{print \$14+\$15}" /proc/$pid/stat; }
        sleep '"$from"'; a=$(ticks); sleep '"$((to - from))"'; b=$(ticks)
        kill $pid; wait $pid 2>/dev/null
        echo "$a $b"' _ "$@" |
        awk -v tck="$TCK" -v s="$((to - from))" '{printf "%.1f", ($2 - $1) * 100 / tck / s}'
}

# The start screen takes 4.5 s and the board comes in after it: the screen is still from
# about 6.5 s until the idle hint starts 10 s later.
still=$(cpu_between 8 15 "$BIN" --data-dir "$TMP/still" --scenario "$SCENARIO")

# Clearing the scenario's star row lights Crux's first star, which twinkles from then on.
"$BIN" --headless --data-dir "$TMP/star" --scenario "$SCENARIO" --drag 5,0 --drop \
    --drag-frame 300 --frames 560 >/dev/null 2>&1
twinkle=$(cpu_between 8 15 "$BIN" --data-dir "$TMP/star")

# A 4-second drag over the board (240 frames), pressed once the board is in.
timeout 18 "${XVFB[@]}" "$BIN" --data-dir "$TMP/drag" --scenario "$SCENARIO" --drag 3,3,1 \
    --drag-frame 60 --drag-moves 240 >/dev/null 2>&1
drag=$(grep -o 'Drag: .*' "$TMP/drag/orrivale.log" | tail -1)

echo "Window process CPU (540 x 960 window, Xvfb, software GL):"
echo "  still screen                        ${still}% of one core (goal <= 5%)"
echo "  twinkling star, reduced rate        ${twinkle}% of one core"
echo "  ${drag:-Drag: no figure (see the log)}"
