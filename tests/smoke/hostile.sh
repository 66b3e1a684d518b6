#!/usr/bin/env bash
# Hostile files under the sound names in the folder the installed game is started from: a FIFO
# (an open that would wait for a writer for ever), a link to /dev/zero (endless data) and a large
# sparse file (100 MB of nothing). Each must be refused with a report box soon after the sound is
# asked for ("Fallen.WAV" at a move, "Start.mid" at the first idle call), leave the board and the
# side to move as they were, cost no memory, and leave a game that plays on and ends with "Ende".
# The first row is the same run with no such file: no box, and the memory all rows are held to.
# Usage: hostile.sh <build dir>
set -euo pipefail
build=$(realpath "$1")
work=$(mktemp -d)
. "$(dirname "$0")/../support/real-window.sh"
trap smoke_cleanup EXIT

# The report must come: an open that waits for ever is what the hostile files aim at. How soon it
# comes is printed, not judged, for a busy machine only makes it later.
box_seconds=${BOX_SECONDS:-30}
# Above the clean run's highest memory, a refused file may cost at most this much.
spare_kib=$((${SPARE_MIB:-48} * 1024))

install_game "$build" "$work/prefix"
start_x

cases=(
  "none        -"
  "Fallen.WAV  fifo"
  "Fallen.WAV  zero-link"
  "Fallen.WAV  sparse"
  "Start.mid   fifo"
  "Start.mid   zero-link"
  "Start.mid   sparse"
)

# The centre of the sixth cell of column 4, well away from the centre of its fourth.
COLUMN4_ROW6="$(cell_x 4) $(cell_y 6)"

ms_since() { echo $((($(date +%s%N) - $1) / 1000000)); }

for row in "${cases[@]}"; do
  read -r name kind <<<"$row"
  echo "== $name: $kind"
  folder="$work/folder-$name-$kind"
  mkdir "$folder"
  case $kind in
    fifo) mkfifo "$folder/$name" ;;
    zero-link) ln -s /dev/zero "$folder/$name" ;;
    sparse) truncate -s 100M "$folder/$name" ;;
  esac

  start_game "$work/prefix/bin/plumpsel" "$folder"
  shown=$(date +%s%N)
  if [ "$name" = Start.mid ]; then
    # The music is opened at the first idle call, right after the window has been shown.
    await_box "$box_seconds"
    echo "report box after $(ms_since "$shown") ms"
    close_box "$box"
    await_pixel $BAR $RED
  fi

  new_game
  if [ "$name" = Fallen.WAV ]; then
    asked=$(date +%s%N)
    click $COLUMN4
    await_box "$box_seconds"
    echo "report box after $(ms_since "$asked") ms"
    close_box "$box"
    # The move did not take place.
    await_pixel $BAR $RED
    [ "$(pixel $BOTTOM4)" = "$BLACK" ] || fail "a disc fell although its sound was refused"
    # Without the hostile file the same click plays from the install's own sounds.
    rm "$folder/$name"
    # Into another cell of the column: two presses on one spot within the double-click time
    # are a double click, whose second press drops no disc, and closing a report with Return
    # takes less than that.
    click $COLUMN4_ROW6
  else
    click $COLUMN4
  fi

  await_pixel $BOTTOM4 $RED
  await_pixel $BAR $YELLOW
  [ -z "$(boxes)" ] || fail "an unexpected message box"

  peak=$(peak_kib)
  echo "highest memory: $peak KiB"
  if [ "$kind" = - ]; then
    limit=$((peak + spare_kib))
  elif [ "$peak" -gt "$limit" ]; then
    fail "the game grew to $peak KiB (a clean run stays below $limit KiB)"
  fi
  end_game
done
echo "hostile sound files passed"
