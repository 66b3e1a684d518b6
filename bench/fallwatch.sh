#!/usr/bin/env bash
# Times every fall of the real game on an X server while the seeded real-window storm runs
# against it (random clicks on the board and on every button and box, the ratings window shown
# and closed, end-of-game boxes closed with Enter, both sides mostly played by the computer),
# with the ratings log already holding the lines of 20 games. Prints the falls timed, the median
# and longest fall against its 35 ms a row of pauses, the longest gap between two rows of a fall
# on screen (the longest stall of the event loop inside a running move) and the time from a
# landing to the next fall.
# Usage: bench/fallwatch.sh [BUILD_DIR]   (default: build; needs plumpsel, plumpsel_realstorm
# and plumpsel-analyse built there). SEED (default 7) and RUN_SECONDS (default 180) pick the run;
# GAME=path/to/plumpsel measures another build of the game. NICE=-10 runs the X server, the game
# and the watcher at that niceness (root only), which keeps other work on a busy machine (a
# parallel build) from holding the falls: the figures then show the program rather than the load.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
game=$(realpath "${GAME:-$build/src/app/plumpsel}")
storm="$build/tests/realstorm/plumpsel_realstorm"
analyse="$build/tools/analyse/plumpsel-analyse"
for f in "$game" "$storm" "$analyse"; do [ -x "$f" ] || { echo "not built: $f" >&2; exit 2; }; done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The lines of 20 games: the computer's 23 lines for every move of 20 self-played games.
for g in $(seq 20); do
  moves=""
  for _ in $(seq 30); do
    out=$("$analyse" --seed "$g" "$moves")
    head -n 23 <<<"$out" >>"$work/log.txt"
    move=$(sed -n 's/^move: //p' <<<"$out")
    [ "$move" = none ] && break
    moves+=$move
  done
done
echo "ratings log before the run: $(wc -l <"$work/log.txt") lines (20 games)"
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"

PLUMPSEL_REALSTORM_SEED=${SEED:-7} PLUMPSEL_REALSTORM_SECONDS=${RUN_SECONDS:-180} \
  nice -n "${NICE:-0}" bash "$here/../tests/realstorm/realstorm.sh" "$game" "$storm" "$here/../assets/sounds" \
  "$work/shots" --paste "$work/log.txt" --falls "$work/falls.txt" | tee "$work/out.txt" || true

awk '$1 == 6 {n++; if ($2 > m) m = $2}
     END {if (n) printf "goal: longest 6-row fall %.1f ms, within 10 %% of 210 ms: %s\n", m, (m <= 231 ? "yes" : "no")}' \
  "$work/falls.txt"
awk '/longest gap between two rows/ {sub(/.*fall: /, ""); g = $1 + 0
       printf "goal: no stall over 100 ms: %s\n", (g <= 100 ? "yes" : "no")}' "$work/out.txt"
