#!/usr/bin/env bash
# window_wide_screen.sh -- the real window full screen on a screen wider than
# the window's largest side (8192 pixels): Xvfb at 9000 x 1200 with a window
# manager (evilwm), F11. The screen must show each new page, letterboxed and
# sharp (the picture 1600 x 1200, factor 6), typing must reach the program,
# and F11 again must give back the window as it was, still drawn.
# argv: biorhythm biorhythm-headless. Exit 77 when Xvfb or xdotool is missing.
set -u
source "$(dirname "$0")/lib/xvfb.sh"
need_tools convert identify import python3 xwininfo xprop evilwm
enter_work_dir wide

run_headless headless $'\nSample\n'
title_page=$(read_frame headless 1)
name_page=$(read_frame headless 2)
birth_page=$(read_frame headless 3)

start_xvfb 9000x1200 wm
start_program
wait_for_page "$title_page" 20 || { cat check.txt; fail "the title did not appear"; }
windowed="${width}x${height}"

xdotool key F11
wait_for_geometry "0,0,9000x1200" || fail "F11: the window is ${width}x${height} at $left,$top, not the whole screen"
xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN || fail "F11: not in the full-screen state"
echo "F11: the window covers the 9000 x 1200 screen"
# Each page the program shows from here on reaches the screen.
xdotool key Return
wait_for_page "$name_page" 20 || { cat check.txt; fail "full screen at 9000 x 1200: the name prompt never showed"; }
echo "full screen, the name prompt: $(cat check.txt)"
type_line Sample
wait_for_page "$birth_page" 20 || { cat check.txt; fail "full screen at 9000 x 1200: the birth-date prompt never showed"; }
echo "full screen, the birth-date prompt: $(cat check.txt)"

xdotool key F11
wait_for_geometry "*,*,$windowed" || fail "F11 again: the window is ${width}x${height}, not $windowed as before"
wait_for_page "$birth_page" 10 || { cat check.txt; fail "F11 again: the page is not shown"; }
echo "F11 again, $windowed: $(cat check.txt)"
xdotool key ctrl+c
wait_exit 5
[ "$code" -eq 255 ] || fail "Ctrl+C: exit code $code"
[ -s err.txt ] && fail "something on standard error"
echo "the wide screen showed every page"
