#!/bin/sh
# Runs every fuzz target (or those named) for a number of inputs, ten million by default, under
# AddressSanitizer and UndefinedBehaviorSanitizer, each seeded with the corpus the normal build
# writes (build/corpus/<target>); not part of CI. Prints one line a target: inputs run, seconds,
# inputs a second, the corpus size and "clean" or the crash libFuzzer reported; the summary also goes
# to build-fuzz/long_run.txt. Exits non-zero when a target crashed. With -t, each target stops after
# that many seconds at the latest, and its line shows the inputs it reached.
#   tests/fuzz/run_long.sh [-n inputs] [-t seconds] [target ...]
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
runs=10000000
seconds_cap=0
while [ $# -ge 2 ]; do
    case "$1" in
    -n) runs=$2 ;;
    -t) seconds_cap=$2 ;;
    *) break ;;
    esac
    shift 2
done
targets=${*:-$(find tests/fuzz -maxdepth 1 -name '*.cpp' -printf '%f\n' | sed 's/\.cpp$//' | sort)}
if [ ! -d build/corpus ]; then
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build -j4 --target sample_data >/dev/null
fi
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQX_FUZZ=ON \
    -DQX_SANITIZE=ON -DQX_TESTS=ON -DQX_BENCH=OFF >/dev/null
cmake --build build-fuzz -j4 --target $(for t in $targets; do echo "fuzz_$t"; done) >/dev/null
summary=build-fuzz/long_run.txt
: >"$summary"
failed=0
for t in $targets; do
    corpus=build-fuzz/long_corpus/$t
    mkdir -p "$corpus" "build-fuzz/long_crashes/$t"
    cp -n build/corpus/"$t"/* "$corpus"/ 2>/dev/null || true
    log=build-fuzz/long_$t.log
    begin=$(date +%s)
    status=clean
    ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 QX_HOST=headless \
        "build-fuzz/tests/fuzz_$t" -runs="$runs" -max_total_time="$seconds_cap" -print_final_stats=1 \
        -artifact_prefix="build-fuzz/long_crashes/$t/" "$corpus" >"$log" 2>&1 || status=crashed
    seconds=$(($(date +%s) - begin))
    done_runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    if [ "$status" = crashed ]; then
        failed=1
        status="crashed: $(grep -m 1 -E 'ERROR: |runtime error' "$log" || echo "see $log")"
    fi
    line=$(printf '%-20s %10s inputs %6d s %8s/s corpus %5d  %s' "$t" "${done_runs:-?}" "$seconds" \
        "$(( ${done_runs:-0} / (seconds > 0 ? seconds : 1) ))" "$(ls "$corpus" | wc -l)" "$status")
    echo "$line" | tee -a "$summary"
done
exit "$failed"
