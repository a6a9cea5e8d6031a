#!/usr/bin/env bash
# Builds the game, prepares a game folder from the sample data and runs it: in a window when there
# is a display, headless otherwise. Arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target qxmd make_sample_data write_config

if [ -z "${QX_HOST:-}" ]; then
    if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
        export QX_HOST=sdl
    else
        export QX_HOST=headless
    fi
fi

gamedir=${QX_GAMEDIR:-build/gamedir}
mkdir -p "$gamedir"
if [ -x build/tools/make_sample_data ]; then
    build/tools/make_sample_data "$gamedir"
fi
if [ -x build/tools/write_config ] && [ ! -e "$gamedir/QX.CFG" ]; then
    build/tools/write_config "$gamedir"
fi

# Headless, with no input script of the player's own: a short look at the opening, a screenshot
# of it in the game folder, then quit.
if [ "$QX_HOST" = headless ] && [ -z "${QX_INPUT:-}" ]; then
    export QX_INPUT="$PWD/tools/headless_play.txt"
    export QX_SCREENSHOT_DIR=${QX_SCREENSHOT_DIR:-$PWD/$gamedir}
fi

game="$PWD/build/game/qxmd"
cd "$gamedir"
exec "$game" "$@"
