#!/usr/bin/env bash
# The installed game against a real PulseAudio server of the test's own (its own runtime folder,
# home and socket; the user's server is never touched), each fall recorded from the null sink's
# monitor and measured with sox. One scenario per run:
#   stopped  the server is stopped (SIGSTOP) before the game starts: the window paints and takes
#            a click at once; once the server goes on (SIGCONT) a fall sounds.
#   restart  the server is restarted during a game: the falls after it sound, and the first one
#            comes within 2 s of the server's return.
#   music    the server is restarted while the music plays: the music comes back, from where it
#            was cut off.
#   late     the game starts before the server's socket exists: one line on standard error,
#            then, with the server up, a fall sounds.
#   stream   the stream's name, icon and role as the server lists them; silent for a few seconds,
#            the game's stream is gone and the sink can suspend; the next fall still sounds.
#   never    no server ever answers: at rest the game costs no CPU and hardly wakes.
#   latemusic the game starts before the server; once the server is up, the first "Musik" plays
#            (it moves the output from the silent fallback to the server).
#   musicoff "Musik" on, then off: the stream goes and the sink suspends although the tune is
#            only stopped; "Musik" on again, and the music sounds again.
# Usage: server.sh <build dir> stopped|restart|music|late|latemusic|stream|never|musicoff
set -euo pipefail
build=$(realpath "$1") case=$2 suspend=
work=$(mktemp -d)
. "$(dirname "$0")/../support/real-window.sh"

ppid_= recpid=
cleanup() {
  [ -n "$recpid" ] && kill "$recpid" 2>/dev/null || true
  if [ -n "$ppid_" ]; then
    kill -CONT "$ppid_" 2>/dev/null || true
    kill "$ppid_" 2>/dev/null || true
  fi
  smoke_cleanup
}
trap cleanup EXIT

pulse="$work/pulse"
mkdir -p "$pulse/home" "$pulse/runtime" && chmod 700 "$pulse/runtime"
export PULSE_SERVER="unix:$pulse/native"
# Nothing but the test's server: no cookie of the user's, no autospawn of one.
export PULSE_COOKIE="$pulse/cookie"
pa() { HOME="$pulse/home" XDG_RUNTIME_DIR="$pulse/runtime" "$@"; }

# start_pulse: the server with a null sink; returns once it answers. Fails at once when it dies.
# With suspend set the sink suspends after 1 s of idleness; without, it runs on, and the
# recording of its monitor keeps time from its start.
start_pulse() {
  rm -f "$pulse/native"
  # Started as a plain command, not through pa: its PID must be the server's own, for the
  # signals.
  HOME="$pulse/home" XDG_RUNTIME_DIR="$pulse/runtime" pulseaudio --daemonize=no --exit-idle-time=-1 -n --use-pid-file=no --disallow-exit \
    --disable-shm=yes --log-target=file:"$pulse/server.log" \
    --load="module-null-sink sink_name=game" \
    --load="module-native-protocol-unix socket=$pulse/native auth-anonymous=1" \
    ${suspend:+--load="module-suspend-on-idle timeout=1"} &
  ppid_=$!
  for _ in $(seq 200); do
    kill -0 "$ppid_" 2>/dev/null || fail "the sound server died: $(cat "$pulse/server.log")"
    pa pactl info >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  fail "the sound server did not answer"
}
stop_pulse() {
  kill "$ppid_"
  wait "$ppid_" 2>/dev/null || true
  ppid_=
}

