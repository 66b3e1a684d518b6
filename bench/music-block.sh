#!/bin/sh
# How long the first "Musik" click stalls the main window's event loop, in fresh processes on the
# offscreen platform and SDL's silent driver (the synthesizer and sound font load all the same).
# Usage: bench/music-block.sh [build folder] [runs]   (defaults: build, 7)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
runs=${2:-7}
cmake --build "$build" --target plumpsel_music_block >/dev/null
out=$(mktemp)
trap 'rm -f "$out"' EXIT
for _ in $(seq "$runs"); do
  QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy \
    "$build/bench/window/plumpsel_music_block" "$root/assets/sounds" 2>/dev/null | tee -a "$out"
done
sort -n -k6 "$out" | awk -v n="$runs" 'NR == int((n + 1) / 2) {print "median longest stall: " $6 " ms"}'
