#!/usr/bin/env bash
# Runs the real-window storm: the game on its own X server, its main window moved clear of the
# ratings window, then plumpsel_realstorm sending the seeded actions and reading the screen.
# Usage: realstorm.sh <plumpsel> <plumpsel_realstorm> <sound folder> <folder for screenshots>
#                     [more arguments for plumpsel_realstorm]
# PLUMPSEL_REALSTORM_SEED (default 1) and PLUMPSEL_REALSTORM_SECONDS (default 60) pick the run;
# a failing run prints its seed, and the same seed replays the same actions.
set -euo pipefail
game=$(realpath "$1") storm=$(realpath "$2") sounds=$(realpath "$3") shots=$4
shift 4
seed=${PLUMPSEL_REALSTORM_SEED:-1}
seconds=${PLUMPSEL_REALSTORM_SECONDS:-60}
work=$(mktemp -d)
. "$(dirname "$0")/../support/real-window.sh"
trap smoke_cleanup EXIT
cp "$sounds"/* "$work"/
rm -rf "$shots"

# Wide enough to hold the main window to the right of where the ratings window opens.
start_x 2100x1300x24

start_game "$game" "$work" dummy
# With no window manager the windows sit where the program puts them; the ratings window opens
# at x 629..1104, so the main window is moved to the right of it.
xdotool windowmove --sync "$win" 1120 100
await_rest  # the first idle call opens the sounds; the storm starts on a settled game

status=0
"$storm" --pid "$gpid" --window "$win" --seed "$seed" --seconds "$seconds" --shots "$shots" "$@" ||
  status=$?
kill -0 "$gpid" 2>/dev/null || fail "plumpsel is gone"
[ "$status" -eq 0 ] || { echo "game output:" >&2; tail -n 20 "$work/game.log" >&2; }
exit "$status"
