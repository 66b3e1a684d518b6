#!/usr/bin/env bash
# Installs the Debian packages the game needs, in two sets:
#   install-deps.sh run    building and playing the game (scripts/run.sh)
#   install-deps.sh test   that, and every tool the tests and the measurements use
#                          (scripts/test.sh, CI); the default
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

set_name=${1:-test}

run_packages=(
  # build
  cmake g++ ninja-build pkg-config
  # windows and the board bitmap, on X11 and on Wayland
  qt6-base-dev qt6-wayland
  # sound: WAV effects and MIDI music, with a General MIDI sound font
  libsdl2-mixer-dev timgm6mb-soundfont
  # title picture
  libjpeg-dev
  # fonts used by the windows and the log
  fonts-dejavu-core
  # the toolkit's own texts (context menus, dialog buttons) in German
  qt6-translations-l10n
)

test_packages=(
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # the real-window smoke test and looking at the program
  xvfb xauth x11-utils imagemagick xdotool sox
  # the start-up measurement runs in a session with its own message bus, as on a desktop
  dbus-daemon
  # the game read as a screen reader reads it, over the real accessibility bus, and heard
  # through Debian's screen reader with its speech server
  at-spi2-core python3-pyatspi orca speech-dispatcher
  # the sound-server tests: a PulseAudio server of their own, recorded from a null sink's monitor
  pulseaudio pulseaudio-utils
  # evidence when a real-window test gives up (backtraces), and which allocation grows
  gdb heaptrack valgrind
  # the Wayland window test: a headless compositor
  weston
  # sanitizers and fuzzing
  clang libclang-rt-14-dev
  # desktop integration checks and packaging
  desktop-file-utils appstream dpkg-dev file lintian
)

case "$set_name" in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *)
    echo "usage: $0 [run|test]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update
"${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
