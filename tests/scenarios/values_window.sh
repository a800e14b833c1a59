#!/usr/bin/env bash
# values_window.sh -- the window program writes the values for scripts with
# no display at all (DISPLAY and WAYLAND_DISPLAY unset), byte for byte as the
# headless runner does: the rows, the charts and each report, printed through
# a command whose end is waited for with no window to keep alive.
# argv: biorhythm biorhythm-headless.
set -u
window=$(realpath "$1")
headless=$(realpath "$2")
dir=$(mktemp -d /tmp/biorhythm-values-window-XXXXXX)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
fail() { echo "FAIL: $*"; exit 1; }

printf 'name,born,month\nSample,1955-11-20,1994-07\nZo\xc3\xa9,1994-07-03,1994-07\n' >list.csv
for program in window headless; do
  mkdir "$program"
  (cd "$program" && env -u DISPLAY -u WAYLAND_DISPLAY timeout 60 "${!program}" --batch ../list.csv \
    --charts charts --printer '|cat >>printed.txt' --output rows.csv 2>err.txt)
  code=$?
  [ "$code" -eq 0 ] || fail "$program: exit code $code: $(cat "$program/err.txt")"
done
for file in rows.csv printed.txt charts/0001-Sample.png charts/0002-Zo.png; do
  [ -s "headless/$file" ] || fail "the headless runner wrote no $file"
  cmp -s "window/$file" "headless/$file" || fail "the window program's $file differs from the headless runner's"
done
[ "$(grep -c 'BIORHYTHM MONTHLY REPORT' window/printed.txt)" -eq 2 ] || fail "not two reports printed"
env -u DISPLAY -u WAYLAND_DISPLAY "$window" --born 1955-11-20 --month 1994-07 --name Sample --format report >report.txt ||
  fail "the window program's report: exit code $?"
cmp -s report.txt <(head -c "$(wc -c <report.txt)" headless/printed.txt) || fail "--format report is not the printed report"
echo "the window program writes the values, charts and reports with no display, as the headless runner does"
exit 0
