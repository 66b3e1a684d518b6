#!/usr/bin/env bash
# The game as a blind player hears it: Debian's screen reader Orca, on the game's X server, in a
# session of its own with its accessibility bus, speaking through speech-dispatcher to no sound
# device. What Orca says is read from its debug log; orca.py plays and listens.
# Usage: orca.sh <game> <sound folder> <folder for what was heard> [<python>]
# PLUMPSEL_ORCA_FAULT=kill:<s> or stop:<s> sends the test's own Orca SIGKILL or SIGSTOP that many
# seconds into the play, to see the test fail soon after.
set -euo pipefail
if [ -z "${PLUMPSEL_ORCA_SESSION:-}" ]; then
  work=$(mktemp -d)
  mkdir -m 700 "$work/runtime"
  mkdir "$work/home"
  # Orca allows one of itself per user on the machine, found by process name: beside another it
  # ends at start, and with --replace it kills the others, the user's own screen reader or that of
  # a second run of this test. In a PID namespace of its own it sees no Orca but this one, and the
  # kernel ends whatever is left in there (speech-dispatcher, the buses, the X server) with it.
  ns=(unshare --pid --fork --mount-proc --kill-child)
  [ "$(id -u)" -eq 0 ] || ns+=(--user --map-root-user)
  # The session bus starts the accessibility bus when first asked, with the environment it was
  # started with: the bus's socket must go to a runtime folder known from the start. Orca's and
  # speech-dispatcher's settings go to a home of their own, never the caller's; no address of the
  # caller's accessibility bus or speech server is passed on.
  exec env -u AT_SPI_BUS_ADDRESS -u DBUS_SESSION_BUS_ADDRESS -u SPEECHD_ADDRESS -u SPEECHD_CMD \
    -u SPEECHD_HOST -u SPEECHD_PORT -u SPEECHD_SOCKET \
    XDG_RUNTIME_DIR="$work/runtime" HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
    XDG_DATA_HOME="$work/home/.local/share" XDG_CACHE_HOME="$work/home/.cache" \
    PLUMPSEL_ORCA_SESSION="$work" "${ns[@]}" dbus-run-session -- bash "$0" "$@"
fi
work=$PLUMPSEL_ORCA_SESSION
game=$(realpath "$1") sounds=$2 out=$3 python=${4:-python3}
mkdir -p "$out"
rm -f "$out"/*
. "$(dirname "$0")/../support/real-window.sh"
opid= orca= tpid=
cleanup() {
  local status=$? pid signal=TERM
  # The play, then Orca and the speech server it started go before the X server and the buses
  # they talk to; left behind, they would keep asking the bus to restart the accessibility registry.
  [ -n "$tpid" ] && kill "$tpid" 2>/dev/null || true
  # After a failure Orca may hang or be stopped, and script stops itself with its child: both
  # are killed, not waited for.
  [ "$status" -eq 0 ] || signal=KILL
  for pid in $orca $opid; do
    kill "-$signal" "$pid" 2>/dev/null || true
  done
  for pid in $orca $opid; do
    timeout 10 tail --pid="$pid" -f /dev/null || kill -KILL "$pid" 2>/dev/null || true
  done
  local speechd
  speechd=$(cat "$XDG_RUNTIME_DIR/speech-dispatcher/pid/speech-dispatcher.pid" 2>/dev/null) &&
    kill -TERM "$speechd" 2>/dev/null || true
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
# It runs under another process name than "orca", so that no Orca outside sees it (orca-launch.py).
# Orca says which process it is: script may run short-lived children of its own beside it, and
# on a busy machine a look at script's children can find one of those instead.
LANG=C.UTF-8 LANGUAGE=en PLUMPSEL_ORCA_PID_FILE="$work/orca.pid" script -qfec \
  "exec $(printf '%q' "$python") $(printf '%q' "$(dirname "$0")/orca-launch.py") --debug-file=/dev/stdout" \
  /dev/null >"$work/orca.log" 2>&1 </dev/null &
opid=$!
for _ in $(seq 600); do
  [ -n "$orca" ] || orca=$(cat "$work/orca.pid" 2>/dev/null) || true
  grep -q "SPEECH OUTPUT: 'Screen reader on.'" "$work/orca.log" 2>/dev/null && break
  kill -0 "$opid" 2>/dev/null || fail "Orca ended: $(tail -n 20 "$work/orca.log")"
  sleep 0.1
done
grep -q "SPEECH OUTPUT: 'Screen reader on.'" "$work/orca.log" ||
  fail "Orca did not start within 60 s: $(tail -n 20 "$work/orca.log")"
[ -n "$orca" ] || fail "Orca did not say which process it is ($work/orca.pid)"

mkdir "$work/folder"
cp "$sounds"/* "$work/folder"/
"$python" "$(dirname "$0")/orca.py" "$game" "$work/folder" "$out" "$work/orca.log" &
tpid=$!
# While the play runs, Orca is watched, so that the test fails then and there instead of waiting
# out the play's own limits: once Orca has ended; once it is stopped and its log has stood still
# for STOPPED seconds; or once its log has stood still for STILL seconds, as long as the play
# itself waits for an answer. The log grows many times a second while the game is played, but on
# a machine busier than its cores a slow answer leaves gaps of more than 10 s: only a stopped
# Orca is taken for a silent one at once.
STOPPED=2 STILL=30
fault=${PLUMPSEL_ORCA_FAULT:-}
started=$(date +%s%N) grew=$(date +%s%N) size=-1
while kill -0 "$tpid" 2>/dev/null; do
  now=$(date +%s%N)
  if [ -n "$fault" ] && [ $(((now - started) / 1000000000)) -ge "${fault#*:}" ]; then
    signal=${fault%%:*}
    echo "fault: SIG${signal^^} sent to Orca ($orca) at $now"
    kill "-${signal^^}" "$orca"
    fault=
  fi
  kill -0 "$orca" 2>/dev/null ||
    fail "Orca ended during the play: $(tail -n 5 "$work/orca.log")"
  if [ "$(stat -c %s "$work/orca.log")" != "$size" ]; then
    size=$(stat -c %s "$work/orca.log") grew=$now
  else
    still=$(((now - grew) / 1000000000))
    # The state follows the command's name in parentheses; T is stopped.
    state=$(sed 's/.*) //' "/proc/$orca/stat" 2>/dev/null | cut -d' ' -f1) || true
    [ "$state" = T ] && [ "$still" -ge "$STOPPED" ] &&
      fail "Orca has written nothing for $still s: it is stopped ($(tail -n 3 "$work/orca.log"))"
    [ "$still" -ge "$STILL" ] &&
      fail "Orca has written nothing for $STILL s: it stopped speaking ($(tail -n 3 "$work/orca.log"))"
  fi
  sleep 0.2
done
status=0
wait "$tpid" || status=$?
tpid=
[ "$status" -eq 0 ] || fail "heard with Orca; the game wrote: $(cat "$out/game.log" 2>/dev/null)"
echo "screen reader test passed"
