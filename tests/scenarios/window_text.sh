#!/usr/bin/env bash
# window_text.sh -- typed text beyond ASCII in the real window under Xvfb: the
# name "José Müller" typed with xdotool (é and ü reach the window as text
# events) shows at the name prompt as the headless runner shows it from the
# same name in UTF-8, each letter one cell; Ctrl+1, which X turns into the
# text "1", and Alt+Enter type nothing.
# argv: biorhythm biorhythm-headless. Exit 77 when Xvfb or xdotool is missing.
set -u
program=$(realpath "$1")
headless=$(realpath "$2")
source "$(dirname "$0")/lib/xvfb.sh"
need_tools convert identify import compare python3 xwininfo xmodmap
enter_work_dir text
start_xvfb
# A keyboard with é and ü keys. Without them xdotool maps a spare keycode to
# the character for each key press and back at once; a window that reads the
# press after the map went back finds no character there (SDL sends no text),
# as the program does while the title is being drawn.
xmodmap -e 'keycode any = eacute Eacute' -e 'keycode any = udiaeresis Udiaeresis' ||
  fail "cannot add é and ü to the keyboard map"
start_program

# Enter ends the title once its line is wanted; the name is typed ahead.
xdotool key Return
xdotool type --delay 30 'José'
xdotool key ctrl+1 alt+Return alt+Return
xdotool type --delay 30 ' Müller'

# The shown page, cell by cell, from F12's picture (2.5 x 6, sampled back to
# 640 x 200: the page whatever the full-screen keys did to the window). The
# name prompt's line is text row 3 from column 24 on; the name is echoed once
# the prompt takes its line: wait for its last letter, cell 34.
blank=0000000000000000
shots=0
for _ in $(seq 40); do
  sleep 0.5
  xdotool key F12
  shots=$((shots + 1))
  shot=$(printf 'biorhythm-%04d.png' "$shots")
  wait_for_file "$shot" 50 || fail "F12 saved no picture"
  convert "$shot" -sample '640x200!' page.png
  mapfile -t cells < <(python3 "$lib_dir/picture.py" cells page.png 24 3 12)
  [ "${#cells[@]}" -eq 12 ] || fail "cannot read the name's cells"
  [ "${cells[10]}" != "$blank" ] && break
done
echo "name cells: ${cells[*]}"
# Eleven cells, the fifth blank, é and ü drawn and é unlike e.
[ "${cells[4]}" = "$blank" ] && [ "${cells[11]}" = "$blank" ] ||
  fail "the name is not eleven cells with a blank fifth: a letter lost, or Ctrl+1 or Alt+Enter typed as text"
for i in 0 1 2 3 5 6 7 8 9 10; do
  [ "${cells[$i]}" != "$blank" ] || fail "cell $i of the name is blank: a letter was lost"
done
[ "${cells[3]}" != "${cells[9]}" ] || fail "é is drawn as e"

# The same name in UTF-8 through the headless runner: the same page.
run_headless headless $'\nJosé Müller'
last=$(ls headless/frames/*.png | tail -n1)
[ -n "$last" ] || fail "the headless runner left no frame"
differ=$(compare -metric AE page.png "$last" null: 2>&1)
echo "window page against the headless frame: $differ pixels differ"
[ "$differ" = 0 ] || fail "the window's page differs from the headless runner's"

close_window "$window"
wait_exit 5
[ "$code" -eq 255 ] || fail "exit code $code after the close, expected 255"
echo "closed with exit code 255"
