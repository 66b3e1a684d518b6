#!/usr/bin/env bash
# The game as a blind player hears it: Debian's screen reader Orca, on the game's X server, in a
# session of its own with its accessibility bus, speaking through speech-dispatcher to no sound
# device. What Orca says is read from its debug log; orca.py plays and listens.
# Usage: orca.sh <game> <sound folder> <folder for what was heard> [<python>]
set -euo pipefail
if [ -z "${PLUMPSEL_ORCA_SESSION:-}" ]; then
  work=$(mktemp -d)
  mkdir -m 700 "$work/runtime"
  mkdir "$work/home"
  # The session bus starts the accessibility bus when first asked, with the environment it was
  # started with: the bus's socket must go to a runtime folder known from the start. Orca's and
  # speech-dispatcher's settings go to a home of their own, never the caller's.
  XDG_RUNTIME_DIR="$work/runtime" HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
    XDG_DATA_HOME="$work/home/.local/share" XDG_CACHE_HOME="$work/home/.cache" \
    PLUMPSEL_ORCA_SESSION="$work" exec dbus-run-session -- bash "$0" "$@"
fi
work=$PLUMPSEL_ORCA_SESSION
game=$(realpath "$1") sounds=$2 out=$3 python=${4:-python3}
mkdir -p "$out"
rm -f "$out"/*
. "$(dirname "$0")/../support/real-window.sh"
opid=
cleanup() {
  # Orca and the speech server it started go before the X server and the buses they talk to;
  # left behind, they would keep asking the bus to restart the accessibility registry.
  if [ -n "$opid" ]; then
    pkill -TERM -P "$opid" 2>/dev/null || true
    kill "$opid" 2>/dev/null || true
    timeout 10 tail --pid="$opid" -f /dev/null || true
  fi
  pkill -TERM -f "speech-dispatcher.*$XDG_RUNTIME_DIR" 2>/dev/null || true
  cp "$work/orca.log" "$out/orca.log" 2>/dev/null || true
  smoke_cleanup
}
trap cleanup EXIT

start_x
dbus-update-activation-environment DISPLAY XDG_RUNTIME_DIR HOME XDG_CONFIG_HOME XDG_DATA_HOME \
  XDG_CACHE_HOME
# Without a sound device speech-dispatcher waits for one for ever: its output goes to ALSA's
# null device, through the module that needs no synthesizer. Orca's log says what it spoke.
mkdir -p "$XDG_CONFIG_HOME/speech-dispatcher"
cat >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<'CONF'
AddModule "dummy" "sd_dummy" ""
DefaultModule dummy
AudioOutputMethod "alsa"
AudioALSADevice "null"
CONF
# Orca writes its debug log in blocks to a file, line by line to a terminal: it gets one. Its
# own words are English, so what is expected of them does not follow the machine's language.
LANG=C.UTF-8 LANGUAGE=en script -qfec "orca --replace --debug-file=/dev/stdout" /dev/null \
  >"$work/orca.log" 2>&1 </dev/null &
opid=$!
for _ in $(seq 600); do
  grep -q "SPEECH OUTPUT: 'Screen reader on.'" "$work/orca.log" && break
  kill -0 "$opid" 2>/dev/null || fail "Orca ended: $(tail -n 20 "$work/orca.log")"
  sleep 0.1
done
grep -q "SPEECH OUTPUT: 'Screen reader on.'" "$work/orca.log" ||
  fail "Orca did not start within 60 s: $(tail -n 20 "$work/orca.log")"

mkdir "$work/folder"
cp "$sounds"/* "$work/folder"/
"$python" "$(dirname "$0")/orca.py" "$game" "$work/folder" "$out" "$work/orca.log" ||
  fail "heard with Orca; the game wrote: $(cat "$out/game.log" 2>/dev/null)"
echo "screen reader test passed"
