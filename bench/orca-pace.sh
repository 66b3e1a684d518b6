#!/usr/bin/env bash
# How a screen reader keeps pace with the game: the screen reader test (Orca 43 with a silent
# speech-dispatcher) played RUNS times (3); for each, how long after the key Orca spoke a move,
# how many moves of the computer's game against itself it spoke, and how long after the
# end-of-game box appeared Orca spoke it. Figures only; the test itself judges no time. Each run
# has an Orca of its own in a PID namespace of its own (orca.sh), the user's own Orca left alone.
# Usage: bench/orca-pace.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${RUNS:-3}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for run in $(seq "$runs"); do
  bash tests/a11y/orca.sh "$build/src/app/plumpsel" assets/sounds "$out/run$run" /usr/bin/python3 \
    >"$out/run$run.txt" 2>&1 || echo "run $run: the test failed (see its output below)"
  echo "run $run:"
  grep -E "^(from the key|Orca spoke the end|the computer's game, heard|the toolkit's reports)" \
    "$out/run$run.txt" | sed 's/^/  /' || sed 's/^/  /' "$out/run$run.txt" | tail -n 20
done
