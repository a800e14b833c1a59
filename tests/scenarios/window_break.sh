#!/usr/bin/env bash
# window_break.sh -- the window's Ctrl-Break keys under Xvfb: Ctrl+C,
# Ctrl+Pause and Ctrl+ScrollLock pressed during the title's first pause end
# it and the program, with exit code 255, without sitting out the other
# pauses; SIGTERM at a prompt ends it at once.
# argv: biorhythm biorhythm-headless. Exit 77 when Xvfb is not installed.
set -u
program=$(realpath "$1")
command -v Xvfb >/dev/null || { echo "skipped: Xvfb is not installed"; exit 77; }

dir=$(mktemp -d /tmp/biorhythm-break-XXXXXX)
xvfb_pid=
program_pid=
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
cd "$dir"

fail() { echo "FAIL: $*"; exit 1; }

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>display.txt 2>xvfb.txt &
xvfb_pid=$!
for _ in $(seq 100); do [ -s display.txt ] && break; sleep 0.1; done
[ -s display.txt ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 display.txt)"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER

start_program() {
  "$program" </dev/null >out.txt 2>err.txt &
  program_pid=$!
  window=$(timeout 20 xdotool search --sync --name '^Biorhythm$' | head -n1)
  [ -n "$window" ] || fail "no window appeared"
  xdotool windowfocus --sync "$window" 2>/dev/null
}

# Waits for the program at most $1 seconds; sets code (-1: still running).
wait_exit() {
  code=-1
  for _ in $(seq $(($1 * 10))); do
    kill -0 "$program_pid" 2>/dev/null || { wait "$program_pid"; code=$?; program_pid=; return; }
    sleep 0.1
  done
}

for key in ctrl+c ctrl+Pause ctrl+Scroll_Lock; do
  start_program
  xdotool key "$key"
  # The title's pauses take 8 s; the break must not wait for them.
  wait_exit 4
  [ "$code" -eq 255 ] || fail "$key: exit code $code, expected 255 within 4 s"
  [ -s out.txt ] && fail "$key: unexpected standard output"
  echo "$key: exit code 255"
done

start_program
xdotool key Return
sleep 9  # at the name prompt now
kill -TERM "$program_pid"
wait_exit 2
[ "$code" -ne -1 ] || fail "SIGTERM at a prompt did not end the program"
[ -s out.txt ] && fail "stray output after SIGTERM: $(cat out.txt)"
echo "SIGTERM at a prompt: ended (status $code)"
exit 0
