#!/usr/bin/env bash
# Installs what is missing, builds the game, installs it into build-run/stage and starts it
# in the folder that holds its sound files.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

stage="$PWD/build-run/stage"
cmake -S . -B build-run -G Ninja -DCMAKE_INSTALL_PREFIX="$stage" \
  -DPLUMPSEL_BUILD_TESTS=OFF -DPLUMPSEL_BUILD_BENCH=OFF
cmake --build build-run -j "$(nproc)"
cmake --install build-run
cd "$stage/share/plumpsel"
exec "$stage/bin/plumpsel"
