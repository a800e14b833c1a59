#!/usr/bin/env bash
# install.sh -- cmake --install into a prefix of the user's choice puts both
# executables in bin, the desktop entry in share/applications, the icon in
# the hicolor theme in five sizes, the metainfo, the copyright file and both
# manual pages, as the source files; the entry is valid and names them.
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
for program in biorhythm biorhythm-headless biorhythm-terminal; do
  [ -x "$root/bin/$program" ] || fail "bin/$program is not installed"
  "$root/bin/$program" --version | grep -qx "$program [0-9.]*" || fail "the installed $program does not run"
done
entry=$root/share/applications/biorhythm.desktop
cmp -s "$entry" "$source_dir/data/biorhythm.desktop" || fail "no desktop entry, or not data/biorhythm.desktop"
# Each size from its own file; the 256 one is the window's icon too.
for size in 32 48 64 128 256; do
  icon=$root/share/icons/hicolor/${size}x$size/apps/biorhythm.png
  made=$source_dir/data/icons/biorhythm-$size.png
  [ "$size" = 256 ] && made=$source_dir/data/biorhythm.png
  cmp -s "$icon" "$made" || fail "no ${size}x$size icon, or not $made"
  [ "$(identify -format %wx%h "$icon")" = "${size}x$size" ] || fail "the icon in ${size}x$size is not that size"
done
cmp -s "$root/share/metainfo/org.biorhythm.biorhythm.metainfo.xml" "$source_dir/data/org.biorhythm.biorhythm.metainfo.xml" ||
  fail "no metainfo, or not data/org.biorhythm.biorhythm.metainfo.xml"
cmp -s "$root/share/doc/biorhythm/copyright" "$source_dir/data/copyright" || fail "no copyright file, or not data/copyright"
# The manual pages, as man finds them under the prefix.
for program in biorhythm biorhythm-headless biorhythm-terminal; do
  MANPATH=$root/share/man MANWIDTH=80 man "$program" 2>/dev/null | grep -q "^NAME" ||
    fail "man $program finds no page under $root/share/man"
done

# The entry starts the installed program and names the installed icon.
grep -qx 'Exec=biorhythm --desktop' "$entry" || fail "the entry does not run biorhythm as a desktop program"
grep -qx 'Icon=biorhythm' "$entry" || fail "the entry's icon is not biorhythm"
grep -qx 'Type=Application' "$entry" || fail "the entry is not an application"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$entry" || fail "desktop-file-validate rejects the entry"
else
  fail "desktop-file-validate is missing (scripts/setup.sh installs it)"
fi
echo "installed into $root:"
(cd "$root" && find . -type f | sort)
