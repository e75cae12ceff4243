#!/bin/bash
# Processor time of the game's window process under Xvfb (Mesa's software GL), screen by
# screen: a still board, the idle hint while it plays and long after, the tutorial's hint, a
# lit star twinkling behind the pause popup, a hidden (unmapped) window, a window covered by
# another one, and a drag. Each
# figure is the process's own CPU time from /proc over a window of seconds after its start,
# so other load on the machine changes it little. With a second program (the build before a
# change) every screen runs for both at the same time and the figures stand side by side.
# Usage: bench/idle_cpu.sh path/to/orrivale-dev [path/to/older/orrivale-dev]
set -u
BIN=${1:-build/orrivale-dev}
OLD=${2:-}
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

# Unmaps the game's window (as a window manager does on minimising): SDL reports it hidden.
cat >"$TMP/unmap.py" <<'EOF'
import ctypes, subprocess, sys
ids = [l.split()[0] for l in subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True,
       text=True).stdout.splitlines() if '"Orrivale"' in l]
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
d = x.XOpenDisplay(None)
if not d:
    sys.exit(1)
d = ctypes.c_void_p(d)
for i in ids:
    x.XUnmapWindow(d, ctypes.c_ulong(int(i, 16)))
x.XCloseDisplay(d)
sys.exit(0 if ids else 1)
EOF

# Covers the whole screen with a window of another client (as other programs' windows do)
# and keeps it there until killed.
cat >"$TMP/cover.py" <<'EOF'
import ctypes, sys, time
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XCreateSimpleWindow.restype = ctypes.c_ulong
d = x.XOpenDisplay(None)
if not d:
    sys.exit(1)
d = ctypes.c_void_p(d)
root = x.XDefaultRootWindow(d)
w = x.XCreateSimpleWindow(d, ctypes.c_ulong(root), 0, 0, 1080, 1920, 0, ctypes.c_ulong(0),
                          ctypes.c_ulong(0x202020))
x.XMapRaised(d, ctypes.c_ulong(w))
x.XFlush(d)
time.sleep(3600)
EOF

# Writes to FILE the percent of one core the game uses from second FROM to second TO after
# the main scene came up (its banner's first impression in the log: machines under load take
# longer over the start screen); HIDE > 0 unmaps its window at that second, or covers it when
# the name of the output ends in "covered". The program's last argument names its data folder
# (--data-dir DIR).
cpu_between() {
    local out=$1.cpu from=$2 to=$3 hide=$4 how=unmap
    [[ $1 == *covered ]] && how=cover
    shift 4
    local dir=${*: -1}
    "${XVFB[@]}" bash -c '
        "$@" >/dev/null 2>&1 &
        pid=$!
        ticks() { awk "{print \$14+\$15}" /proc/$pid/stat; }
        for i in $(seq 300); do
            grep -q OnAdImpressionRecorded "'"$dir"'/orrivale.log" 2>/dev/null && break
            sleep 0.1
        done
        cover=
        if [ '"$hide"' -gt 0 ]; then
            sleep '"$hide"'
            if [ '"$how"' = cover ]; then
                python3 '"$TMP"'/cover.py & cover=$!
            else
                python3 '"$TMP"'/unmap.py || echo "no window to hide" >&2
            fi
            sleep '"$((from - hide))"'
        else
            sleep '"$from"'
        fi
        a=$(ticks); sleep '"$((to - from))"'; b=$(ticks)
        kill $pid; wait $pid 2>/dev/null
        [ -n "$cover" ] && kill $cover 2>/dev/null
        echo "$a $b"' _ "$@" |
        awk -v tck="$TCK" -v s="$((to - from))" '{printf "%.1f", ($2 - $1) * 100 / tck / s}' >"$out"
}

# Clearing the scenario's star row lights Crux's first star, which twinkles from then on.
"$BIN" --headless --data-dir "$TMP/star" --scenario "$SCENARIO" --drag 5,0 --drop \
    --drag-frame 300 --frames 560 >/dev/null 2>&1
