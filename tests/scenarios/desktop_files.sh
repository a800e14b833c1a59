#!/usr/bin/env bash
# desktop_files.sh -- the files a desktop reads are valid by Debian's own
# checkers: the AppStream metainfo (appstreamcli, no network) launches the
# desktop entry there is, the entry passes desktop-file-validate, and each
# manual page made at build time renders with man -l without a warning and
# tells its program's usage and options.
# argv: biorhythm biorhythm-headless (their folder is the build folder).
set -u
build=$(dirname "$(realpath "$1")")
data=$(realpath "$(dirname "$0")/../../data")
work=$(mktemp -d /tmp/biorhythm-desktop-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
for tool in appstreamcli desktop-file-validate man; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup.sh installs it)"
done

metainfo=$data/org.biorhythm.biorhythm.metainfo.xml
appstreamcli validate --no-net --pedantic "$metainfo" >"$work/as.txt" 2>&1 ||
  { cat "$work/as.txt"; fail "appstreamcli rejects the metainfo"; }
grep -q '<launchable type="desktop-id">biorhythm.desktop</launchable>' "$metainfo" ||
  fail "the metainfo does not launch biorhythm.desktop"
echo "metainfo: $(tail -n1 "$work/as.txt")"
desktop-file-validate "$data/biorhythm.desktop" >"$work/dfv.txt" 2>&1 ||
  { cat "$work/dfv.txt"; fail "desktop-file-validate rejects the entry"; }
[ -s "$work/dfv.txt" ] && fail "desktop-file-validate warns: $(cat "$work/dfv.txt")"
echo "desktop entry: valid"
grep -qx 'Exec=biorhythm --desktop' "$data/biorhythm.desktop" || fail "the entry does not start the program as a desktop program"
grep -q '<project_license>MIT</project_license>' "$metainfo" || fail "the metainfo does not give the MIT licence"

# Each page: what its --help says first, then a fact of its own section.
pages='biorhythm          | biorhythm [--printer DEST] [--desktop] [--terminal]               | WAYLAND_DISPLAY
biorhythm-headless | biorhythm-headless [--printer DEST] [--desktop] [--frames DIR]     | --frames DIR'
while IFS='|' read -r program usage fact; do
  program=$(echo $program) usage=$(echo $usage) fact=$(echo $fact)
  page=$build/man/$program.1
  [ -s "$page" ] || fail "no manual page $page"
  MANWIDTH=80 man --warnings -E UTF-8 -l "$page" >"$work/page.txt" 2>"$work/warnings.txt" || fail "man -l $page failed"
  [ -s "$work/warnings.txt" ] && fail "man -l $page warns: $(cat "$work/warnings.txt")"
  grep -q "^NAME" "$work/page.txt" && grep -qF -- "$program - " "$work/page.txt" || fail "$program(1) has no NAME line"
  # man justifies the synopsis: its words are compared with single blanks.
  tr -s ' ' <"$work/page.txt" | grep -qF -- "$usage" || fail "$program(1) has no synopsis \"$usage\""
  grep -qF -- "$fact" "$work/page.txt" || fail "$program(1) does not tell \"$fact\""
  echo "$program(1): $(wc -l <"$work/page.txt") lines, no warnings"
done <<<"$pages"
