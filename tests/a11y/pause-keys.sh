#!/usr/bin/env bash
# The game's windows in-process (PauseKeysTest) on an X server, in a session of its own with the
# accessibility bus and a listener on it as a screen reader listens, typed at with real keys.
# Usage: pause-keys.sh <test program> <python with pyatspi>
set -euo pipefail
if [ -z "${PLUMPSEL_A11Y_SESSION:-}" ]; then
  # A private session bus: the accessibility bus and its registry start on it when first asked
  # for, and end with it.
  PLUMPSEL_A11Y_SESSION=1 exec dbus-run-session -- bash "$0" "$@"
fi
program=$(realpath "$1") python=$2
work=$(mktemp -d)
. "$(dirname "$0")/../support/real-window.sh"
lpid=
trap '[ -n "$lpid" ] && kill "$lpid" 2>/dev/null; smoke_cleanup' EXIT

start_x
"$python" "$(dirname "$0")/listener.py" >"$work/listener.log" 2>&1 &
lpid=$!
for _ in $(seq 600); do
  grep -q '^listening$' "$work/listener.log" && break
  kill -0 "$lpid" 2>/dev/null || fail "the listener ended: $(cat "$work/listener.log")"
  sleep 0.05
done
grep -q '^listening$' "$work/listener.log" || fail "the listener did not register"
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 SDL_AUDIODRIVER=dummy "$program"
kill -0 "$lpid" 2>/dev/null || fail "the listener ended during the test: $(cat "$work/listener.log")"
