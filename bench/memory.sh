#!/usr/bin/env bash
# Memory over a long evening: the installed game plays N games against itself in a real window
# ("Spieler 1" and "Spieler 2" ticked, each end-of-game box answered with Enter, then "Neues
# Spiel"), once with "Löschen" pressed in the ratings window after every game and once with the
# log kept. Prints resident memory and the [heap] mapping after start and after games 1, 10, 50
# and 100 (those not past N left out), the growth per game after the tenth, and what the ratings
# log costs per line.
# Usage: bench/memory.sh <installed plumpsel> [N] [cleared|kept]...   (default: 100, both)
# WRAP="heaptrack -o /tmp/plumpsel" runs the game under a memory profiler.
# LOGBENCH=path/to/plumpsel_logbench adds the in-process figures of the log (default: beside
# the measuring tools in build/bench/window, when built).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
game=$(realpath "$1")
games=${2:-100}
shift $(($# < 2 ? $# : 2))
[ $# -gt 0 ] || set -- cleared kept
logbench=${LOGBENCH:-$here/../build/bench/window/plumpsel_logbench}

work=$(mktemp -d)
# The real-window tests' kit: the private X server, the message boxes, the clicks and the places
# of the buttons.
. "$here/../tests/support/real-window.sh"
trap smoke_cleanup EXIT
start_x

kib() { awk '/^VmRSS:/ {print $2}' "/proc/$gpid/status"; }
heap_kib() {  # the resident part of the [heap] mapping
  awk '/\[heap\]/ {h = 1; next} h && /^Rss:/ {print $2; exit}' "/proc/$gpid/smaps"
}
mib() { awk -v k="$1" 'BEGIN {printf "%.1f", k / 1024}'; }
# The discs on the board at the end of a game: one computer move each, 23 log lines each.
discs() {
  import -window "$win" "$work/board.png"
  local c r points=""
  for r in 1 2 3 4 5 6 7; do
    for c in 1 2 3 4 5 6 7; do
      points+="%[pixel:p{$(cell_x $c),$(cell_y $r)}]\n"
    done
  done
  convert "$work/board.png" -format "$points" info: | grep -c -e "srgb(255,0,0)" -e "srgb(255,255,0)" || true
}

for mode in "$@"; do
  (cd "$work" && SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb exec ${WRAP:-} "$game") \
    >"$work/game.log" 2>&1 &
  gpid=$! launched=$!
  win=$(timeout 60 xdotool search --sync --onlyvisible --name '^Plumpsel$' | head -n 1) ||
    fail "no main window"
  eval "$(xdotool getwindowgeometry --shell "$win")"
  ox=$X oy=$Y
  # Under a profiler the game runs as a child of the profiler's shell.
  [ -z "${WRAP:-}" ] || gpid=$(pgrep -n -f "^$game\$" || pgrep -n -x plumpsel)
  sleep 3  # the start sound has ended
  start_kib=$(kib) start_heap=$(heap_kib)
  printf '%s log, %d games:\n' "$mode" "$games"
  printf '  %-16s %8s MB, [heap] %6s MB\n' "after start" "$(mib "$start_kib")" "$(mib "$start_heap")"
  # The player boxes take clicks once there is a game; the ratings window is shown after they are
  # ticked, as it may cover them.
  new_game
  click $SPIELER1
  click $SPIELER2
  click $BEWERTUNGEN
  form2=$(timeout 20 xdotool search --sync --onlyvisible --name '^Bewertungen$' | head -n 1)
  eval "$(xdotool getwindowgeometry --shell "$form2")"
  loe="$((X + 45)) $((Y + HEIGHT - 41 + 20))"  # "Löschen" in the ratings window
  lines=0 kib10=
  for g in $(seq "$games"); do
    await_box 300
    lines=$((lines + 23 * $(discs)))
    close_box "$box"
    if [ "$mode" = cleared ]; then
      xdotool mousemove ${loe% *} ${loe#* } click 1
      sleep 0.2
    fi
    now=$(kib)
    case $g in 1 | 10 | 50 | 100 | "$games")
      printf '  %-16s %8s MB, [heap] %6s MB\n' "after game $g" "$(mib "$now")" "$(mib "$(heap_kib)")"
      ;;
    esac
    [ "$g" = 10 ] && kib10=$now lines10=$lines
    click $NEU
  done
  if [ -n "$kib10" ] && [ "$games" -gt 10 ]; then
    growth=$(((now - kib10) * 1024 / (games - 10)))
    printf '  growth per game after the tenth: %d bytes' "$growth"
    if [ "$mode" = kept ] && [ "$lines" -gt "$lines10" ]; then
      printf ', %d log lines a game, %d bytes per line' $(((lines - lines10) / (games - 10))) \
        $(((now - kib10) * 1024 / (lines - lines10)))
    fi
    printf '\n'
  fi
  printf '  above start after the last game: %s MB\n' "$(mib $((now - start_kib)))"
  kill "$gpid" 2>/dev/null || true
  wait "$launched" 2>/dev/null || true
  gpid=
done

if [ -x "$logbench" ]; then
  echo "the ratings log in its text area (in-process, lines shaped like the computer's):"
  QT_QPA_PLATFORM=xcb "$logbench"
fi
