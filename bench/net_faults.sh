#!/bin/sh
# Eight game programs (or the number given) on this machine in one network game over UDP, each
# sending through the fault-injecting link: a fifth of the datagrams lost, a tenth repeated, a tenth
# reordered. The level runs to its 45-minute time limit (108,000 tics), every side recording a demo;
# then the last program quits and the others must hear it. Prints, per program, its exit code,
# whether it stayed in sync, the tics its demo holds and whether that demo is the first one's, then
# the wall-clock time; exits non-zero on any fault.
#   bench/net_faults.sh [build folder] [programs]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
players=${2:-8}
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j4 --target qxmd write_config sample_data >/dev/null
dir=$(mktemp -d)
pids=""
trap 'for p in $pids; do kill -9 "$p" 2>/dev/null || true; done; rm -rf "$dir"' EXIT

ports=$(python3 -c '
import socket, sys
socks = [socket.socket(socket.AF_INET, socket.SOCK_DGRAM) for _ in range(int(sys.argv[1]))]
for s in socks: s.bind(("127.0.0.1", 0))
print(",".join("127.0.0.1:%d" % s.getsockname()[1] for s in socks))' "$players")

start=$(date +%s)
i=0
while [ "$i" -lt "$players" ]; do
    d="$dir/$i"
    mkdir -p "$d"
    cp -r "$build/sample/." "$d/"
    "$build/tools/write_config" "$d" >/dev/null
    # Each side walks a little at its own times; the last goes by another name, so its quit is seen.
    printf '%d key up down\n%d key up up\n%d key left down\n%d key left up\n' \
        $((3000 + i * 500)) $((9000 + i * 700)) $((20000 + i * 300)) $((24000 + i * 300)) >"$d/input.txt"
    if [ "$i" -eq $((players - 1)) ]; then
        sed -i 's/PlayerName = "ZIRU"/PlayerName = "DEE"/' "$d/QX.CFG"
    fi
    (cd "$d" && QX_HOST=headless QX_CARDS=none QX_POLL_STEP_NS=100000 QX_INPUT=input.txt \
        QX_NET_FAULTS="drop=20,duplicate=10,reorder=10,seed=$((i + 1))" \
        exec "$build/game/qxmd" -net "$i:$ports" -autonet 0,1,0,0,0,0,0,7,0,0 -allsync -dr \
        >out.txt 2>&1) &
    pids="$pids $!"
    i=$((i + 1))
done

# The demos are written whole when the level ends.
while :; do
    done_all=1
    i=0
    while [ "$i" -lt "$players" ]; do
        [ -f "$dir/$i/demo.dmo" ] || done_all=0
        i=$((i + 1))
    done
    [ "$done_all" -eq 1 ] && break
    alive=0
    for p in $pids; do kill -0 "$p" 2>/dev/null && alive=1; done
    [ "$alive" -eq 1 ] || break
    sleep 2
done
level_s=$(($(date +%s) - start))
sleep 5 # into the next level on every side
last=$(echo $pids | awk '{print $NF}')
kill -TERM "$last" 2>/dev/null || true
wait "$last" || true
sleep 3
for p in $pids; do kill -TERM "$p" 2>/dev/null || true; done

faults=0
i=0
for p in $pids; do
    code=0
    wait "$p" || code=$?
    d="$dir/$i"
    sync=ok
    grep -q "OUT OF SYNC" "$d/out.txt" && sync=LOST && faults=1
    bytes=$(stat -c %s "$d/demo.dmo" 2>/dev/null || echo 0)
    # 35 bytes of header, 18 a player's start, 22 of skill and rules, then 10 a player's tic.
    tics=$(((bytes - 35 - 18 * players - 22) / (10 * players)))
    same=same
    cmp -s "$d/demo.dmo" "$dir/0/demo.dmo" || { same=DIFFERENT; faults=1; }
    heard=""
    if [ "$i" -lt $((players - 1)) ]; then
        if grep -q "DEE has quit the game." "$d/out.txt"; then heard="heard the quit"; else
            heard="MISSED THE QUIT"; faults=1; fi
    fi
    [ "$code" -eq 0 ] || faults=1
    [ "$tics" -ge 100000 ] || faults=1
    printf 'program %d: exit %d, sync %s, about %d tics, demo %s %s\n' "$i" "$code" "$sync" "$tics" "$same" "$heard"
    i=$((i + 1))
done
pids=""
printf 'level played in %d s by %d programs at 20%% loss, 10%% repeated, 10%% reordered\n' "$level_s" "$players"
[ "$faults" -eq 0 ] && echo "result: in sync" || echo "result: FAULTS"
exit "$faults"
