#!/usr/bin/env bash
# Runs a test executable on a headless Wayland compositor of its own: a private runtime folder,
# weston with its headless back end on a socket named for this run, Qt's Wayland platform.
# Usage: run.sh <test executable> [arguments]
set -euo pipefail
work=$(mktemp -d)
wpid=
cleanup() {
  [ -n "$wpid" ] && kill "$wpid" 2>/dev/null && wait "$wpid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
socket="plumpsel-test-$$"
weston --backend=headless-backend.so --socket="$socket" --idle-time=0 --no-config \
  >"$work/weston.log" 2>&1 &
wpid=$!
for _ in $(seq 1200); do
  [ -S "$XDG_RUNTIME_DIR/$socket" ] && break
  kill -0 "$wpid" 2>/dev/null || break
  sleep 0.05
done
if [ ! -S "$XDG_RUNTIME_DIR/$socket" ]; then
  echo "weston did not start:" >&2
  cat "$work/weston.log" >&2
  exit 1
fi

status=0
env -u DISPLAY WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland QT_QPA_PLATFORMTHEME= \
  SDL_AUDIODRIVER=dummy "$@" || status=$?
[ "$status" -eq 0 ] || { echo "--- weston:" >&2; cat "$work/weston.log" >&2; }
exit "$status"
