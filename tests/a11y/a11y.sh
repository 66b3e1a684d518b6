#!/usr/bin/env bash
# The real program on an X server in a session of its own with the accessibility bus, read by
# a11y.py as a screen reader reads it.
# Usage: a11y.sh <game> <sound folder> <folder for the trees> <python with pyatspi>
set -euo pipefail
if [ -z "${PLUMPSEL_A11Y_SESSION:-}" ]; then
  # A private session bus: the accessibility bus and its registry start on it when first asked
  # for, and end with it.
  PLUMPSEL_A11Y_SESSION=1 exec dbus-run-session -- bash "$0" "$@"
fi
game=$(realpath "$1") sounds=$2 out=$3 python=$4
mkdir -p "$out"
rm -f "$out"/*.txt
work=$(mktemp -d)
. "$(dirname "$0")/../support/real-window.sh"
trap 'import -window root "$out/last.png" 2>/dev/null; smoke_cleanup' EXIT

mkdir "$work/folder"
cp "$sounds"/* "$work/folder"/
start_x
"$python" "$(dirname "$0")/a11y.py" "$game" "$work/folder" "$out" ||
  fail "read by a screen reader; the game wrote: $(cat "$out/game.log" 2>/dev/null)"
echo "accessibility test passed"