# A first start claims the daily bonus with a tap and leaves the tutorial to come next; a
# country and an ad network that ask no consent keep the privacy screens out of its way.
NOCONSENT=(--country US --ads consent=notrequired)
printf '{"frame": 420, "down": [150, 690]}\n{"frame": 424, "up": [150, 690]}\n' >"$TMP/claim.jsonl"
"$BIN" --headless --data-dir "$TMP/tutorial" --lang EN "${NOCONSENT[@]}" --input "$TMP/claim.jsonl" \
    --frames 900 >/dev/null 2>&1

# One program's screens, all at once (each has its own X server and data folder), in seconds
# after the main scene came up: the board is in within 2 s, the idle hint starts 10 s after
# the game began (about 9 s) and everything has long rested at 40-46 s.
screens() {
    local bin=$1 tag=$2 d=$TMP/$2
    mkdir -p "$d"
    for s in star star45; do cp -r "$TMP/star" "$d/data-$s"; done
    for s in tutorial tutorial45; do cp -r "$TMP/tutorial" "$d/data-$s"; done
    cpu_between "$d/still" 3 8 0 "$bin" --scenario "$SCENARIO" --data-dir "$d/still" &
    cpu_between "$d/hint15" 10 14 0 "$bin" --scenario "$SCENARIO" --data-dir "$d/hint15" &
    cpu_between "$d/hint45" 40 46 0 "$bin" --scenario "$SCENARIO" --data-dir "$d/hint45" &
    cpu_between "$d/tutorial" 3 9 0 "$bin" "${NOCONSENT[@]}" --data-dir "$d/data-tutorial" &
    cpu_between "$d/tutorial45" 40 46 0 "$bin" "${NOCONSENT[@]}" --data-dir "$d/data-tutorial45" &
    # The pause popup opens a second into the main scene, over the twinkling star.
    cpu_between "$d/pause" 3 9 0 "$bin" --ad-demo pause --data-dir "$d/data-star" &
    cpu_between "$d/pause45" 40 46 0 "$bin" --ad-demo pause --data-dir "$d/data-star45" &
    cpu_between "$d/hidden" 5 11 3 "$bin" --scenario "$SCENARIO" --data-dir "$d/hidden" &
    # Covered while the idle hint would play (it starts about 9 s in).
    cpu_between "$d/covered" 10 14 3 "$bin" --scenario "$SCENARIO" --data-dir "$d/covered" &
    wait
    # A 4-second drag over the board (240 frames), pressed once the board is in.
    timeout 18 "${XVFB[@]}" "$bin" --data-dir "$d/drag" --scenario "$SCENARIO" --drag 3,3,1 \
        --drag-frame 60 --drag-moves 240 >/dev/null 2>&1
    grep -o 'Drag: .*' "$d/drag/orrivale.log" | tail -1 >"$d/drag.txt"
}

screens "$BIN" new &
[ -n "$OLD" ] && screens "$OLD" old &
wait

fig() { cat "$TMP/$1/$2.cpu" 2>/dev/null || echo "?"; }
row() {
    local label=$1 name=$2 goal=$3
    if [ -n "$OLD" ]; then
        printf '  %-44s %6s%%  (before %s%%)  %s\n' "$label" "$(fig new "$name")" "$(fig old "$name")" "$goal"
    else
        printf '  %-44s %6s%%  %s\n' "$label" "$(fig new "$name")" "$goal"
    fi
}
echo "Window process CPU, % of one core (540 x 960 window, Xvfb, software GL):"
row "still board (3-8 s)" still "[goal <= 5%]"
row "idle hint playing (10-14 s)" hint15 "[goal <= 15%]"
row "idle hint, long after input (40-46 s)" hint45 "[goal <= 5%]"
row "tutorial hint (3-9 s)" tutorial "[goal <= 20%]"
row "tutorial, long after input (40-46 s)" tutorial45 "[goal <= 5%]"
row "lit star twinkling behind pause (3-9 s)" pause "[goal <= 15%]"
row "twinkle behind pause, long after (40-46 s)" pause45 "[goal <= 5%]"
row "hidden window (5-11 s, unmapped at 3 s)" hidden "[goal: draws nothing]"
row "covered window, hint due (10-14 s, at 3 s)" covered "[goal: draws nothing]"
echo "  $(cat "$TMP/new/drag.txt" 2>/dev/null || echo 'Drag: no figure')"
[ -n "$OLD" ] && echo "  before: $(cat "$TMP/old/drag.txt" 2>/dev/null || echo 'Drag: no figure')"
exit 0
