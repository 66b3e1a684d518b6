#!/usr/bin/env bash
# The real program in a real X window: started in a folder holding its sounds, "Neues Spiel"
# and a column clicked, the screen photographed and read, the computer set to play both sides
# to the end of the game, then ended with "Ende". What it plays goes to a file (SDL's "disk"
# driver), where the sounds must be heard.
# Usage: smoke.sh <plumpsel executable> <sound folder> <folder for the screenshots>
#                 <folder the program takes its start sound from>
set -euo pipefail
game=$1 sounds=$2 shots=$3 data_dir=$4
mkdir -p "$shots"
rm -f "$shots"/*.png
work=$(mktemp -d)
xpid= gpid=
cleanup() {
  [ -n "$gpid" ] && kill "$gpid" 2>/dev/null || true
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cp "$sounds"/* "$work"/
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

# A display number nobody uses.
for n in $(seq 90 190); do
  [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || { display=":$n"; break; }
done
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xpid=$!
export DISPLAY=$display
for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done

(cd "$work" && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw" QT_QPA_PLATFORM=xcb \
  exec "$game") >"$work/game.log" 2>&1 &
gpid=$!
timeout 20 xdotool search --sync --onlyvisible --name '^Plumpsel$' >/dev/null

# With no window manager the client area sits at the window's place, (281, 113).
ox=281 oy=113
pixel() {  # pixel <x> <y> in client coordinates: "r,g,b" of a fresh screenshot
  import -window root "$work/shot.png"
  convert "$work/shot.png" -format \
    "%[fx:int(255*p{$(($1 + ox)),$(($2 + oy))}.r+0.5)],%[fx:int(255*p{$(($1 + ox)),$(($2 + oy))}.g+0.5)],%[fx:int(255*p{$(($1 + ox)),$(($2 + oy))}.b+0.5)]" info:
}
await() {  # await <x> <y> <r,g,b>: until the pixel shows the colour (or fail after 20 s)
  for _ in $(seq 80); do [ "$(pixel "$1" "$2")" = "$3" ] && return 0; sleep 0.25; done
  echo "pixel ($1, $2) is $(pixel "$1" "$2"), expected $3" >&2
  cp "$work/shot.png" "$shots/failed.png"
  return 1
}
click() { xdotool mousemove $(($1 + ox)) $(($2 + oy)) click 1; }

await 600 300 0,0,255   # the blue side bar
await 400 560 255,0,0   # the bottom bar in player 1's colour
cp "$work/shot.png" "$shots/start.png"

# Loud enough somewhere in the first <seconds> of what was played (44.1 kHz, 16-bit stereo)?
heard() {
  for _ in $(seq 80); do
    [ "$(stat -c %s "$work/sound.raw" 2>/dev/null || echo 0)" -ge $(($1 * 176400)) ] && break
    sleep 0.25
  done
  local rms
  rms=$(sox -t raw -r 44100 -e signed -b 16 -c 2 "$work/sound.raw" -n trim 0 "$1" stat 2>&1 |
    awk '/RMS +amplitude/ {print $3}')
  awk -v r="${rms:-0}" 'BEGIN {exit !(r > 0.01)}'
}

# With no input, the start sound: heard when it is where the program looks for it (an installed
# game), otherwise reported missing; either way its open has been carried out.
if [ -e "$data_dir/Start.wav" ]; then
  heard 1 || { echo "no start sound in the first second" >&2; exit 1; }
else
  for _ in $(seq 40); do grep -q "Start.wav" "$work/game.log" && break; sleep 0.25; done
  grep -qx "plumpsel: Couldn't open $data_dir/Start.wav" "$work/game.log" ||
    { echo "the missing start sound was not reported" >&2; cat "$work/game.log" >&2; exit 1; }
fi

click 45 550            # "Neues Spiel"
await 37 38 0,0,0       # hole (1, 1) of the drawn board (image at (1, 1) in the client)
await 73 38 0,0,255     # blue ground between columns 1 and 2
click 256 263           # a hole in column 4
await 256 488 255,0,0   # the disc rests in row 7
await 256 263 0,0,0     # and nowhere above
await 400 560 255,255,0 # player 2 to move
heard 3 || { echo "no falling sound" >&2; exit 1; }
cp "$work/shot.png" "$shots/after-move.png"

# Both sides to the computer: the game runs to its end with no further input.
click 559 48            # "Spieler 1"
click 559 72            # "Spieler 2"
box=
for _ in $(seq 240); do
  ids=$(xdotool search --onlyvisible --name '^Plumpsel$' 2>/dev/null || true)
  [ "$(echo "$ids" | grep -c .)" -ge 2 ] && { box=$(echo "$ids" | tail -n 1); break; }
  sleep 0.25
done
[ -n "$box" ] || { echo "no end-of-game message after 60 s" >&2; import -window root "$shots/failed.png"; exit 1; }
import -window root "$shots/game-over.png"
xdotool windowfocus --sync "$box" key Return
for _ in $(seq 40); do
  [ "$(xdotool search --onlyvisible --name '^Plumpsel$' | grep -c .)" -eq 1 ] && break
  sleep 0.25
done

click 577 550           # "Ende"
status=0
timeout 10 tail --pid="$gpid" -f /dev/null || status=$?
wait "$gpid" || status=$?
gpid=
[ "$status" -eq 0 ] || { echo "plumpsel ended with $status" >&2; cat "$work/game.log" >&2; exit 1; }
echo "smoke test passed"
