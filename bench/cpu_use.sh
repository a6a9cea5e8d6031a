#!/usr/bin/env bash
# Host CPU use of the two programs while they wait, in real time: setup idle at its main menu in the
# terminal host (inside a tmux session), and the game headless on its title demo. Each figure is the
# process's user and system time over the measured seconds, as a percentage of one core.
#
#   bench/cpu_use.sh [build folder] [seconds]      (defaults: build, 10)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
seconds=${2:-10}
settle=3

for program in "$build/setup/setup" "$build/game/qxmd" "$build/tools/make_sample_data" \
    "$build/tools/write_config"; do
    [ -x "$program" ] || { echo "missing $program: build first" >&2; exit 1; }
done
command -v tmux >/dev/null || { echo "tmux is needed for the terminal host" >&2; exit 1; }

gamedir=$(mktemp -d)
session="qx_cpu_$$"
game_pid=
cleanup() {
    tmux kill-session -t "$session" 2>/dev/null || true
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
    rm -rf "$gamedir"
}
trap cleanup EXIT
"$build/tools/make_sample_data" "$gamedir" >/dev/null
"$build/tools/write_config" "$gamedir" >/dev/null

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# Percentage of one core the process used over the measured seconds, after it settled.
measure() {
    local pid=$1 hz before after
    hz=$(getconf CLK_TCK)
    sleep "$settle"
    before=$(ticks "$pid")
    sleep "$seconds"
    after=$(ticks "$pid")
    awk -v t=$((after - before)) -v hz="$hz" -v s="$seconds" 'BEGIN { printf "%.1f", 100 * t / (hz * s) }'
}

tmux new-session -d -s "$session" -x 80 -y 25 \
    "cd '$gamedir' && QX_HOST=terminal exec '$build/setup/setup'"
setup_pid=$(tmux list-panes -t "$session" -F '#{pane_pid}')
setup_use=$(measure "$setup_pid")
tmux kill-session -t "$session"

(cd "$gamedir" && QX_HOST=headless QX_TIME=real QX_INPUT= exec "$build/game/qxmd" >/dev/null 2>&1) &
game_pid=$!
game_use=$(measure "$game_pid")

echo "setup, terminal host, idle at its main menu: ${setup_use}% of one core (limit 2%)"
echo "qxmd, headless in real time, title demo:     ${game_use}% of one core (limit 15%)"
