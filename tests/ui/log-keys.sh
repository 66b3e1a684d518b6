#!/usr/bin/env bash
# The ratings log typed into at the real window with real X key and pointer events: umlauts and a
# dead key, Enter, a selection with Shift, copying through the clipboard, the middle button
# pasting the X selection, Undo and Redo, and Escape kept by the text area. What the log holds is read as
# another program would paste it, from the X selections.
# Usage: log-keys.sh <game> <sound folder> <plumpsel_xselection>
set -euo pipefail
game=$(realpath "$1") sounds=$2 xsel=$(realpath "$3")
work=$(mktemp -d)
. "$(dirname "$0")/../support/real-window.sh"
trap smoke_cleanup EXIT

keys() { xdotool windowfocus --sync "$form2" key "$@"; }
# await_selection <primary|clipboard> <text>: until that X selection holds the text (20 s).
await_selection() {
  local now
  for _ in $(seq 80); do
    now=$(QT_QPA_PLATFORM=xcb "$xsel" "$1" 2>/dev/null) || true
    [ "$now" = "$2" ] && return 0
    sleep 0.25
  done
  fail "the $1 selection holds '$now', expected '$2'"
}
# The whole log through Ctrl+A and Ctrl+C.
await_log() {
  keys ctrl+a ctrl+c
  await_selection clipboard "$1"
  echo "ok: $2"
}

mkdir "$work/folder"
cp "$sounds"/* "$work/folder"/
start_x
start_game "$game" "$work/folder"
await_pixel $BAR $RED
click $BEWERTUNGEN
form2=$(timeout 20 xdotool search --sync --onlyvisible --name '^Bewertungen$' | head -n 1) ||
  fail "no ratings window"
eval "$(xdotool getwindowgeometry --shell "$form2")"
# A click into the log gives it the focus and the caret, on its one empty line.
xdotool mousemove $((X + 200)) $((Y + 200)) click 1

keys shift+h a l l o space adiaeresis odiaeresis udiaeresis ssharp shift+adiaeresis
keys dead_acute e Return z w e i
await_log "Hallo äöüßÄé
zwei" "umlauts, a dead key and Enter typed"

keys ctrl+Home shift+End
await_selection primary "Hallo äöüßÄé"
echo "ok: selected with Shift, the X selection holds it"

# The middle button pastes the X selection where it is pressed: right of the end of line 2.
line_height=14
xdotool mousemove $((X + 400)) $((Y + 1 + 4 + line_height + line_height / 2)) click 2
await_log "Hallo äöüßÄé
zweiHallo äöüßÄé" "the middle button pasted the selection"

keys ctrl+z
await_log "Hallo äöüßÄé
zwei" "Ctrl+Z took the paste back"

keys ctrl+shift+z
await_log "Hallo äöüßÄé
zweiHallo äöüßÄé" "Ctrl+Shift+Z brought it again"
keys ctrl+z
await_log "Hallo äöüßÄé
zwei" "and Ctrl+Z took it back once more"

keys ctrl+End ctrl+v
await_log "Hallo äöüßÄé
zweiHallo äöüßÄé
zwei" "Ctrl+V pasted the clipboard"

keys Escape
sleep 0.5
xdotool search --onlyvisible --name '^Bewertungen$' | grep -qx "$form2" ||
  fail "Escape in the log closed the window"
echo "ok: Escape stayed in the log"
