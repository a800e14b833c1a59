#!/usr/bin/env bash
# window_wayland_session.sh -- which session the window program takes, and a
# compositor it cannot use. On Weston's headless backend, which has no seat
# (and so no keyboard), it ends at once with a line saying so, the two
# start-up lines and exit code 1, whether it went there by WAYLAND_DISPLAY or
# by SDL_VIDEODRIVER=wayland (SDL would die there of SIGSEGV). With
# SDL_VIDEODRIVER=x11 it opens its window on X all the same, and so it does
# when WAYLAND_DISPLAY names no compositor but DISPLAY a server.
# argv: biorhythm biorhythm-headless. Exit 77 when Xvfb, xdotool or Weston
# cannot start.
set -u
program=$(realpath "$1")
source "$(dirname "$0")/lib/xvfb.sh"
source "$(dirname "$0")/lib/weston.sh"
need_tools
need_weston
enter_work_dir session
trap 'stop_weston; cleanup' EXIT
start_xvfb
start_weston headless
seatless=$WAYLAND_DISPLAY
x_display=$DISPLAY
unset WAYLAND_DISPLAY

refused=$'Graphics error: Graphics hardware not detected\nProgram Aborted...'
# One case a line: how the session is named | what must come of it.
cases="WAYLAND_DISPLAY=$seatless DISPLAY=                       | no seat
WAYLAND_DISPLAY=$seatless DISPLAY=$x_display             | no seat
SDL_VIDEODRIVER=wayland WAYLAND_DISPLAY=$seatless DISPLAY= | no seat
SDL_VIDEODRIVER=x11 WAYLAND_DISPLAY=$seatless DISPLAY=$x_display | X window
WAYLAND_DISPLAY=biorhythm-nowhere-$$ DISPLAY=$x_display  | X window"
while IFS='|' read -r session outcome; do
  session=$(echo $session) outcome=$(echo $outcome)
  if [ "$outcome" = "no seat" ]; then
    start=$(date +%s%N)
    env -u SDL_VIDEODRIVER $session timeout 20 "$program" </dev/null >out.txt 2>err.txt
    code=$?
    elapsed_ms=$((($(date +%s%N) - start) / 1000000))
    [ "$code" -eq 1 ] || fail "$session: exit code $code, expected 1"
    [ "$(cat out.txt)" = "$refused" ] || fail "$session: standard output: $(cat out.txt)"
    grep -qx 'biorhythm: the Wayland compositor has no seat (no keyboard) for the window' err.txt ||
      fail "$session: no word of the missing seat"
    [ "$elapsed_ms" -lt 5000 ] || fail "$session: took $elapsed_ms ms"
    echo "$session: refused with exit code 1 after $elapsed_ms ms: $(cat err.txt)"
  else
    env -u SDL_VIDEODRIVER $session "$program" </dev/null >out.txt 2>err.txt &
    program_pid=$!
    window=
    for _ in $(seq 100); do
      window=$(xdotool search --onlyvisible --name '^Biorhythm$' 2>/dev/null | tail -n1)
      [ -n "$window" ] && break
      kill -0 "$program_pid" 2>/dev/null || fail "$session: the program ended"
      sleep 0.1
    done
    [ -n "$window" ] || fail "$session: no X window appeared"
    echo "$session: a window on the X server"
    kill "$program_pid"; wait "$program_pid" 2>/dev/null; program_pid=
  fi
done <<<"$cases"
