#!/usr/bin/env bash
# Installs what building and playing need (none of the test tools), builds the game, installs it
# into build-run/stage and starts it in the folder this script was called from, as a user starts
# it: the game finds its sounds in its own data folder.
set -euo pipefail
here=$PWD
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh run

stage="$PWD/build-run/stage"
cmake -S . -B build-run -G Ninja -DCMAKE_INSTALL_PREFIX="$stage" \
  -DPLUMPSEL_BUILD_TESTS=OFF -DPLUMPSEL_BUILD_BENCH=OFF
cmake --build build-run -j "$(nproc)"
cmake --install build-run
cd "$here"
exec "$stage/bin/plumpsel"
