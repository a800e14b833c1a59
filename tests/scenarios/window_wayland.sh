#!/usr/bin/env bash
# window_wayland.sh -- the window on Wayland, at output scales 1 and 2:
# Weston nested in an Xvfb (its seat is the X keyboard), the program started
# with both WAYLAND_DISPLAY and DISPLAY set. It goes to Wayland natively
# (no X window of its own), names itself biorhythm with the title
# Biorhythm, draws at device pixels (a buffer of the output's scale), and a
# screenshot of the compositor's output shows the headless runner's chart
# at the factor of the output's device size: whole device rows per page row,
# sharp columns, the 4:3 letterbox in opaque black (tests/scenarios/lib/
# picture.py). F12 still saves the 1600 x 1200 picture. The program draws
# with its usual GL renderer even in the sanitizer run (SDL 2.26's software
# renderer draws at the scaled size on Wayland); it is stopped by a signal,
# so mesa's leftovers never reach the leak check.
# argv: biorhythm biorhythm-headless. Exit 77 when Xvfb, xdotool or Weston
# cannot start.
set -u
program=$(realpath "$1")
headless=$(realpath "$2")
source "$(dirname "$0")/lib/xvfb.sh"
source "$(dirname "$0")/lib/weston.sh"
need_tools convert identify python3
need_weston
enter_work_dir wayland
trap 'stop_weston; cleanup' EXIT
make_blank_cursor "$work_dir/cursors"

keys=$'\nSample\n11 20 1955\n7 1994\n'
run_headless headless "$keys"
chart=$(read_frame headless 5)

# The output, in device pixels: 1900 x 1450 holds the picture at factor 7
# (1867 x 1400, centred). At scale 2 that is 950 x 725 for the program; a
# program drawing at those pixels, scaled up by the compositor, would show
# factor 3 doubled (1600 x 1200), which the check tells apart.
for scale in 1 2; do
  start_xvfb 2048x1600
  start_weston x11 1900 1450 "$scale"
  mkdir -p "run$scale" && cd "run$scale" || exit 1
  WAYLAND_DEBUG=client env -u SDL_RENDER_DRIVER -u SDL_FRAMEBUFFER_ACCELERATION --default-signal=INT \
    "$program" </dev/null >out.txt 2>err.txt &
  program_pid=$!
  cd .. || exit 1

  # The keyboard is Weston's X window's, under the X pointer; keys reach the
  # program once Weston has given its window the keyboard.
  for _ in $(seq 100); do
    grep -q 'wl_keyboard@[0-9]*\.enter(' "run$scale/err.txt" && break
    kill -0 "$program_pid" 2>/dev/null || fail "scale $scale: the program ended: $(tail -n 3 "run$scale/err.txt")"
    sleep 0.1
  done
  grep -q 'wl_keyboard@[0-9]*\.enter(' "run$scale/err.txt" || fail "scale $scale: the window never had the keyboard"
  grep -q 'xdg_toplevel@[0-9]*\.set_title("Biorhythm")' "run$scale/err.txt" || fail "scale $scale: no Wayland window titled Biorhythm"
  grep -q 'xdg_toplevel@[0-9]*\.set_app_id("biorhythm")' "run$scale/err.txt" || fail "scale $scale: the app id is not biorhythm"
  xdotool search --name '^Biorhythm$' >/dev/null 2>&1 && fail "scale $scale: the program opened an X window instead"
  for line in "" Sample "11 20 1955" "7 1994"; do type_line "$line"; done
  wait_for_output "$chart" 40 || { cat check.txt; fail "scale $scale: the output does not show the chart at device pixels"; }
  echo "scale $scale: the window is Wayland's, app id biorhythm, title Biorhythm; output $(cat check.txt)"
  buffer_scale=$(grep -o 'wl_surface@[0-9]*\.set_buffer_scale([0-9]*)' "run$scale/err.txt" | tail -n1 | grep -o '([0-9]*)')
  [ "$scale" = 1 ] || [ "$buffer_scale" = "($scale)" ] || fail "scale $scale: the buffer's scale is ${buffer_scale:-never set}"
  # Nothing behind the window shows through: the output is opaque everywhere.
  [ "$(convert shot.png -alpha extract -format "%[fx:minima]" info:)" = 1 ] || fail "scale $scale: parts of the output are transparent"

  xdotool key F12
  wait_for_file "run$scale/biorhythm-0001.png" 50 || fail "scale $scale: F12 saved no picture"
  python3 "$lib_dir/picture.py" shot "run$scale/biorhythm-0001.png" "$chart" ||
    fail "scale $scale: the saved picture is not the chart in 1600 x 1200"

  kill "$program_pid"; wait "$program_pid" 2>/dev/null; program_pid=
  stop_weston
  stop_xvfb
done
