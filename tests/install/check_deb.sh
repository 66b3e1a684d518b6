#!/usr/bin/env bash
# Builds the .deb and checks that its dependencies were worked out from the program's libraries,
# that nothing in it names the folder it was built in, that lintian finds no error in it, and
# that the game it installs in /usr/games finds its data folder and is found by its desktop entry.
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
dpkg-deb -x "$deb" "$out/root"
hits=$(grep -rlaF "$(realpath "$build_dir")" "$out/root" || true)
[ -z "$hits" ] || { echo "packaged files name the build folder:"; echo "$hits"; exit 1; }

fail=0
# Where Debian wants each piece of a game's package, and what the game needs of it.
root=$out/root
for f in usr/games/plumpsel usr/bin/plumpsel-analyse usr/share/man/man6/plumpsel.6.gz \
  usr/share/man/man1/plumpsel-analyse.1.gz usr/share/doc/plumpsel/copyright \
  usr/share/doc/plumpsel/changelog.Debian.gz; do
  [ -f "$root/$f" ] || { echo "package has no /$f"; fail=1; }
done
# The game finds its data folder beside its own: /usr/games/../share/plumpsel.
for f in Start.wav Fallen.WAV Start.mid; do
  [ -f "$root/usr/games/../share/plumpsel/$f" ] || { echo "no $f in the game's data folder"; fail=1; }
done
# The desktop entry's command is found on the path Debian gives a user's session.
exec_line=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/de.plumpsel.Plumpsel.desktop")
user_path=$(sed -n 's/^ENV_PATH[[:space:]]*PATH=//p' /etc/login.defs)
user_path=${user_path:-/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games}
found=
for dir in ${user_path//:/ }; do
  [ -x "$root$dir/${exec_line%% *}" ] && { found=$dir; break; }
done
[ "$found" = /usr/games ] || { echo "Exec=$exec_line is not found in /usr/games on $user_path"; fail=1; }
for f in usr/games/plumpsel usr/bin/plumpsel-analyse; do
  file "$root/$f" | grep -q ", stripped" || { echo "/$f is not stripped"; fail=1; }
done
"$root/usr/games/plumpsel" --version >/dev/null || { echo "the packaged game does not run"; fail=1; }
# Every compressed file as Debian's tools compress it: best compression, no name or time stamp
# (so the package is the same at every build).
for f in "$root"/usr/share/man/man*/*.gz "$root/usr/share/doc/plumpsel/changelog.Debian.gz"; do
  gzip -dc "$f" | gzip -9n | cmp -s - "$f" || { echo "${f#"$root"} is not compressed as gzip -9n"; fail=1; }
done
# The changelog's latest entry is the package's version.
version=$(dpkg-deb -f "$deb" Version)
zcat "$root/usr/share/doc/plumpsel/changelog.Debian.gz" | head -n 1 | grep -qF "plumpsel ($version) " ||
  { echo "the changelog's latest entry is not version $version"; fail=1; }

# lintian's verdict: every line is shown, an error fails.
command -v lintian >/dev/null || { echo "lintian is missing (scripts/install-deps.sh test)"; exit 1; }
lintian --no-cfg "$deb" >"$out/lintian.txt" 2>&1 || true
sed 's/^/lintian: /' "$out/lintian.txt"
if grep -q "^E: " "$out/lintian.txt"; then
  echo "lintian found errors"
  fail=1
fi
exit $fail
