#!/usr/bin/env bash
# Installs the build into a staging folder and checks that a desktop finds, starts and describes
# the game: program, sounds, desktop entry, icons, AppStream metainfo, man page.
set -euo pipefail
build_dir=$1
prefix=$2
data_dir=$3
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

DESTDIR="$stage" cmake --install "$build_dir" >/dev/null
root="$stage$prefix"
id=de.plumpsel.Plumpsel
fail=0
need() { [ -e "$1" ] || { echo "missing after install: ${1#$stage}"; fail=1; }; }

need "$root/bin/plumpsel"
for f in Start.wav Fallen.WAV Start.mid; do need "$stage$data_dir/$f"; done
for s in 16 32 48 256; do need "$root/share/icons/hicolor/${s}x${s}/apps/$id.png"; done
need "$root/share/applications/$id.desktop"
need "$root/share/metainfo/$id.metainfo.xml"
need "$root/share/man/man6/plumpsel.6"
[ $fail -eq 0 ] || exit 1

for s in 16 32 48 256; do
  got=$(identify -format '%wx%h' "$root/share/icons/hicolor/${s}x${s}/apps/$id.png")
  [ "$got" = "${s}x${s}" ] || { echo "icon ${s}x${s} is $got"; fail=1; }
done

desktop="$root/share/applications/$id.desktop"
desktop-file-validate "$desktop"
grep -qx "Path=$data_dir" "$desktop" || { echo "desktop entry does not start in $data_dir"; fail=1; }
grep -qx "Categories=Game;BoardGame;" "$desktop" || { echo "desktop entry categories wrong"; fail=1; }
appstreamcli validate --no-net --pedantic "$root/share/metainfo/$id.metainfo.xml"
man -l "$root/share/man/man6/plumpsel.6" >/dev/null 2>&1 || { echo "man page does not render"; fail=1; }
exit $fail
