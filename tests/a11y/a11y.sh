#!/usr/bin/env bash
# The real program on an X server in a session of its own with the accessibility bus, read by
# a11y.py (or another reader given with its arguments) as a screen reader reads it.
# Usage: a11y.sh <game> <sound folder> <folder for the trees> <python with pyatspi> [<reader> <arg>...]
set -euo pipefail
if [ -z "${PLUMPSEL_A11Y_SESSION:-}" ]; then
  # A private session bus: the accessibility bus and its registry start on it when first asked
  # for, and end with it. The bus's socket goes to a runtime folder of this run's, known from the
  # start: else it is ~/.cache/at-spi/bus for every run on the machine, and one run ending takes
  # the bus of another.
  work=$(mktemp -d)
  mkdir -m 700 "$work/runtime"
  exec env -u AT_SPI_BUS_ADDRESS XDG_RUNTIME_DIR="$work/runtime" PLUMPSEL_A11Y_SESSION="$work" \
    dbus-run-session -- bash "$0" "$@"
fi
work=$PLUMPSEL_A11Y_SESSION
game=$(realpath "$1") sounds=$2 out=$3 python=$4
reader=("${5:-$(dirname "$0")/a11y.py}" "${@:6}")
mkdir -p "$out"
rm -f "$out"/*.txt
. "$(dirname "$0")/../support/real-window.sh"
trap 'import -window root "$out/last.png" 2>/dev/null; smoke_cleanup' EXIT

mkdir "$work/folder"
cp "$sounds"/* "$work/folder"/
start_x
"$python" "${reader[0]}" "$game" "$work/folder" "$out" "${reader[@]:1}" ||
  fail "read by a screen reader; the game wrote: $(cat "$out/game.log" 2>/dev/null)"
echo "accessibility test passed"
