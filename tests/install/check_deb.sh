#!/usr/bin/env bash
# Builds the .deb and checks that its dependencies were worked out from the program's libraries,
# and that nothing in it names the folder it was built in.
set -euo pipefail
build_dir=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cpack --config "$build_dir/CPackConfig.cmake" -B "$out" >/dev/null
deb=$(ls "$out"/*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libqt6widgets6 libsdl2-mixer-2.0-0 libjpeg62-turbo libc6 timgm6mb-soundfont qt6-qpa-plugins \
  qt6-wayland qt6-translations-l10n; do
  grep -q "$lib" <<<"$depends" || { echo "package does not depend on $lib"; exit 1; }
done
contents=$(dpkg-deb -c "$deb")
grep -q "/bin/plumpsel$" <<<"$contents" || { echo "package has no plumpsel"; exit 1; }
grep -q "/Fallen.WAV$" <<<"$contents" || { echo "package has no sounds"; exit 1; }
dpkg-deb -x "$deb" "$out/root"
hits=$(grep -rlaF "$(realpath "$build_dir")" "$out/root" || true)
[ -z "$hits" ] || { echo "packaged files name the build folder:"; echo "$hits"; exit 1; }
