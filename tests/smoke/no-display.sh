#!/usr/bin/env bash
# The installed game started where no display can be reached: one line of its own on standard
# error and status 1, never Qt's abort with a core dump.
# Usage: no-display.sh <build dir>
set -euo pipefail
build=$(realpath "$1")
work=$(mktemp -d)
. "$(dirname "$0")/../support/real-window.sh"
trap smoke_cleanup EXIT

install_game "$build" "$work/prefix"
# A display that was there and is gone: a server's number after the server has ended.
start_x
dead=$DISPLAY
kill "$xpid"
wait "$xpid" 2>/dev/null || true
xpid=
for _ in $(seq 100); do xdpyinfo -display "$dead" >/dev/null 2>&1 || break; sleep 0.05; done

cases=(
  "nothing           -              -"
  "dead-x-server     $dead          -"
  "no-wayland-socket -              wayland-gone"
)

mkdir -m 700 "$work/runtime-empty"
for row in "${cases[@]}"; do
  read -r label display wayland <<<"$row"
  echo "== $label"
  folder="$work/folder-$label"
  mkdir "$folder"
  env=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$work/runtime-empty"
    SDL_AUDIODRIVER=dummy)
  [ "$display" = - ] || env+=(DISPLAY="$display")
  [ "$wayland" = - ] || env+=(WAYLAND_DISPLAY="$wayland")
  status=0
  (cd "$folder" && ulimit -c unlimited && exec timeout 20 "${env[@]}" "$work/prefix/bin/plumpsel") \
    >"$work/out" 2>"$work/err" || status=$?
  echo "status $status, standard error:"
  cat "$work/err"
  [ "$status" -eq 1 ] || fail "$label: status $status, expected 1"
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$label: not exactly one line on standard error"
  [ ! -s "$work/out" ] || fail "$label: output on standard output"
  [ -z "$(ls "$folder")" ] || fail "$label: left files behind: $(ls "$folder")"
done
echo "no display passed"
