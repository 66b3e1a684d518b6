#!/usr/bin/env bash
# The screen reader test beside the user's own screen reader: a process named orca (a copy of
# sleep, for Orca finds its others by process name) runs through the test played as it is, and
# with its own Orca killed or stopped a few seconds into the play. The test passes beside it,
# fails within 30 s of its Orca's end or silence, and the other process survives every run; and
# no Orca started outside during a run could see the test's own by its name.
# Usage: orca-alone.sh <game> <sound folder> <folder for what was heard> <python>
set -euo pipefail
game=$1 sounds=$2 out=$3 python=$4
work=$(mktemp -d)
fake=
trap '[ -n "$fake" ] && kill "$fake" 2>/dev/null; rm -rf "$work"' EXIT
cp "$(command -v sleep)" "$work/orca"
"$work/orca" 3600 &
fake=$!
# The caller's session names its own accessibility bus and speech server; the test must use
# neither (here they lead nowhere, so a test that took them would not hear Orca).
export AT_SPI_BUS_ADDRESS="unix:path=$work/no-bus" SPEECHD_ADDRESS="unix_socket:$work/no-speechd"
failures=0
# fault | what the test must say | its status
CASES=(
  "|screen reader test passed|0"
  "kill:4|FAIL: Orca ended during the play|1"
  "stop:4|FAIL: Orca has written nothing for|1"
)
for row in "${CASES[@]}"; do
  IFS='|' read -r fault said status <<<"$row"
  name=${fault:-none}
  got=0
  # A run that hangs shows as one that ended far too late.
  PLUMPSEL_ORCA_FAULT=$fault timeout 240 bash "$(dirname "$0")/orca.sh" "$game" "$sounds" "$out/${name%%:*}" \
    "$python" >"$work/run.txt" 2>&1 &
  run=$!
  # What an Orca of the user's, started now, would see: every process of the user named orca.
  : >"$work/seen"
  while kill -0 "$run" 2>/dev/null; do
    pgrep -u "$(id -u)" -x orca >>"$work/seen" || true
    sleep 0.5
  done
  wait "$run" || got=$?
  ended=$(date +%s%N)
  verdict=ok
  [ "$got" -eq "$status" ] || verdict="FAIL (status $got, expected $status)"
  grep -qF "$said" "$work/run.txt" || verdict="FAIL (no \"$said\")"
  if [ -n "$fault" ]; then
    sent=$(sed -n 's/^fault: .* at \([0-9]*\)$/\1/p' "$work/run.txt")
    if [ -z "$sent" ]; then
      verdict="FAIL (the fault was never sent: Orca did not get as far as the play)"
    else
      after=$(((ended - sent) / 1000000))
      echo "fault $fault: the test ended $after ms after it"
      [ "$after" -le 30000 ] || verdict="FAIL (ended $after ms after the fault, over 30 s)"
    fi
  fi
  kill -0 "$fake" 2>/dev/null || verdict="FAIL (the other process named orca is gone)"
  others=$(sort -u "$work/seen" | grep -vx "$fake" | tr '\n' ' ' || true)
  [ -z "$others" ] || verdict="FAIL (the test's Orca is seen from outside by its name: $others)"
  echo "$verdict: fault ${fault:-none}"
  if [ "$verdict" != ok ]; then
    failures=$((failures + 1))
    sed 's/^/  | /' "$work/run.txt" | grep -v "ignoring unknown child" | tail -n 30
  fi
done
[ "$failures" -eq 0 ] || { echo "FAIL: $failures of ${#CASES[@]} runs" >&2; exit 1; }
echo "the screen reader test leaves another Orca alone and fails soon without its own"
