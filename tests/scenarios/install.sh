#!/usr/bin/env bash
# install.sh -- cmake --install into a prefix of the user's choice puts both
# executables in bin, the desktop entry in share/applications and the icon in
# the hicolor theme, as the source files; the entry is valid and names them.
# argv: biorhythm biorhythm-headless (their folder is the build folder).
set -u
build=$(dirname "$(realpath "$1")")
source_dir=$(realpath "$(dirname "$0")/../..")
prefix=$(mktemp -d /tmp/biorhythm-install-XXXXXX)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$prefix/usr" >"$prefix/install.txt" 2>&1 ||
  { cat "$prefix/install.txt"; fail "cmake --install failed"; }
root=$prefix/usr
for program in biorhythm biorhythm-headless; do
  [ -x "$root/bin/$program" ] || fail "bin/$program is not installed"
  "$root/bin/$program" --version | grep -qx "$program [0-9.]*" || fail "the installed $program does not run"
done
entry=$root/share/applications/biorhythm.desktop
icon=$root/share/icons/hicolor/256x256/apps/biorhythm.png
cmp -s "$entry" "$source_dir/data/biorhythm.desktop" || fail "no desktop entry, or not data/biorhythm.desktop"
cmp -s "$icon" "$source_dir/data/biorhythm.png" || fail "no icon, or not data/biorhythm.png"
[ "$(identify -format %wx%h "$icon")" = 256x256 ] || fail "the icon is not 256x256, as its folder says"

# The entry starts the installed program and names the installed icon.
grep -qx 'Exec=biorhythm' "$entry" || fail "the entry does not run biorhythm"
grep -qx 'Icon=biorhythm' "$entry" || fail "the entry's icon is not biorhythm"
grep -qx 'Type=Application' "$entry" || fail "the entry is not an application"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$entry" || fail "desktop-file-validate rejects the entry"
else
  fail "desktop-file-validate is missing (scripts/setup.sh installs it)"
fi
echo "installed into $root:"
(cd "$root" && find . -type f | sort)
