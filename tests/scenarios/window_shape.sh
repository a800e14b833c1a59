#!/usr/bin/env bash
# window_shape.sh -- the window's picture keeps the 4:3 shape, crisp and
# centred, whatever the window's size, under Xvfb with a window manager
# (evilwm, which carries out full-screen requests): the first window is the
# largest whole factor that fits the screen comfortably; at the chart, each
# resized window and full screen (F11, Alt+Enter, each on and off again) show
# the headless runner's chart frame letterboxed with a whole vertical factor,
# every row one of the scaled page's rows (tests/scenarios/lib/picture.py).
# argv: biorhythm biorhythm-headless. Exit 77 when Xvfb or xdotool is missing.
set -u
source "$(dirname "$0")/lib/xvfb.sh"
need_tools convert identify import python3 xwininfo xprop evilwm
enter_work_dir shape

# The first window: factor 4 (1067 x 800) where it fits 90 % of the screen, else 3.
for case in 1280x1024:1067x800 1024x768:800x600; do
  start_xvfb "${case%%:*}" wm
  start_program
  [ "${width}x${height}" = "${case##*:}" ] || fail "first window on ${case%%:*}: ${width}x${height}, expected ${case##*:}"
  echo "first window on a ${case%%:*} screen: ${width}x${height}"
  kill "$program_pid"; wait "$program_pid" 2>/dev/null; program_pid=
  stop_xvfb
done

keys=$'\nSample\n11 20 1955\n7 1994\n'
run_headless headless "$keys"
chart=$(read_frame headless 5)
start_xvfb 1280x1024 wm
start_program
for line in "" Sample "11 20 1955" "7 1994"; do type_line "$line"; done
wait_for_page "$chart" 40 || { cat check.txt; fail "the window did not show the chart"; }
echo "the chart: $(cat check.txt)"

# Window sizes and the factor each must show: whole rows (k x 200), the
# width k x 800 / 3, centred; sizes between factors and narrower than 4:3.
# (All fit the screen from where the window is: the window manager would
# shrink a larger one.)
for size in 1000x700 1100x880 700x560 600x600 400x250; do
  xdotool windowsize --sync "$window" "${size%x*}" "${size#*x}" 2>/dev/null ||
    xdotool windowsize "$window" "${size%x*}" "${size#*x}"
  wait_for_geometry "*,*,$size" || fail "the window is ${width}x${height}, not $size"
  for _ in $(seq 10); do
    import -window "$window" resized.png 2>/dev/null && [ "$(identify -format %wx%h resized.png)" = "$size" ] &&
      check_window resized.png "$chart" >check.txt && break
    sleep 0.3
  done
  cat check.txt
  check_window resized.png "$chart" >/dev/null || fail "a ${size} window does not show the chart letterboxed and sharp"
done

# Full screen: the window covers the screen, and the screen itself, captured
# from the root window, shows the letterboxed picture.
# Captures the window (or root) until it shows the chart, at most 3 s; the
# checker's words in check.txt.
wait_for_capture() {  # window-or-root file
  for _ in $(seq 10); do
    import -window "$1" "$2" 2>/dev/null && check_window "$2" "$chart" >check.txt 2>&1 && return 0
    sleep 0.3
  done
  return 1
}
full_screen_on() {  # key
  xdotool key "$1"
  wait_for_geometry "0,0,1280x1024" ||
    fail "$1: the window is ${width}x${height} at $left,$top, not the whole 1280x1024 screen"
  xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN || fail "$1: not in the full-screen state"
  wait_for_capture root root.png || { cat check.txt; fail "$1: the screen does not show the chart letterboxed and sharp"; }
  echo "$1, full screen: $(cat check.txt)"
}
full_screen_off() {  # key size-before
  xdotool key "$1"
  wait_for_geometry "*,*,$2" || fail "$1 again: the window is ${width}x${height}, not $2 as before"
  xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN && fail "$1 again: still full screen"
  wait_for_capture "$window" back.png || { cat check.txt; fail "$1 again: the chart is not letterboxed and sharp"; }
  echo "$1 again, ${2}: $(cat check.txt)"
}
xdotool windowsize --sync "$window" 1000 700 2>/dev/null || xdotool windowsize "$window" 1000 700
wait_for_geometry "*,*,1000x700" || fail "the window is ${width}x${height}, not 1000x700"
for key in F11 alt+Return; do
  full_screen_on "$key"
  full_screen_off "$key" 1000x700
done

close_window "$window"
wait_exit 5
[ "$code" -eq 255 ] || fail "exit code $code after the close, expected 255"
echo "closed with exit code 255"
