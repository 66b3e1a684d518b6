#!/usr/bin/env bash
# Installs the build into a staging folder and checks that a desktop finds, starts and describes
# the game: program, sounds, desktop entry, icons, AppStream metainfo, man pages.
set -euo pipefail
build_dir=$1
prefix=$2
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

DESTDIR="$stage" cmake --install "$build_dir" >/dev/null
root="$stage$prefix"
id=de.plumpsel.Plumpsel
fail=0
need() { [ -e "$1" ] || { echo "missing after install: ${1#$stage}"; fail=1; }; }

need "$root/bin/plumpsel"
need "$root/bin/plumpsel-analyse"
# Where the game looks for its sounds at run time: beside its own folder.
for f in Start.wav Fallen.WAV Start.mid; do need "$root/bin/../share/plumpsel/$f"; done
for s in 16 32 48 256; do need "$root/share/icons/hicolor/${s}x${s}/apps/$id.png"; done
need "$root/share/icons/hicolor/scalable/apps/$id.svg"
need "$root/share/applications/$id.desktop"
need "$root/share/metainfo/$id.metainfo.xml"
need "$root/share/man/man6/plumpsel.6"
need "$root/share/man/man1/plumpsel-analyse.1"
[ $fail -eq 0 ] || exit 1

for s in 16 32 48 256; do
  got=$(identify -format '%wx%h' "$root/share/icons/hicolor/${s}x${s}/apps/$id.png")
  [ "$got" = "${s}x${s}" ] || { echo "icon ${s}x${s} is $got"; fail=1; }
done

desktop="$root/share/applications/$id.desktop"
desktop-file-validate "$desktop" || fail=1
# The game finds its files wherever it is started, so the entry sets no folder to start in.
! grep -q "^Path=" "$desktop" || { echo "desktop entry sets a working folder"; fail=1; }
grep -qx "Categories=Game;BoardGame;" "$desktop" || { echo "desktop entry categories wrong"; fail=1; }
appstreamcli validate --no-net --pedantic "$root/share/metainfo/$id.metainfo.xml" || fail=1
# The pages render, and man finds each by name under the install's man folder.
for page in man6/plumpsel.6 man1/plumpsel-analyse.1; do
  name=$(basename "$page")
  warnings=$(LC_ALL=C.UTF-8 man --warnings -l "$root/share/man/$page" 2>&1 >/dev/null) ||
    { echo "man page $name does not render"; fail=1; }
  [ -z "$warnings" ] || { echo "man page $name: $warnings"; fail=1; }
  found=$(MANPATH="$root/share/man" man -w "${name%.*}" 2>/dev/null || true)
  [ "$found" = "$root/share/man/$page" ] || { echo "man does not find ${name%.*}: '$found'"; fail=1; }
done
exit $fail
