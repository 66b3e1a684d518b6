#!/bin/sh
# Resume latency of the sound output: bench/sound/ResumeLatency.cpp, built in a build folder
# against the sound layer, run on SDL's disk driver.
# Usage: bench/resume.sh [build folder]   (default: build)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
cmake --build "$build" --target plumpsel_resume_latency >/dev/null
"$build/bench/sound/plumpsel_resume_latency" 2>&1 | grep -v '^CRITICAL'
