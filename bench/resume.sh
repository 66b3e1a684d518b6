#!/usr/bin/env bash
# Resume latency of the sound output: bench/sound/ResumeLatency.cpp, built in a build folder
# against the sound layer, run on SDL's disk driver; with "server", run against a PulseAudio
# server of its own (a null sink, its own runtime folder and socket; the user's is not touched),
# with the output closing after a silence as in the game.
# Usage: bench/resume.sh [build folder] [server]   (default: build)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
cmake --build "$build" --target plumpsel_resume_latency >/dev/null
bench="$build/bench/sound/plumpsel_resume_latency"
if [ "${2:-}" != server ]; then
  "$bench" 2>&1 | grep -v '^CRITICAL'
  exit 0
fi
work=$(mktemp -d)
server=
trap '[ -n "$server" ] && kill "$server"; wait; rm -rf "$work"' EXIT
mkdir -p -m 700 "$work/home" "$work/runtime"
HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" pulseaudio --daemonize=no --exit-idle-time=-1 \
  -n --use-pid-file=no --disable-shm=yes --log-target=file:"$work/server.log" \
  --load="module-null-sink sink_name=game" \
  --load="module-native-protocol-unix socket=$work/native auth-anonymous=1" &
server=$!
export PULSE_SERVER="unix:$work/native" PULSE_COOKIE="$work/cookie"
for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.05; done
# A null sink wakes by itself only once per its longest latency (2 s) while no stream asks for
# less, and a stream that opens meanwhile gets its first request that late: a sound card
# answers at once. A silent stream with a short latency keeps the null sink answering as a card
# does; LOW_LATENCY_PEER=0 leaves it out.
peer=
if [ "${LOW_LATENCY_PEER:-1}" = 1 ]; then
  pacat --latency-msec=10 --raw /dev/zero &
  peer=$!
  sleep 0.3
fi
SDL_AUDIODRIVER=pulseaudio "$bench" server 2>&1 | grep -v '^CRITICAL'
[ -z "$peer" ] || kill "$peer"
