#!/usr/bin/env bash
# window_paste.sh -- the real window under Xvfb: Shift+Insert and Ctrl+V paste
# the clipboard and the middle button the selection, line by line as the
# console cuts a paste: a name, a birth date and a month pasted bring the
# chart the headless runner draws for the same keys typed.
# argv: biorhythm biorhythm-headless. Exit 77 when Xvfb or xdotool is missing.
set -u
source "$(dirname "$0")/lib/xvfb.sh"
need_tools xclip convert import compare python3 xwininfo
enter_work_dir paste
selection_pid=
trap 'kill $selection_pid 2>/dev/null; cleanup' EXIT

# Offers text as a selection (clipboard or primary) until the next offer.
offer() {  # selection text
  [ -n "$selection_pid" ] && kill "$selection_pid" 2>/dev/null && wait "$selection_pid" 2>/dev/null
  printf '%s' "$2" | xclip -selection "$1" -quiet >/dev/null 2>&1 &
  selection_pid=$!
  for _ in $(seq 50); do
    [ "$(xclip -selection "$1" -o 2>/dev/null)" = "${2%$'\n'}" ] && return 0
    sleep 0.1
  done
  fail "xclip did not offer the $1 selection"
}

start_xvfb
start_program
xdotool key Return  # the title's Enter, typed ahead

# The name with a tab in it (left out) and a line end, from the clipboard by
# Shift+Insert; the birth date by Ctrl+V; the month, its line ended by CR LF,
# from the selection by the middle button.
offer clipboard $'Pasted\tName\n'
xdotool key shift+Insert
offer clipboard $'11 20 1955\n'
sleep 0.5
xdotool key ctrl+v
offer primary $'7 1994\r\n'
xdotool mousemove --window "$window" 200 200
sleep 0.3
xdotool click 2

run_headless headless $'\nPastedName\n11 20 1955\n7 1994\n'
chart=$(ls headless/frames/*.png | tail -n1)
[ -n "$chart" ] || fail "the headless runner left no frame"
# The birth date is shown for 5 s before the month is asked; the chart comes
# after the month.
wait_for_page "$chart" 30 || fail "the window did not show the chart of the pasted answers: $(cat check.txt)"
echo "the chart of the pasted name, date and month: $(cat check.txt)"
kill -0 "$program_pid" 2>/dev/null || fail "the program ended"
close_window "$window"
wait_exit 5
[ "$code" -eq 255 ] || fail "exit code $code after the close, expected 255"