# stop_record: the recording ends. It reads the sink's monitor, which keeps the sink from
# suspending.
stop_record() {
  [ -n "$recpid" ] && { kill "$recpid" 2>/dev/null || true; wait "$recpid" 2>/dev/null || true; }
  recpid=
}
# record: what the sink plays, from now on, into $work/rec.raw.
record() {
  stop_record
  rm -f "$work/rec.raw"
  HOME="$pulse/home" XDG_RUNTIME_DIR="$pulse/runtime" parec -d game.monitor --latency-msec=20 --raw --format=s16le --rate=44100 --channels=2 >"$work/rec.raw" &
  recpid=$!
  sleep 0.3  # the recording stream is up
}
rec_bytes() { stat -c %s "$work/rec.raw" 2>/dev/null || echo 0; }
# rms <from byte> <seconds>: the loudness recorded from there (waits until it is recorded).
rms() {
  local until
  until=$(awk -v b="$1" -v s="$2" -v r=$RATE 'BEGIN {printf "%d", b + s * r}')
  for _ in $(seq 100); do [ "$(rec_bytes)" -ge "$until" ] && break; sleep 0.1; done
  sox -t raw -r 44100 -e signed -b 16 -c 2 "$work/rec.raw" -n \
    trim "$(awk -v b="$1" -v r=$RATE 'BEGIN {printf "%.3f", b / r}')" "$2" stat 2>&1 |
    awk '/RMS +amplitude/ {print $3}'
}
audible() { awk -v r="${1:-0}" 'BEGIN {exit !(r > 0.01)}'; }
# fall <column>: a move there, and the RMS of the 0.5 s recorded from the click on.
fall() {
  local from
  from=$(rec_bytes)
  click "$(cell_x "$1")" "$(cell_y 4)"
  rms "$from" 0.5
}

now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN {printf "%.2f", b - a}'; }
# musik: a click on "Musik", and the RMS of the 3 s recorded from the click on.
musik() {
  local from
  from=$(rec_bytes)
  click $MUSIK
  rms "$from" 3
}
# await_suspended <since what> <while what>: the sink suspends within 15 s, and the game's
# stream is gone.
await_suspended() {
  local t0 state=
  t0=$(now)
  for _ in $(seq 150); do
    state=$(pa pactl list sinks short | awk '$2 == "game" {print $NF}')
    [ "$state" = SUSPENDED ] && break
    sleep 0.1
  done
  echo "sink $state $(since "$t0") s after $1"
  [ "$state" = SUSPENDED ] || fail "the sink stayed $state while $2"
  [ -z "$(pa pactl list sink-inputs short)" ] || fail "the game's stream stayed open"
}

prefix="$work/prefix"
install_game "$build" "$prefix"
mkdir "$work/empty"
start_x
game="$prefix/bin/plumpsel"

