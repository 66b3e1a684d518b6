#!/usr/bin/env bash
# Digit keys typed at the real program in an X window, a table of cases played one after the
# other on one game: each case types its keys, then the board and the bottom bar must show what
# a click into that column would have done, and nothing more. Whether a key was wrongly kept for
# later shows in the case after it, whose own move would then come out of turn.
# Usage: keys.sh <game> <sound folder> <folder for the screenshots>
set -euo pipefail
game=$(realpath "$1") sounds=$2 shots=$3
mkdir -p "$shots"
rm -f "$shots"/*.png
work=$(mktemp -d)
. "$(dirname "$0")/../support/real-window.sh"
trap 'cp "$work/shot.png" "$shots/failed.png" 2>/dev/null; smoke_cleanup' EXIT

bar() { pixel $BAR; }
discs() { board | tr -cd "$1" | wc -c; }

# await <what> <command...>: until the command succeeds, 30 s at most; `what` names the case.
await() {
  local what=$1
  shift
  for _ in $(seq 120); do "$@" && return 0; sleep 0.25; done
  fail "$what: $(board) bar $(bar)"
}
shows() { [ "$(board)" = "$1" ] && [ "$(bar)" = "$2" ]; }
counted() { [ "$(discs R)" -eq "$1" ] && [ "$(discs Y)" -eq "$2" ] && [ "$(bar)" = "$3" ]; }

# The number pad's keys by their digit: pad4 is the key that types 4 with Num Lock on and moves
# left with it off. Named by what they type with Num Lock off, so that xdotool presses only the
# key and X makes it a digit or a move by the state of Num Lock, as it does for a user. (Named
# KP_4, xdotool itself presses Num Lock around the key to reach the digit, and so flips it.)
declare -A PAD=([0]=KP_Insert [1]=KP_End [2]=KP_Down [3]=KP_Next [4]=KP_Left [5]=KP_Begin
  [6]=KP_Right [7]=KP_Home [8]=KP_Up [9]=KP_Prior)
ALL_PAD="pad1 pad2 pad3 pad4 pad5 pad6 pad7 pad8 pad9 pad0"
keys() {
  local key typed=()
  for key in "$@"; do
    if [[ $key == pad? ]]; then typed+=("${PAD[${key#pad}]}"); else typed+=("$key"); fi
  done
  xdotool windowfocus --sync "$win" key "${typed[@]}"
}

# case_ <name> <keys> <board> <bar>: the keys typed, then the board and the bar awaited.
case_() {
  keys $2
  await "$1" shows "$3" "$4"
  echo "ok: $1"
}

mkdir "$work/folder"
cp "$sounds"/* "$work/folder"/
start_x
start_game "$game" "$work/folder"
await_pixel $BAR $RED

# The number pad types digits only with Num Lock on; X starts with it off. With it off the pad's
# keys move, and a screen reader takes them for its own commands: they play nothing. Each case
# with the pad typed tells the state of Num Lock by what plays: a pad key that moved where it
# should have played, or played where it should have moved, leaves another board.
E=.......
keys Num_Lock
keys 4 pad4
keys Num_Lock
new_game
await "keys before the first game do nothing" shows "$E/$E/$E/$E/$E/$E/$E" $RED
echo "ok: keys before the first game do nothing"
case_ "4 on the main row; the pad with Num Lock off did nothing" "$ALL_PAD 4" \
  "$E/$E/$E/$E/$E/$E/...R..." $YELLOW
keys Num_Lock
case_ "5 on the number pad with Num Lock on" pad5 "$E/$E/$E/$E/$E/$E/...RY.." $RED
keys Num_Lock
case_ "Num Lock off again: the pad does nothing; 8, 9 and 0 do nothing, 3 plays" \
  "$ALL_PAD 8 9 0 3" "$E/$E/$E/$E/$E/$E/..RRY.." $YELLOW
keys Num_Lock
case_ "on again: pad 8 and 0 do nothing, pad 2 typed during the fall of pad 1 is dropped" \
  "pad8 pad0 pad1 pad2" "$E/$E/$E/$E/$E/$E/Y.RRY.." $RED
case_ "2 after the fall" 2 "$E/$E/$E/$E/$E/$E/YRRRY.." $YELLOW
cp "$work/shot.png" "$shots/after-keys.png"

# Column 7 filled disc by disc; then a key into it does nothing and the same side stays to move.
col7=(...... ...... ...... ...... ...... ...... ......)
for n in 1 2 3 4 5 6 7; do
  rows=()
  for r in 1 2 3 4 5 6 7; do
    disc=.
    if [ $((8 - r)) -le $n ]; then disc=$([ $(((8 - r) % 2)) -eq 1 ] && echo Y || echo R); fi
    rows+=("${col7[r - 1]}$disc")
  done
  rows[6]="YRRRY.${rows[6]: -1}"
  next=$([ $((n % 2)) -eq 1 ] && echo $RED || echo $YELLOW)
  case_ "7 into column 7, disc $n" 7 "$(IFS=/; echo "${rows[*]}")" $next
done
full="$(IFS=/; echo "${rows[*]}")"
case_ "7 into the full column does nothing" 7 "$full" $RED
case_ "6 plays after it" 6 "${full%YRRRY.Y}YRRRYRY" $YELLOW
cp "$work/shot.png" "$shots/full-column.png"

# With "Spieler 1" ticked, a key move of yellow brings red's reply without more input: every key
# leads to an idle call, as every click does.
click $SPIELER1
keys 1
await "the computer replies to a key move" counted 8 7 $YELLOW
echo "ok: the computer replies to a key move"
click $SPIELER1

# "Spieler 2" ticked while yellow is to move, a key typed right after: the computer moves for
# yellow, the key plays nothing, now or later. Red's own key then plays once.
xdotool mousemove $(($(echo $SPIELER2 | cut -d' ' -f1) + ox)) $(($(echo $SPIELER2 | cut -d' ' -f2) + oy)) click 1 key 5
await "a key for the computer's side does nothing" counted 8 8 $RED
click $SPIELER2
keys 3
await "red's key after the computer's move" counted 9 8 $YELLOW
echo "ok: a key for the computer's side does nothing"
cp "$work/shot.png" "$shots/computer.png"

# The focus frame, Tab by Tab, on each control's own colour, seen against the window just before
# that Tab, when another control had the focus: "Spieler 2" has it from its click, and shows its
# frame already, for the pad's moving keys above have put the window in keyboard mode. The
# hidden players' buttons are passed over; the board comes last. Per row: control; its rectangle
# in the client area (x y width height); the frame's colour; a point of the control's own
# background, inside the rectangle.
FOCUS=(
  "Musik|529 16 95 17|FFFFFF|90 8"
  "Spielfeld|1 1 512 528|FFFFFF|2 2"
  "Ende|540 538 75 25|000000|37 3"
  "Computer|88 538 75 25|000000|37 3"
  "Neues Spiel|8 538 75 25|000000|37 3"
  "Bewertungen|168 538 75 25|000000|37 3"
  "Spieler 1|529 40 95 17|000000|90 8"
  "Spieler 2|529 64 95 17|000000|90 8"
)
# count <shot> <rect> <hex>: the pixels of that colour inside the rectangle. The colour is
# compared with its "#": bare, awk takes "000000" and "0E0000" for the same number.
count() {
  local x y w h
  read -r x y w h <<<"$2"
  convert "$1" -crop "${w}x${h}+$((x + ox))+$((y + oy))" +repage -format %c histogram:info:- |
    awk -v c="#$3" '$3 == c {n = $1 + 0} END {print n + 0}'
}
hex() { convert "$1" -format "%[hex:p{$(($2 + ox)),$(($3 + oy))}]" info: | cut -c1-6; }
# contrast <hex> <hex>: the contrast ratio of two colours as WCAG defines it. The channels are
# read by bash: not every awk reads hexadecimal.
contrast() {
  awk -v a="$((16#${1:0:2})) $((16#${1:2:2})) $((16#${1:4:2}))" \
    -v b="$((16#${2:0:2})) $((16#${2:2:2})) $((16#${2:4:2}))" '
    function ch(v) { v /= 255; return v <= 0.04045 ? v / 12.92 : ((v + 0.055) / 1.055) ^ 2.4 }
    function lum(rgb,  c) { split(rgb, c, " "); return 0.2126 * ch(c[1]) + 0.7152 * ch(c[2]) + 0.0722 * ch(c[3]) }
    BEGIN {
      la = lum(a); lb = lum(b)
      printf "%.2f\n", (la > lb ? la + 0.05 : lb + 0.05) / (la > lb ? lb + 0.05 : la + 0.05)
    }'
}
# At least this many pixels more of the frame's colour: a frame around the control or its label.
FRAME_PIXELS=100
framed() {
  import -window root "$work/shot.png"
  [ $(($(count "$work/shot.png" "$1" "$2") - $3)) -ge $FRAME_PIXELS ]
}
import -window root "$work/unfocused.png"
cp "$work/unfocused.png" "$shots/focus-none.png"
cp "$work/unfocused.png" "$work/previous.png"
for row in "${FOCUS[@]}"; do
  IFS='|' read -r name rect frame at <<<"$row"
  before=$(count "$work/previous.png" "$rect" "$frame")
  keys Tab
  await "a focus frame to be seen on $name (#$frame, $before pixels before)" \
    framed "$rect" "$frame" "$before"
  read -r x y _ <<<"$rect"
  read -r dx dy <<<"$at"
  back=$(hex "$work/unfocused.png" $((x + dx)) $((y + dy)))
  ratio=$(contrast "$frame" "$back")
  echo "ok: focus on $name: #$frame on #$back, contrast $ratio:1"
  awk -v r="$ratio" 'BEGIN {exit !(r >= 3)}' || fail "focus frame on $name: contrast $ratio:1"
  cp "$work/shot.png" "$shots/focus-${name// /-}.png"
  cp "$work/shot.png" "$work/previous.png"
done

# The board's own keys. The marker stands where the last digit played (3); Tab from "Spieler 2"
# passes "Musik" and comes to the board, Right twice puts the marker on column 5, outlined on the
# screen white outside and black inside in the blue beside the discs; Down drops yellow's disc
# there. Home then End move it to the edges, and Down at the full column 7 does nothing.
# column <col>: the discs in that column of a fresh screenshot.
column() { board | tr '/' '\n' | cut -c"$1" | tr -d '.\n' | wc -c; }
# marker_at <col>: the marker's outline seen on that column's left and right side.
marker_at() {
  local left=$((1 + ($1 - 1) * 73)) y=$(cell_y 4)
  import -window root "$work/shot.png"
  [ "$(hex "$work/shot.png" $left $y)" = FFFFFF ] &&
    [ "$(hex "$work/shot.png" $((left + 2)) $y)" = 000000 ] &&
    [ "$(hex "$work/shot.png" $((left + 72)) $y)" = FFFFFF ]
}
import -window root "$work/unfocused.png"
keys Tab Tab
await "the marker on column 3, where the last digit played" marker_at 3
before5=$(column 5)
keys Right Right
await "Right twice: the marker on column 5" marker_at 5
back=$(hex "$work/unfocused.png" $((1 + 4 * 73)) $(cell_y 4))
ratio=$(contrast FFFFFF "$back")
echo "ok: the marker on column 5: #FFFFFF on #$back, contrast $ratio:1"
awk -v r="$ratio" 'BEGIN {exit !(r >= 3)}' || fail "the marker: contrast $ratio:1"
cp "$work/shot.png" "$shots/marker.png"
keys Down
await "Down drops into the marked column" counted 9 9 $RED
[ "$(column 5)" -eq $((before5 + 1)) ] || fail "Down dropped elsewhere than column 5: $(board)"
echo "ok: Down drops into the marked column"
keys Home
await "Home: the marker on column 1" marker_at 1
keys End Down
await "End: the marker on column 7" marker_at 7
await_rest
await "Down into the full column 7 does nothing" counted 9 9 $RED
echo "ok: Home, End, and Down into a full column"
keys shift+Tab
await "the marker gone with the focus" eval '! marker_at 7'
echo "ok: the board's keys"

# The ratings window: its text area shows the focus too, where the style shows only the caret.
click 205 550
ratings=$(timeout 20 xdotool search --sync --onlyvisible --name '^Bewertungen$' | head -n 1) ||
  fail "no ratings window"
main=($ox $oy)
eval "$(xdotool getwindowgeometry --shell "$ratings")"
ox=$X oy=$Y
memo="1 1 473 531"
import -window root "$work/unfocused.png"
before=$(count "$work/unfocused.png" "$memo" 000000)
xdotool windowfocus --sync "$ratings" key Tab Tab
await "a focus frame to be seen on the ratings log" framed "$memo" 000000 "$before"
back=$(hex "$work/unfocused.png" 200 300)
echo "ok: focus on the ratings log: #000000 on #$back, contrast $(contrast 000000 "$back"):1"
cp "$work/shot.png" "$shots/focus-ratings-log.png"
ox=${main[0]} oy=${main[1]}
xdotool windowraise "$win"

end_game
echo "key test passed"
