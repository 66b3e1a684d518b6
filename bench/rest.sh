#!/usr/bin/env bash
# What the waiting game costs: CPU ticks over 10 s of rest (after the start sound, after a move,
# with the music stopped), per thread, and memory with the music never played and after "Musik".
# The installed program, started from an empty folder under Xvfb, as a user starts it.
# Usage: bench/rest.sh <installed plumpsel> [disk|dummy]...   (default: both drivers)
set -eu
game=$(realpath "$1")
shift
[ $# -gt 0 ] || set -- disk dummy

work=$(mktemp -d)
# The real-window tests' kit: the private X server, the clicks and the places of the buttons.
. "$(dirname "$0")/../tests/support/real-window.sh"
trap smoke_cleanup EXIT
start_x

stat_ticks() {  # stat_ticks <stat file>: utime + stime
  awk '{sub(/.*\) /, ""); print $12 + $13}' "$1"
}
ticks() { stat_ticks "/proc/$1/stat"; }  # ticks <pid>: of the whole process
thread_ticks() {  # thread_ticks <pid>: "name=ticks" for every thread
  for t in /proc/"$1"/task/*; do
    printf '%s=%s ' "$(tr ' ' '_' <"$t/comm")" "$(stat_ticks "$t/stat")"
  done
}
switches() {  # switches <pid>: voluntary + involuntary context switches of all threads
  cat /proc/"$1"/task/*/status | awk '/ctxt_switches/ {s += $2} END {print s}'
}
rest() {  # rest <pid> <label>: ticks and wake-ups over 10 s
  t0=$(ticks "$1") w0=$(switches "$1") p0=$(thread_ticks "$1")
  sleep 10
  t1=$(ticks "$1") w1=$(switches "$1") p1=$(thread_ticks "$1")
  printf '  %-34s %3d ticks, %4d thread wake-ups in 10 s\n' "$2" $((t1 - t0)) $((w1 - w0))
  printf '    threads before: %s\n    threads after:  %s\n' "$p0" "$p1"
}
rss() { awk '/VmRSS/ {printf "%.1f MB", $2 / 1024}' "/proc/$1/status"; }

for driver in "$@"; do
  empty="$work/empty-$driver"
  mkdir "$empty"
  start_game "$game" "$empty" "$driver"
  echo "driver $driver:"
  sleep 3  # the start sound (1.7 s) has ended
  echo "  memory after start, music off:    $(rss $gpid)"
  rest $gpid "at rest after the start sound"
  click $NEU       # "Neues Spiel"
  sleep 1
  click $COLUMN4   # a move in column 4
  sleep 2        # fallen, and its sound ended
  rest $gpid "at rest after a move"
  click $MUSIK     # "Musik" on
  sleep 3
  echo "  memory while the music plays:     $(rss $gpid)"
  click $MUSIK     # "Musik" off: the music stops where it is
  sleep 1
  rest $gpid "at rest with the music stopped"
  click $ENDE      # "Ende"
  wait $gpid || echo "  exit status $?"
  if [ -s "$work/game.log" ]; then sed 's/^/  log: /' "$work/game.log"; fi
done
