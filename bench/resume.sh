#!/bin/sh
# Resume latency of the sound output: builds bench/sound/ResumeLatency.cpp against the sound
# layer (and the byte writer) of a build folder and runs it on SDL's disk driver.
# Usage: bench/resume.sh [build folder]   (default: build)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
g++ -std=c++20 -O2 -I"$root/src/sound" -I"$root/tools/bytes" $(pkg-config --cflags SDL2_mixer) \
  "$root/bench/sound/ResumeLatency.cpp" "$build/src/sound/libplumpsel_sound.a" \
  "$build/tools/bytes/libplumpsel_bytes.a" -ldl \
  $(pkg-config --libs SDL2_mixer) \
  -o "$out/resume-latency"
"$out/resume-latency" 2>&1 | grep -v '^CRITICAL'
