#!/usr/bin/env bash
# package.sh -- the Debian package as make deb builds it (cpack -G DEB from
# the build folder, here into a folder of the test's own): named
# biorhythm_<version>_amd64.deb, lintian finds no error, it holds every file
# a desktop and man look for, apt resolves its dependencies, and the
# programs taken out of it run: the headless runner prints Sample's July 1994
# report exactly as tests/data has it.
# argv: biorhythm biorhythm-headless (their folder is the build folder).
set -u
build=$(dirname "$(realpath "$1")")
source_dir=$(realpath "$(dirname "$0")/../..")
work=$(mktemp -d /tmp/biorhythm-package-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
for tool in cpack lintian dpkg-deb apt-get identify; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup.sh installs it)"
done

version=$("$1" --version | awk '{ print $2 }')
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.txt" 2>&1 ||
  { cat "$work/cpack.txt"; fail "cpack failed"; }
deb=$work/biorhythm_${version}_amd64.deb
[ -f "$deb" ] || fail "no $(basename "$deb"): $(ls "$work")"
echo "built $(basename "$deb"), $(stat -c %s "$deb") bytes"

# lintian's whole report, information tags too, is shown; an error fails.
lintian --display-info "$deb" >"$work/lintian.txt" 2>&1
echo "lintian:"
sed 's/^/  /' "$work/lintian.txt"
grep -q '^E: ' "$work/lintian.txt" && fail "lintian reports errors"

# Every file, where Debian's desktop, icon theme, AppStream and man look.
dpkg-deb --contents "$deb" | awk '{ print $6 }' | sed 's|^\./||' >"$work/contents.txt"
for file in usr/bin/biorhythm usr/bin/biorhythm-headless usr/bin/biorhythm-terminal \
  usr/share/applications/biorhythm.desktop \
  usr/share/icons/hicolor/{32x32,48x48,64x64,128x128,256x256}/apps/biorhythm.png \
  usr/share/metainfo/org.biorhythm.biorhythm.metainfo.xml \
  usr/share/man/man1/biorhythm.1.gz usr/share/man/man1/biorhythm-headless.1.gz usr/share/man/man1/biorhythm-terminal.1.gz \
  usr/share/doc/biorhythm/copyright usr/share/doc/biorhythm/changelog.gz; do
  grep -qx "$file" "$work/contents.txt" || fail "the package has no $file"
done
echo "the package holds the three programs, the entry, 5 icons, the metainfo, 3 manual pages, copyright and changelog"

# The dependencies are the libraries the programs link (dpkg-shlibdeps), and apt can meet them.
depends=$(dpkg-deb --field "$deb" Depends)
for library in libc6 libsdl2-2.0-0 libpng16-16 libwayland-client0; do
  grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done
apt-get install --simulate "$deb" >"$work/apt.txt" 2>&1 || { cat "$work/apt.txt"; fail "apt-get cannot install the package"; }
grep -q '^Inst biorhythm ' "$work/apt.txt" || { cat "$work/apt.txt"; fail "apt-get would not install biorhythm"; }
echo "Depends: $depends; apt-get --simulate: $(grep '^Inst biorhythm ' "$work/apt.txt")"
# The menu's entry prints through lp: the package recommends a client that has it.
recommends=$(dpkg-deb --field "$deb" Recommends)
grep -qF 'cups-client | cups-bsd' <<<"$recommends" || fail "Recommends lacks lp's client: $recommends"
echo "Recommends: $recommends"

# What it installs is what the sources hold, each icon its own size.
dpkg-deb -x "$deb" "$work/root"
root=$work/root
cmp -s "$root/usr/share/applications/biorhythm.desktop" "$source_dir/data/biorhythm.desktop" ||
  fail "the desktop entry is not data/biorhythm.desktop"
cmp -s "$root/usr/share/doc/biorhythm/copyright" "$source_dir/data/copyright" || fail "copyright is not data/copyright"
# The program's own files under the MIT licence, the fonts' data under its notice.
awk '/^Files: \*$/ { files = 1 } files && /^License:/ { print $2; exit }' "$root/usr/share/doc/biorhythm/copyright" |
  grep -qx Expat || fail "copyright does not give the program's files the MIT (Expat) licence"
grep -q '^License: hershey-license' "$root/usr/share/doc/biorhythm/copyright" || fail "copyright lost the Hershey fonts' notice"
for size in 32 48 64 128 256; do
  got=$(identify -format %wx%h "$root/usr/share/icons/hicolor/${size}x$size/apps/biorhythm.png")
  [ "$got" = "${size}x$size" ] || fail "the ${size}x$size icon is $got"
done

# The programs out of the package, on the typical run.
for program in biorhythm biorhythm-headless biorhythm-terminal; do
  "$root/usr/bin/$program" --version | grep -qx "$program $version" || fail "the packaged $program does not run"
done
mkdir "$work/run"
(cd "$work/run" && printf '\nSample\n11 20 1955\n7 1994\nY\nN\n' | "$root/usr/bin/biorhythm-headless" >out.txt 2>err.txt)
code=$?
[ "$code" -eq 0 ] || fail "the packaged biorhythm-headless: exit code $code: $(cat "$work/run/err.txt")"
cmp -s "$work/run/LPT1" "$source_dir/tests/data/report_sample_july1994.txt" ||
  fail "the packaged biorhythm-headless printed another report than tests/data/report_sample_july1994.txt"
echo "the packaged biorhythm-headless: exit code 0, the report of tests/data"
