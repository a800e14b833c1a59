#!/usr/bin/env bash
# no_display.sh -- the window program started with no X or Wayland session:
# the two start-up lines on standard output, nothing on standard error (no
# display driver is tried), exit code 1, and no hang.
# argv: biorhythm biorhythm-headless
set -u
program=$(realpath "$1")
dir=$(mktemp -d /tmp/biorhythm-nodisplay-XXXXXX)
trap 'rm -rf "$dir"' EXIT
cd "$dir"

start=$(date +%s%N)
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 20 "$program" </dev/null >out.txt 2>err.txt
code=$?
elapsed_ms=$(( ($(date +%s%N) - start) / 1000000 ))

expected=$'Graphics error: Graphics hardware not detected\nProgram Aborted...'
fail=0
if [ "$code" -ne 1 ]; then echo "exit code $code, expected 1"; fail=1; fi
if [ "$(cat out.txt)" != "$expected" ]; then
  echo "standard output was:"; cat -A out.txt; fail=1
fi
# Two lines, each ended; nothing after them.
if [ "$(wc -l <out.txt)" -ne 2 ]; then echo "expected exactly two lines"; fail=1; fi
if [ -s err.txt ]; then echo "standard error was:"; cat err.txt; fail=1; fi
if [ "$elapsed_ms" -gt 5000 ]; then echo "took ${elapsed_ms} ms"; fail=1; fi
[ -e LPT1 ] && { echo "LPT1 was created"; fail=1; }
echo "exit $code after ${elapsed_ms} ms"
exit $fail
