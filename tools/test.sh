#!/usr/bin/env bash
# Builds everything and runs the tests (headless, virtual time).
#   tools/test.sh            normal build in build/
#   QX_SANITIZE=1 tools/test.sh   AddressSanitizer + UndefinedBehaviorSanitizer build in build-asan/
#   QX_SHUFFLE_SEEDS="1 2" tools/test.sh   also each test program whole, shuffled, once per seed
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh

jobs=$(nproc)
if [ "${QX_SANITIZE:-0}" = 1 ]; then
    dir=build-asan
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Debug -DQX_SANITIZE=ON -DQX_BENCH=OFF >/dev/null
else
    dir=build
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$dir" -j"$jobs"
export QX_HOST=headless
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# The tests only read the generated sample folder: it is the same, by content, after them.
sample_sums() { (cd "$dir/sample" && find . -type f -exec sha1sum {} + | sort); }
sample_before=$(sample_sums)
# The cases that keep wall-clock moments (a setup session through tmux, two programs in real time,
# the packet layer's silences) run after the others, one at a time, on a quiet machine.
realtime='^(TerminalSession\.Driven|MenusInTheGame\.ANetwork|EnginePacketsSession\.)'
ctest --test-dir "$dir" -j"$jobs" --output-on-failure --timeout 600 -E "$realtime"
ctest --test-dir "$dir" --output-on-failure --timeout 600 -R "$realtime"

# QX_SHUFFLE_SEEDS="1 2" (CI): each test program also runs whole, in one process, in the shuffled
# order of each seed, so no case leans on what an earlier one left behind. The wall-clock cases are
# left out: they test the programs they start, not this process's state, and ran alone above.
shuffled='-TerminalSession.Driven*:MenusInTheGame.ANetwork*:EnginePacketsSession.*'

for seed in ${QX_SHUFFLE_SEEDS:-}; do
    for program in "$dir"/tests/*_tests; do
        echo "$(basename "$program") --gtest_shuffle --gtest_random_seed=$seed"
        (cd "$dir/tests" && QX_FIXTURES="$PWD/../../tests" "./$(basename "$program")" --gtest_shuffle \
            --gtest_random_seed="$seed" --gtest_brief=1 --gtest_filter="$shuffled")
    done
done
if [ "$(sample_sums)" != "$sample_before" ]; then
    echo "the tests changed $dir/sample:" >&2
    diff <(echo "$sample_before") <(sample_sums) >&2 || true
    exit 1
fi
