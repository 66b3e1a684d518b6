#!/usr/bin/env bash
# Measures the running game in a real X window (Xvfb, no window manager) and prints the figures
# side by side with a bare Qt window of the same size:
#   - start-up to the mapped and to the first painted main window, and memory after start
#     (median of RUNS runs);
#   - CPU while waiting for input (10 s);
#   - the wall time of a 6-row fall against its 210 ms of pauses, and whether every row was seen;
#   - CPU and memory while the computer plays both sides.
# Usage: bench/measure.sh [BUILD_DIR]   (default: build; needs plumpsel, plumpsel_screenwatch and
# plumpsel_bare_window built there; GAME=path/to/plumpsel measures another build of the game,
# e.g. an installed one whose start sound is in place; STARTUP_ONLY=1 stops after the start-up
# figures)
set -euo pipefail
# A desktop session has a session bus; without one, every Qt program spends its start-up trying
# to launch a bus of its own, which weighs far more than anything measured here.
# SESSION_BUS=0 measures without one.
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && [ "${SESSION_BUS:-1}" = 1 ] &&
  command -v dbus-run-session >/dev/null; then
  exec dbus-run-session -- bash "$0" "$@" 2> >(grep -v "Failed to set fd limit" >&2)
fi
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
runs=${RUNS:-7}
game=$(realpath "${GAME:-$build/src/app/plumpsel}")
watch="$build/bench/window/plumpsel_screenwatch"
bare="$build/bench/window/plumpsel_bare_window"
for f in "$game" "$watch" "$bare"; do [ -x "$f" ] || { echo "not built: $f" >&2; exit 2; }; done

work=$(mktemp -d)
cp "$here/../assets/sounds/"* "$work/" 2>/dev/null || echo "note: no sound files found; the game runs without them" >&2
# The real-window tests' kit: the private X server, the clicks and the places of the buttons.
. "$here/../tests/support/real-window.sh"
pids=()
cleanup() { for p in "${pids[@]}" $xpid; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"; }
trap cleanup EXIT
start_x
export QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy

# With no window manager there is no frame: the main window's client area opens at its place.
ox=$FORM1_X oy=$FORM1_Y
panel2="$((ox + 300)),$((oy + 550))"   # a point of the bottom bar, red at start
clk=$(getconf CLK_TCK)
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
rss_kib() { awk '/^VmRSS/ {print $2}' "/proc/$1/status"; }
hwm_kib() { awk '/^VmHWM/ {print $2}' "/proc/$1/status"; }
median() {  # median <numbers, one a line>
  printf '%s' "$1" | sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : int((a[NR/2] + a[NR/2+1]) / 2)}'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
mib() { awk -v k="$1" 'BEGIN {printf "%.1f", k / 1024}'; }

# Starts "$@" in $work and sets $mapped_ms and $painted_ms to the ms until its window is mapped
# and until the watched point shows red, and $pid.
start_and_wait_painted() {
  local fifo="$work/watch.$RANDOM" mapfile="$work/map.$RANDOM"
  mkfifo "$fifo"
  "$watch" 15000 "$panel2=ff0000" >"$fifo" &
  local wpid=$!
  exec 3<"$fifo"
  read -r _ <&3   # "ready"
  # The X server tells every client that asked when a window is mapped; the time is taken as
  # the line arrives, without starting a process.
  (stdbuf -oL xev -root -event substructure 2>/dev/null | while IFS= read -r line; do
     case $line in MapNotify*) echo "${EPOCHREALTIME/./}" >"$mapfile"; break;; esac
   done) &
  local mpid=$!
  sleep 0.2      # xev has chosen its events
  local t0; t0=$(date +%s%N)
  (cd "$work" && exec "$@" >/dev/null 2>&1) &
  pid=$!
  pids+=("$pid")
  local t1="" line
  while read -r line <&3; do t1=${line%% *}; done
  exec 3<&-
  wait "$wpid" || { echo "window never painted" >&2; return 1; }
  pkill -P "$mpid" xev 2>/dev/null || true
  wait "$mpid" 2>/dev/null || true
  rm -f "$fifo"
  painted_ms=$(( (t1 - t0) / 1000000 ))
  mapped_ms=$(( ($(cat "$mapfile") * 1000 - t0) / 1000000 ))
  rm -f "$mapfile"
}

stop() { kill "$1" 2>/dev/null || true; wait "$1" 2>/dev/null || true; }

