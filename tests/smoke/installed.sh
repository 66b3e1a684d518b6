#!/usr/bin/env bash
# The installed game as a user starts it: from an empty folder, with nothing but what the install
# put in place.
#   installed: installed to a prefix and started there. No report, the window class is the one
#              the desktop entry names, the start sound plays, a move falls with its sound.
#   moved:     installed to one prefix that is then renamed. No installed file names the build or
#              the first prefix; the start sound plays in the first second, a move falls.
# Usage: installed.sh <build dir> <source dir> installed|moved
set -euo pipefail
build=$(realpath "$1") source=$(realpath "$2") case=$3
work=$(mktemp -d)
. "$(dirname "$0")/../support/real-window.sh"
trap smoke_cleanup EXIT

prefix="$work/prefix-one"
install_game "$build" "$prefix"
if [ "$case" = moved ]; then
  # Text and binary files alike: a path compiled in or written into a file at install time.
  # AddressSanitizer records every instrumented source's unmapped path in the program, so a
  # sanitizer build (never one a user installs) has its programs checked for the prefix only.
  for path in "$build" "$source" "$prefix"; do
    binary=-a
    [ "${SANITIZED_BUILD:-}" = 1 ] && [ "$path" != "$prefix" ] && binary=-I
    hits=$(grep -rlF "$binary" "$path" "$prefix" || true)
    [ -z "$hits" ] || fail "installed files name $path:"$'\n'"$hits"
  done
  mv "$prefix" "$work/prefix-two"
  prefix="$work/prefix-two"
fi

mkdir "$work/empty"
start_x
start_game "$prefix/bin/plumpsel" "$work/empty"

# The start sound, from the install's own data folder, within the first second.
loud 0 1 || fail "no start sound in the first second"

if [ "$case" = installed ]; then
  # A launcher links the window to its desktop entry through the window class.
  class=$(xprop -id "$win" WM_CLASS | sed -n 's/.*= "[^"]*", "\([^"]*\)"$/\1/p')
  wanted=$(sed -n 's/^StartupWMClass=//p' "$prefix/share/applications/de.plumpsel.Plumpsel.desktop")
  echo "window class: $class, desktop entry: $wanted"
  [ -n "$class" ] && [ "$class" = "$wanted" ] || fail "window class '$class' is not '$wanted'"
  # Past the start sound, so that what sounds after the click is the falling sound.
  await_sound $((5 * RATE / 2))
fi

new_game
at=$(sound_bytes)
click $COLUMN4
await_pixel $BOTTOM4 $RED
await_pixel $TOP4 $BLACK
await_pixel $BAR $YELLOW
if [ "$case" = installed ]; then
  loud "$at" 1 || fail "no falling sound after the click"
fi
[ -z "$(boxes)" ] || fail "a message box is open"
! grep -v "^CRITICAL: " "$work/game.log" | grep -q . || fail "the game wrote to standard error"
import -window root "$work/shot.png"
end_game
echo "installed game ($case) passed"
