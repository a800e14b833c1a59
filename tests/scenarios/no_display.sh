#!/usr/bin/env bash
# no_display.sh -- the window program started with no X or Wayland session,
# with DISPLAY naming a server that is not there (XDG_RUNTIME_DIR unset), and
# with WAYLAND_DISPLAY set but neither XDG_RUNTIME_DIR nor DISPLAY:
# the two start-up lines on standard output, nothing on standard error (no
# other display driver is tried), exit code 1, and no hang.
# argv: biorhythm biorhythm-headless
set -u
program=$(realpath "$1")
dir=$(mktemp -d /tmp/biorhythm-nodisplay-XXXXXX)
trap 'rm -rf "$dir"' EXIT
cd "$dir"

expected=$'Graphics error: Graphics hardware not detected\nProgram Aborted...'
fail=0

# A display number no server holds: no lock file and no socket for it.
free_display() {
  local n
  for n in $(seq 700 999 | shuf); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || { echo ":$n"; return; }
  done
}

check_start() {  # name env-arguments...
  local name=$1 start code elapsed_ms
  shift
  start=$(date +%s%N)
  env "$@" timeout 20 "$program" </dev/null >out.txt 2>err.txt
  code=$?
  elapsed_ms=$(( ($(date +%s%N) - start) / 1000000 ))
  if [ "$code" -ne 1 ]; then echo "$name: exit code $code, expected 1"; fail=1; fi
  if [ "$(cat out.txt)" != "$expected" ]; then
    echo "$name: standard output was:"; cat -A out.txt; fail=1
  fi
  # Two lines, each ended; nothing after them.
  if [ "$(wc -l <out.txt)" -ne 2 ]; then echo "$name: expected exactly two lines"; fail=1; fi
  if [ -s err.txt ]; then echo "$name: standard error was:"; cat err.txt; fail=1; fi
  if [ "$elapsed_ms" -gt 5000 ]; then echo "$name: took ${elapsed_ms} ms"; fail=1; fi
  [ -e LPT1 ] && { echo "$name: LPT1 was created"; fail=1; }
  echo "$name: exit $code after ${elapsed_ms} ms"
}

check_start "no session" -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER
check_start "DISPLAY naming no server" -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR \
  DISPLAY="$(free_display)"
# A Wayland name with no folder to find it in: libwayland would say so on
# standard error, twice.
check_start "WAYLAND_DISPLAY without XDG_RUNTIME_DIR" -u DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR \
  WAYLAND_DISPLAY=wayland-0
exit $fail
