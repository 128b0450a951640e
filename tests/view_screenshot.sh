#!/bin/bash
# The README's picture of the view: the page of the seed-1 maze in
# headless Chromium, at a place along a corridor. Into a temporary folder,
# whose path it prints; with --update, into doc/seed-1-view.png.
#
# usage: tests/view_screenshot.sh [--update] [MAZE_WORLD]   (build/maze-world)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
update=
if [ "${1:-}" = --update ]; then
    update=yes
    shift
fi
world=$(realpath "${1:-$root/build/maze-world}")
work=$(mktemp -d)
"$world" view "$root/tests/golden/seed-1-world.txt" -o "$work/view.html"
node "$root/tests/view_screenshot.js" "$work/view.html" '#at=20,20,e' "$work/view.png"
if [ -n "$update" ]; then
    cp "$work/view.png" "$root/doc/seed-1-view.png"
    rm -rf "$work"
    echo "$root/doc/seed-1-view.png"
else
    echo "$work/view.png"
fi
