# Shared pieces of the real-window tests, sourced by each of their scripts and by the measuring
# scripts in bench/: a private X server, the game started as a user starts it, its windows found
# by name, pixels read from screenshots, real pointer and key events, and what it played read from
# SDL's disk driver. It sits beside the C++ kit and the layout numbers it reads (layout.sh).
# The sourcing script sets `work` (a scratch folder it owns) before calling anything here.

xpid= gpid=
smoke_cleanup() {
  [ -n "$gpid" ] && kill -9 "$gpid" 2>/dev/null || true
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}

fail() {
  echo "FAIL: $*" >&2
  [ -s "$work/game.log" ] && { echo "--- game output:" >&2; cat "$work/game.log" >&2; }
  exit 1
}

# start_x [<screen>]: the X server, its screen 1280x1024x24 unless given; it picks a free display
# itself and writes its number to the pipe. From then on every program the script starts, the
# game and every helper that reads the screen, goes to this server through X, whatever display,
# Wayland socket or Qt platform the caller's session named.
start_x() {
  exec {fd}>"$work/display"
  Xvfb -displayfd "$fd" -screen 0 "${1:-1280x1024x24}" -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xpid=$!
  exec {fd}>&-
  for _ in $(seq 1200); do [ -s "$work/display" ] && break; sleep 0.05; done
  [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=":$(head -n 1 "$work/display")" QT_QPA_PLATFORM=xcb
  unset WAYLAND_DISPLAY
  export XDG_RUNTIME_DIR="$work/runtime"
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
}

# start_game <executable> <folder> [<audio driver>]: started in folder on the X server, its
# output in $work/game.log; with the disk driver (the default) what it plays is written to
# $work/sound.raw. Waits for the main window and sets `gpid`, `win` and the client origin (ox, oy).
start_game() {
  rm -f "$work/sound.raw"
  (cd "$2" && SDL_AUDIODRIVER=${3:-disk} SDL_DISKAUDIOFILE="$work/sound.raw" QT_QPA_PLATFORM=xcb \
    exec "$1") >"$work/game.log" 2>&1 &
  gpid=$!
  win=$(timeout 20 xdotool search --sync --onlyvisible --name '^Plumpsel$' | head -n 1) ||
    fail "no main window"
  # No window manager: the window's place is its client area's.
  eval "$(xdotool getwindowgeometry --shell "$win")"
  ox=$X oy=$Y
}

# The message boxes are captioned with the application title, like the main window.
boxes() {
  xdotool search --onlyvisible --name '^Plumpsel$' 2>/dev/null | grep -vx "$win" || true
}

# await_box <seconds>: sets `box` to the first message box seen within that time, else fails.
await_box() {
  local until=$(($(date +%s%N) + $1 * 1000000000))
  box=
  while [ "$(date +%s%N)" -lt "$until" ]; do
    box=$(boxes | head -n 1)
    [ -n "$box" ] && return 0
    sleep 0.02
  done
  fail "no message box within $1 s"
}

close_box() {
  xdotool windowfocus --sync "$1" key Return
  for _ in $(seq 100); do boxes | grep -qx "$1" || return 0; sleep 0.05; done
  fail "the message box did not close"
}

pixel() {  # pixel <x> <y> in client coordinates: "r,g,b" of a fresh screenshot
  import -window root "$work/shot.png"
  convert "$work/shot.png" -format \
    "%[fx:int(255*p{$(($1 + ox)),$(($2 + oy))}.r+0.5)],%[fx:int(255*p{$(($1 + ox)),$(($2 + oy))}.g+0.5)],%[fx:int(255*p{$(($1 + ox)),$(($2 + oy))}.b+0.5)]" info:
}

await_pixel() {  # await_pixel <x> <y> <r,g,b>: until the pixel shows the colour (fails after 20 s)
  for _ in $(seq 80); do [ "$(pixel "$1" "$2")" = "$3" ] && return 0; sleep 0.25; done
  fail "pixel ($1, $2) is $(pixel "$1" "$2"), expected $3"
}

click() { xdotool mousemove $(($1 + ox)) $(($2 + oy)) click 1; }

# board: the 49 cells of a fresh screenshot, top row first, rows joined by "/": R red, Y yellow,
# . a hole, ? anything else (the title picture, a disc drawn half).
board() {
  import -window root "$work/shot.png"
  local format= row col
  for row in 1 2 3 4 5 6 7; do
    for col in 1 2 3 4 5 6 7; do
      format+="%[hex:p{$(($(cell_x $col) + ox)),$(($(cell_y $row) + oy))}] "
    done
  done
  convert "$work/shot.png" -format "$format" info: | awk '{
    for (i = 1; i <= NF; ++i) {
      c = toupper(substr($i, 1, 6))
      s = s (c == "FF0000" ? "R" : c == "FFFF00" ? "Y" : c == "000000" ? "." : "?")
      if (i % 7 == 0 && i < NF) s = s "/"
    }
    print s
  }'
}

