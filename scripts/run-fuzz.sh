#!/usr/bin/env bash
# Runs every fuzz target of the fuzz build for SECONDS each, FUZZ_JOBS at a time, starting from
# its committed seeds (tests/fuzz/corpus/<target>); inputs found on the way go to the build's
# own corpus folder, never into the tree. Prints executions per target; fails on any crash or
# broken invariant, naming the input that caused it.
set -euo pipefail
BUILD=${1:-build-fuzz}
SECONDS_EACH=${2:-60}
JOBS=${FUZZ_JOBS:-4}
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BIN="$BUILD/tests/fuzz"
LOGS="$BUILD/fuzz-logs"
mkdir -p "$LOGS"
targets=()
for t in "$BIN"/fuzz_*; do [ -x "$t" ] && targets+=("$(basename "$t")"); done
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets in $BIN"; exit 1; }

run_one() {
    local name=$1
    local work="$BUILD/corpus/$name" seeds="$ROOT/tests/fuzz/corpus/$name"
    mkdir -p "$work" "$BUILD/crashes/$name"
    [ -d "$seeds" ] || seeds=""
    ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
        "$BIN/$name" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$BUILD/crashes/$name/" \
        "$work" $seeds >"$LOGS/$name.log" 2>&1
}
export -f run_one
export BUILD BIN LOGS ROOT SECONDS_EACH

status=0
printf '%s\n' "${targets[@]}" | xargs -P "$JOBS" -I{} bash -c 'run_one {}' || status=1
for name in "${targets[@]}"; do
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$LOGS/$name.log" | tail -n 1 | grep -o '[0-9]*$' || echo 0)
    crashes=$(find "$BUILD/crashes/$name" -type f | wc -l)
    printf '%-16s %12s runs in %ss, %s crashes\n' "$name" "${runs:-0}" "$SECONDS_EACH" "$crashes"
    if [ "$crashes" -ne 0 ]; then
        status=1
        tail -n 30 "$LOGS/$name.log"
        find "$BUILD/crashes/$name" -type f
    fi
done
exit $status
