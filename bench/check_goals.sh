#!/bin/sh
# Builds the benchmarks in a build folder (default: build), runs each figure of bench/README.md five
# times and prints its median beside its goal; exits non-zero when a goal is missed.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
benches="bench_draw bench_render bench_mixer bench_level bench_poll bench_config_script"
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j6 --target $benches qxmd >/dev/null
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
run() { # bench filter
    "$build/bench/$1" --benchmark_filter="$2" --benchmark_repetitions=5 \
        --benchmark_report_aggregates_only=true --benchmark_format=json >"$out/$1.json"
}
run bench_draw 'BM_DrawScreen'
run bench_render 'BM_ManySectors'
run bench_mixer 'BM_MixPage/(8|32|64)/44100/'
run bench_level 'BM_TicOf200Movers'
run bench_poll '.'
run bench_config_script 'BM_ReadScript/200000'
python3 - "$out" <<'PY'
import json, sys, os
out = sys.argv[1]
def medians(bench):
    with open(os.path.join(out, bench + ".json")) as f:
        runs = json.load(f)["benchmarks"]
    return {r["run_name"]: r for r in runs if r.get("aggregate_name") == "median"}
scale = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
def ns(r):
    return r["real_time"] * scale[r["time_unit"]]
missed = 0
def check(name, value, unit, goal, at_most, extra=""):
    global missed
    ok = value <= goal if at_most else value >= goal
    missed += not ok
    sign = "<=" if at_most else ">="
    print(f"{'ok  ' if ok else 'MISS'} {name:<44} {value:10.3f} {unit:<12} goal {sign} {goal:g} {extra}")
for name, r in medians("bench_draw").items():
    check(name, r["row_ratio"], "x row fill", 1.5, True,
          f"({r['frame_ms']:.3f} ms; row fill {r['row_fill_ms']:.3f} ms, column {r['column_ratio']:.2f}x)")
for name, r in medians("bench_render").items():
    check(name, r["row_ratio"], "x row fill", 3.0, True,
          f"({r['frame_ms']:.3f} ms; row fill {r['row_fill_ms']:.3f} ms, {int(r['visible_sectors'])} sectors)")
for name, r in medians("bench_mixer").items():
    voices = int(name.split("/")[1])
    if voices == 32:
        check(name, r["realtime_factor"], "x real time", 600, False)
    else:
        print(f"     {name:<44} {r['realtime_factor']:10.1f} x real time")
for name, r in medians("bench_level").items():
    check(name, ns(r) / 1e6, "ms a tic", 0.15, True)
poll = medians("bench_poll")
for name, r in poll.items():
    if name.startswith("BM_PollPoint"):
        check(name, ns(r), "ns", 30, True)
    else:
        check(name, ns(r) / 1e9, "s", 0.10, True)
for name, r in medians("bench_config_script").items():
    check(name, ns(r) / 1e9, "s", 0.2, True)
sys.exit(1 if missed else 0)
PY