# await_rest [<seconds>]: until the game has come to rest: its main thread blocked in the event
# loop's poll (not in a pause, not running) and under 5 ms on a processor over 0.3 s. Judged by
# what the program does, so a busy machine makes it slower, never wrong; fails after 60 s.
await_rest() {
  local task="/proc/$gpid/task/$gpid" limit=${1:-60} before ran
  local until=$(($(date +%s) + limit))
  while [ "$(date +%s)" -lt "$until" ]; do
    before=$(cut -d ' ' -f 1 "$task/schedstat" 2>/dev/null) || fail "plumpsel is gone"
    sleep 0.3
    ran=$(cut -d ' ' -f 1 "$task/schedstat" 2>/dev/null) || fail "plumpsel is gone"
    case $(cat "$task/wchan" 2>/dev/null) in
      poll_schedule_timeout* | do_sys_poll*) [ $((ran - before)) -lt 5000000 ] && return 0 ;;
    esac
  done
  fail "the game did not come to rest within $limit s (main thread: $(cat "$task/wchan"))"
}

# new_game: "Neues Spiel" pressed for the first time; returns once its wipe is over, when a click
# into the board counts. The first wipe clears a board that is drawn empty, so no pixel shows its
# end: after the board has appeared, the game is waited for until it rests again.
new_game() {
  click $NEU
  await_pixel $TOP4 $BLACK
  await_rest
}

# Places of the main window's controls in client coordinates.
. "$(dirname "${BASH_SOURCE[0]}")/layout.sh"
COLUMN4="$(cell_x 4) $(cell_y 4)"
# Pixels that tell the state: the bottom bar, the top hole and the bottom hole of column 4.
BAR="400 560" TOP4="$(cell_x 4) $(cell_y 1)" BOTTOM4="$(cell_x 4) $(cell_y 7)"
RED=255,0,0 YELLOW=255,255,0 BLACK=0,0,0 BLUE=0,0,255

# Bytes per second of what the disk driver writes (44.1 kHz, 16-bit stereo).
RATE=176400
sound_bytes() { stat -c %s "$work/sound.raw" 2>/dev/null || echo 0; }
# await_sound <bytes> [<from byte>]: until that much has been played (the driver writes in real
# time), or the output has come to rest after playing past <from>: the game stops its output
# while nothing sounds, and the file stops growing with it.
await_sound() {
  local last=-1 size
  for _ in $(seq 100); do
    size=$(sound_bytes)
    [ "$size" -ge "$1" ] && return 0
    [ "$size" -gt "${2:-0}" ] && [ "$size" -eq "$last" ] && return 0
    last=$size
    sleep 0.2
  done
  fail "the sound output neither reached $1 bytes nor came to rest"
}
# loud <from byte> <seconds>: is what was played from there, for up to that long, louder than
# silence?
loud() {
  await_sound $(($1 + $2 * RATE)) "$1"
  local rms
  rms=$(sox -t raw -r 44100 -e signed -b 16 -c 2 "$work/sound.raw" -n \
    trim "$(awk -v b="$1" -v r=$RATE 'BEGIN {printf "%.3f", b / r}')" "$2" stat 2>&1 |
    awk '/RMS +amplitude/ {print $3}')
  echo "RMS from $(awk -v b="$1" -v r=$RATE 'BEGIN {printf "%.2f", b / r}') s for $2 s: ${rms:-none}"
  awk -v r="${rms:-0}" 'BEGIN {exit !(r > 0.01)}'
}

# end_game: "Ende" clicked; the program must end by itself with status 0.
end_game() {
  click $ENDE
  local status=0
  timeout 10 tail --pid="$gpid" -f /dev/null || fail "\"Ende\" did not end the program"
  wait "$gpid" || status=$?
  gpid=
  [ "$status" -eq 0 ] || fail "plumpsel ended with status $status"
}

# install_game <build dir> <prefix>: the build installed as a user installs it.
install_game() {
  cmake --install "$1" --prefix "$2" >"$work/install.log" 2>&1 ||
    fail "install failed: $(cat "$work/install.log")"
}

# The highest resident memory of the running game so far, in KiB.
peak_kib() { awk '/^VmHWM:/ {print $2}' "/proc/$gpid/status"; }