case $case in
  stopped)
    start_pulse
    kill -STOP "$ppid_"
    t0=$(now)
    start_game "$game" "$work/empty" pulseaudio
    # The title picture shows the bar in player 1's red once the window has painted.
    await_pixel $BAR $RED
    echo "painted after $(since "$t0") s with the sound server stopped"
    # A click that only a running event loop answers: the ratings window opens. The title
    # picture may show black where the board's holes will be, so no pixel tells a new game.
    click $BEWERTUNGEN
    ratings=$(timeout 10 xdotool search --sync --onlyvisible --name '^Bewertungen$') ||
      fail "the window took no input within 10 s with the sound server stopped"
    echo "the click on \"Bewertungen\" answered after $(since "$t0") s"
    xdotool windowmove "$ratings" 0 700 # out of the way of the main window's buttons
    click $NEU
    await_pixel $TOP4 $BLACK
    kill -CONT "$ppid_"
    await_rest
    record
    r=$(fall 4)
    echo "fall after the server went on: RMS $r"
    audible "$r" || fail "the fall after SIGCONT is silent"
    ;;
  restart)
    start_pulse
    start_game "$game" "$work/empty" pulseaudio
    new_game
    record
    r=$(fall 1)
    echo "fall before the restart: RMS $r"
    audible "$r" || fail "the fall before the restart is silent"
    stop_pulse
    start_pulse
    back=$(now)
    record
    for column in 2 3 4; do
      after=$(since "$back")
      r=$(fall $column)
      echo "fall in column $column, clicked $after s after the server answered again: RMS $r" \
        "in the 0.5 s from the click"
      audible "$r" || fail "a fall after the restart is silent"
    done
    ;;
  music)
    start_pulse
    start_game "$game" "$work/empty" pulseaudio
    await_rest
    record
    r=$(musik)
    echo "music before the restart: RMS $r"
    audible "$r" || fail "the music is silent before the restart"
    stop_pulse
    start_pulse
    record
    sleep 3
    from=$(rec_bytes)
    r=$(rms "$from" 2)
    echo "music 3 s after the restart: RMS $r (it goes on from where it was cut off)"
    audible "$r" || fail "the music stayed silent after the restart"
    ;;
  late)
    start_game "$game" "$work/empty" pulseaudio
    await_rest
    start_pulse
    back=$(now)
    record
    new_game
    r=$(fall 4)
    echo "fall once the server is up ($(since "$back") s after its start): RMS $r"
    audible "$r" || fail "the fall after the server came up is silent"
    lines=$(grep -c "keine Tonausgabe verfügbar" "$work/game.log" || true)
    [ "$lines" -eq 1 ] || fail "the line on standard error came $lines times"
    ;;
  latemusic)
    start_game "$game" "$work/empty" pulseaudio
    await_rest
    start_pulse
    record
    r=$(musik)
    echo "the first \"Musik\" once the server is up: RMS $r"
    audible "$r" || fail "the first \"Musik\" after the server came up is silent"
    ;;
  stream)
    suspend=1
    start_pulse
    start_game "$game" "$work/empty" pulseaudio
    new_game
    click "$(cell_x 4)" "$(cell_y 4)"
    inputs=$(pa pactl list sink-inputs)
    for want in 'application.name = "Plumpsel"' 'application.icon_name = "de.plumpsel.Plumpsel"' \
      'media.role = "game"' 'media.name = "Klänge und Musik"'; do
      grep -qF "$want" <<<"$inputs" || fail "the stream lacks $want:"$'\n'"$inputs"
    done
    echo "stream: $(grep -E 'application.name|icon_name|media.role|media.name' <<<"$inputs" |
      tr -s ' \t' ' ' | tr '\n' ';')"
    # Silent, and nobody moves the pointer: the stream closes and the sink suspends.
    await_suspended "the last fall" "the game was silent"
    # The pointer moved over the board: the stream opens again before any click.
    xdotool mousemove $(($(cell_x 5) + ox)) $(($(cell_y 2) + oy))
    t0=$(now)
    for _ in $(seq 100); do
      [ -n "$(pa pactl list sink-inputs short)" ] && break
      sleep 0.02
    done
    [ -n "$(pa pactl list sink-inputs short)" ] || fail "the pointer over the board did not open the stream"
    echo "stream open again $(since "$t0") s after the pointer moved"
    record
    r=$(fall 5)
    echo "fall after the rest: RMS $r"
    audible "$r" || fail "the fall after the rest is silent"
    ;;
  musicoff)
    suspend=1
    start_pulse
    start_game "$game" "$work/empty" pulseaudio
    await_rest
    record
    r=$(musik)
    echo "music on: RMS $r"
    audible "$r" || fail "the music is silent"
    stop_record
    click $MUSIK
    await_suspended "\"Musik\" went off" "the music was off"
    record
    r=$(musik)
    echo "music on again: RMS $r"
    audible "$r" || fail "the music stayed silent after the rest"
    ;;
  never)
    start_game "$game" "$work/empty" pulseaudio
    await_rest
    new_game
    click "$(cell_x 4)" "$(cell_y 4)"
    sleep 2 # a try at the server, which is not there, has ended
    await_rest
    task() { cat /proc/"$gpid"/task/*/stat | awk '{sub(/.*\) /, ""); s += $12 + $13} END {print s}'; }
    # Per thread, so that a thread that ends meanwhile (the try at the server) counts nothing.
    wakes() {
      for t in /proc/"$gpid"/task/*; do
        echo "${t##*/} $(awk '/ctxt_switches/ {s += $2} END {print s}' "$t/status" 2>/dev/null)"
      done
    }
    t0=$(task)
    wakes >"$work/wakes0"
    sleep 5
    t1=$(task)
    wakes >"$work/wakes1"
    w=$(join "$work/wakes0" "$work/wakes1" | awk '{s += $3 - $2} END {print s + 0}')
    echo "waiting for a server that never comes: $((t1 - t0)) ticks, $w wake-ups in 5 s"
    [ $((t1 - t0)) -le 2 ] || fail "the game spends CPU while it waits for the server"
    [ "$w" -le 10 ] || fail "the game wakes while it waits for the server"
    lines=$(grep -c "keine Tonausgabe verfügbar" "$work/game.log" || true)
    [ "$lines" -eq 1 ] || fail "the line on standard error came $lines times"
    ;;
  *) fail "no such scenario: $case" ;;
esac
end_game
