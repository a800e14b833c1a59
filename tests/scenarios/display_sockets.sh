#!/usr/bin/env bash
# display_sockets.sh -- the window program started on display sockets that
# take the connection and then fail it: a server that hangs up, one that
# answers junk, one that keeps silent (tests/scenarios/lib/fake_display.py),
# and the X server's own socket named as the compositor. Named as the
# compositor, each counts as none: the window opens on the X server when
# DISPLAY names a working one, else the two start-up lines and exit code 1.
# Named as the X server, each is no display. Never a crash, never a hang,
# nothing on standard error.
# argv: biorhythm biorhythm-headless. Exit 77 when Xvfb or xdotool is missing.
set -u
source "$(dirname "$0")/lib/xvfb.sh"
need_tools python3
enter_work_dir sockets
fake_pid=
trap '[ -n "$fake_pid" ] && kill "$fake_pid" 2>/dev/null; cleanup' EXIT
start_xvfb
x_display=$DISPLAY
x_socket=/tmp/.X11-unix/X${DISPLAY#:}
refused=$'Graphics error: Graphics hardware not detected\nProgram Aborted...'

# Starts a fake server (mode, and a socket path or --x11); sets fake_name to
# what names it: the path, or ":N".
start_fake() {  # mode where
  rm -f fake.txt
  python3 "$lib_dir/fake_display.py" "$1" "$2" >fake.txt 2>&1 &
  fake_pid=$!
  wait_for_file fake.txt 50 || fail "the fake server did not start"
  fake_name=$(head -n1 fake.txt)
  [ -S "${fake_name/#:/\/tmp\/.X11-unix\/X}" ] || fail "the fake server: $(cat fake.txt)"
}

stop_fake() {
  [ -n "$fake_pid" ] && kill "$fake_pid" 2>/dev/null && wait "$fake_pid" 2>/dev/null
  fake_pid=
}

# The program with this session ends with the two lines and exit code 1,
# within 8 s (a silent server is given a few seconds), quietly.
expect_refused() {  # case session...
  local name=$1 start code ms
  shift
  start=$(date +%s%N)
  env -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR "$@" timeout 30 "$program" </dev/null >out.txt 2>err.txt
  code=$?
  ms=$((($(date +%s%N) - start) / 1000000))
  echo "$name: exit $code after $ms ms"
  [ "$code" -eq 1 ] || fail "$name: exit code $code, expected 1"
  [ "$(cat out.txt)" = "$refused" ] || fail "$name: standard output: $(cat out.txt)"
  [ -s err.txt ] && fail "$name: something on standard error"
  [ "$ms" -lt 8000 ] || fail "$name: took $ms ms"
}

# The program with this session opens its window on the X server, quietly.
expect_x_window() {  # case session...
  local name=$1 start ms
  shift
  start=$(date +%s%N)
  env -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR "$@" "$program" </dev/null >out.txt 2>err.txt &
  program_pid=$!
  window=
  for _ in $(seq 150); do
    window=$(xdotool search --onlyvisible --pid "$program_pid" --name '^Biorhythm$' 2>/dev/null | tail -n1)
    [ -n "$window" ] && break
    kill -0 "$program_pid" 2>/dev/null || { wait "$program_pid"; fail "$name: the program ended with $?"; }
    sleep 0.1
  done
  [ -n "$window" ] || fail "$name: no window on the X server"
  ms=$((($(date +%s%N) - start) / 1000000))
  kill "$program_pid"
  wait "$program_pid" 2>/dev/null
  program_pid=
  [ -s err.txt ] && fail "$name: something on standard error"
  echo "$name: the window on the X server after $ms ms"
}

# One case a line: the fake server | which socket it is named as | an X
# server beside it | what must come of it.
cases='hangup  | compositor | with X    | X window
hangup     | compositor | without X | refused
junk       | compositor | with X    | X window
junk       | compositor | without X | refused
silent     | compositor | with X    | X window
silent     | compositor | without X | refused
X socket   | compositor | with X    | X window
X socket   | compositor | without X | refused
hangup     | X server   | -         | refused
junk       | X server   | -         | refused
silent     | X server   | -         | refused'
while IFS='|' read -r mode named x outcome; do
  mode=$(echo $mode) named=$(echo $named) x=$(echo $x) outcome=$(echo $outcome)
  session=()
  if [ "$mode" = "X socket" ]; then
    session=(WAYLAND_DISPLAY="$x_socket")
  elif [ "$named" = compositor ]; then
    start_fake "$mode" "$work_dir/fake-$mode"
    session=(WAYLAND_DISPLAY="$fake_name")
  else
    start_fake "$mode" --x11
    session=(-u WAYLAND_DISPLAY DISPLAY="$fake_name")
  fi
  [ "$named" = compositor ] && [ "$x" = "with X" ] && session+=(DISPLAY="$x_display")
  [ "$named" = compositor ] && [ "$x" = "without X" ] && session=(-u DISPLAY "${session[@]}")
  name="$mode as the $named, $x"
  if [ "$outcome" = refused ]; then expect_refused "$name" "${session[@]}"
  else expect_x_window "$name" "${session[@]}"
  fi
  stop_fake
done <<<"$cases"
echo "every broken display socket counted as none"