# The two programs take turns, so that whatever else the machine does meanwhile weighs on both.
declare -A ms=([bare]="" [text]="" [game]="") mapped=([bare]="" [text]="" [game]="") rss=([bare]="" [text]="" [game]="")
for _ in $(seq "$runs"); do
  for who in bare text game; do
    case $who in
      bare) start_and_wait_painted "$bare" ;;
      text) start_and_wait_painted "$bare" --text ;;
      game) start_and_wait_painted "$game" ;;
    esac
    sleep 1
    ms[$who]+="$painted_ms"$'\n'; mapped[$who]+="$mapped_ms"$'\n'; rss[$who]+="$(rss_kib "$pid")"$'\n'
    stop "$pid"
  done
done
if [ -n "${SHOW_RUNS:-}" ]; then
  for who in bare text game; do echo "$who painted: $(echo ${ms[$who]}); mapped: $(echo ${mapped[$who]})"; done >&2
fi
bare_map=$(median "${mapped[bare]}"); game_map=$(median "${mapped[game]}")
text_map=$(median "${mapped[text]}"); text_ms=$(median "${ms[text]}")
bare_ms=$(median "${ms[bare]}"); game_ms=$(median "${ms[game]}")
bare_rss=$(median "${rss[bare]}"); game_rss=$(median "${rss[game]}")
printf '%-44s %10s %10s %8s\n' "figure" "bare Qt" "plumpsel" "ratio"
printf '%-44s %10s %10s %8s\n' "start-up to mapped window (ms, median)" "$bare_map" "$game_map" \
  "$(ratio "$game_map" "$bare_map")"
printf '%-44s %10s %10s %8s\n' "start-up to first painted window (ms, median)" "$bare_ms" "$game_ms" \
  "$(ratio "$game_ms" "$bare_ms")"
# The same bare window with one line of text: how much of the difference is the one-time set-up of
# fonts that every window with text pays.
printf '%-44s %10s %10s %8s\n' "  bare Qt window with one line of text" "" "" ""
printf '%-44s %10s %10s %8s\n' "    mapped / first painted (ms, median)" "$text_map" "$text_ms" ""
printf '%-44s %10s %10s %8s\n' "memory after start (RSS MiB, median)" "$(mib "$bare_rss")" \
  "$(mib "$game_rss")" "$(ratio "$game_rss" "$bare_rss")"
[ "${STARTUP_ONLY:-0}" = 1 ] && exit 0

# CPU while waiting for input.
idle_cpu() {
  local p=$1 a b
  sleep 2
  a=$(ticks "$p"); sleep 10; b=$(ticks "$p")
  awk -v d=$((b - a)) -v c="$clk" 'BEGIN {printf "%.2f", 100 * d / c / 10}'
}
start_and_wait_painted "$bare"; bare_cpu=$(idle_cpu "$pid"); stop "$pid"
start_and_wait_painted "$game"; game_pid=$pid; game_cpu=$(idle_cpu "$pid")
printf '%-44s %10s %10s\n' "CPU while waiting for input (% over 10 s)" "$bare_cpu" "$game_cpu"

# A fall into an empty column: the disc must show in each of the 7 rows of column 4.
cell_point() { echo "$((ox + 1 + 3 * 73 + 36)),$((oy + 1 + ($1 - 1) * 75 + 37))"; }
click $NEU          # "Neues Spiel"
sleep 1.5           # the wipe
points=(); for r in 1 2 3 4 5 6; do points+=("$(cell_point $r)"); done; points+=("$(cell_point 7)=ff0000")
"$watch" 5000 "${points[@]}" >"$work/fall.txt" &
wpid=$!
for _ in $(seq 50); do [ -s "$work/fall.txt" ] && break; sleep 0.05; done
click $TOP4         # column 4, top row
wait "$wpid" || true
awk '$2 != "" && $3 == "ff0000" && !($2 in first) {first[$2] = $1}
     END {
       seen = 0; for (r = 0; r < 7; r++) if (r in first) seen++
       if (!(0 in first) || !(6 in first)) {print "fall: not seen on screen"; exit}
       printf "%-44s %10s %10.0f %8s\n", "6-row fall, first to last row (ms)", "210", (first[6] - first[0]) / 1e6, ""
       printf "%-44s %10s %10d\n", "rows of the fall seen red on screen", "7", seen
     }' "$work/fall.txt"

# Both sides to the computer: CPU and memory while it plays.
click $SPIELER1   # "Spieler 1"
click $SPIELER2   # "Spieler 2"
a=$(ticks "$game_pid"); sleep 10; b=$(ticks "$game_pid")
printf '%-44s %10s %10s\n' "CPU while the computer plays both sides (%)" "" \
  "$(awk -v d=$((b - a)) -v c="$clk" 'BEGIN {printf "%.1f", 100 * d / c / 10}')"
printf '%-44s %10s %10s\n' "peak memory after 10 s of play (MiB)" "" \
  "$(mib "$(hwm_kib "$game_pid")")"
stop "$game_pid"
