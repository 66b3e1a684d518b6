#!/usr/bin/env bash
# The command line of the game and of the analysis tool, with and without a display: what each
# argument list prints on which stream, and the exit status. --help and --version answer even
# where no display can be reached; a wrong argument is one line on standard error and status 2.
# Usage: command-line.sh <plumpsel> <plumpsel-analyse> <version> <folder with the sounds>
set -euo pipefail
game=$(realpath "$1")
analyse=$(realpath "$2")
version=$3
sounds=$(realpath "$4")
work=$(mktemp -d)
. "$(dirname "$0")/../support/real-window.sh"
trap smoke_cleanup EXIT

mkdir -m 700 "$work/runtime-empty"
start_x
display=$DISPLAY

# program | display | arguments | status | what standard output starts with (- nothing) |
# lines on standard error
cases=(
  "game    | none | --help            | 0 | Aufruf: plumpsel          | 0"
  "game    | none | -h                | 0 | Aufruf: plumpsel          | 0"
  "game    | none | --version         | 0 | plumpsel $version         | 0"
  "game    | none | -v                | 0 | plumpsel $version         | 0"
  "game    | none | --bogus           | 2 | -                         | 1"
  "game    | none | spare             | 2 | -                         | 1"
  "game    | none | -platform         | 2 | -                         | 1"
  "game    | none | -platform xcb -x  | 2 | -                         | 1"
  "game    | none |                   | 1 | -                         | 1"
  "game    | x    | --help            | 0 | Aufruf: plumpsel          | 0"
  "game    | x    | --version         | 0 | plumpsel $version         | 0"
  "game    | x    | --bogus --help    | 2 | -                         | 1"
  "game    | x    | -geometry         | 2 | -                         | 1"
  # Qt reads "=" only after -style and -stylesheet; -platform=NAME would be dropped unread, and
  # the game would start on whatever platform it found instead of the one asked for.
  "game    | none | --platform=offscreen | 2 | -                      | 1"
  "game    | none | -display=:0 --help | 2 | -                        | 1"
  "game    | none | --reverse=1       | 2 | -                         | 1"
  "game    | none | --style=fusion --help | 0 | Aufruf: plumpsel      | 0"
  "game    | none | --platform offscreen --version | 0 | plumpsel $version | 0"
  "analyse | none | --version         | 0 | plumpsel-analyse $version | 0"
  "analyse | none | --help            | 0 | Usage: plumpsel-analyse   | 0"
  "analyse | none | --bogus           | 2 | -                         | 1"
)

trim() { sed -e 's/^ *//' -e 's/ *$//' <<<"$1"; }
for row in "${cases[@]}"; do
  IFS='|' read -r program where args status starts errlines <<<"$row"
  program=$(trim "$program") where=$(trim "$where") args=$(trim "$args")
  status=$(trim "$status") starts=$(trim "$starts") errlines=$(trim "$errlines")
  label="$program $where [$args]"
  exe=$game
  [ "$program" = analyse ] && exe=$analyse
  env=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$work/runtime-empty"
    SDL_AUDIODRIVER=dummy)
  [ "$where" = x ] && env+=(DISPLAY="$display" QT_QPA_PLATFORM=xcb)
  got=0
  # shellcheck disable=SC2086 # the arguments are words
  (cd "$work" && exec timeout 20 "${env[@]}" "$exe" $args) >"$work/out" 2>"$work/err" </dev/null ||
    got=$?
  echo "== $label: status $got"
  cat "$work/out" "$work/err"
  [ "$got" -eq "$status" ] || fail "$label: status $got, expected $status"
  if [ "$starts" = - ]; then
    [ ! -s "$work/out" ] || fail "$label: output on standard output"
  else
    [ "$(head -n 1 "$work/out" | cut -c1-${#starts})" = "$starts" ] ||
      fail "$label: standard output does not start with '$starts'"
  fi
  [ "$(wc -l <"$work/err")" -eq "$errlines" ] ||
    fail "$label: $(wc -l <"$work/err") lines on standard error, expected $errlines"
done

# No options with a display: the game starts as always, and "Ende" ends it with status 0. Run
# from the build tree it has no data folder; the folder it starts in holds the music and the
# falling sound, so that no report of a missing file stands in front of "Ende".
mkdir "$work/folder"
cp "$sounds/Start.mid" "$sounds/Fallen.WAV" "$work/folder/"
start_game "$game" "$work/folder"
end_game
echo "command line passed"
