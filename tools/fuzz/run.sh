#!/usr/bin/env bash
# Builds the fuzz target with clang (ASan + UBSan) in its own build folder and runs it.
#   tools/fuzz/run.sh [RUNS] [BUILD_FOLDER]
# RUNS defaults to 3000000; BUILD_FOLDER to build-core-fuzz beside the sources. New inputs go to
# a scratch folder, so the committed corpus stays small; a crash is saved under BUILD_FOLDER.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
runs=${1:-3000000}
build=${2:-$root/build-core-fuzz}
# Inputs up to this size: several board texts with carriage returns, or a long command line.
max_length=512

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DPLUMPSEL_BUILD_GUI=OFF \
  -DPLUMPSEL_BUILD_BENCH=OFF -DPLUMPSEL_FUZZ=ON -DPLUMPSEL_SANITIZE=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target plumpsel_fuzz_analyse

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$build/fuzz-artifacts"
"$build/tools/fuzz/plumpsel_fuzz_analyse" -runs="$runs" -max_len="$max_length" -print_final_stats=1 \
  -artifact_prefix="$build/fuzz-artifacts/" "$scratch" "$here/corpus"
