#!/usr/bin/env bash
# window_title.sh -- the real window under Xvfb: its title and icon (the
# title screen's bird, data/biorhythm.png), the title appears (red title,
# yellow bird) as the headless runner draws it, Enter leaves it, and closing
# the window ends with exit code 255.
# argv: biorhythm biorhythm-headless. Exit 77 when Xvfb or xdotool is missing.
set -u
source "$(dirname "$0")/lib/xvfb.sh"
need_tools convert identify import python3 xprop xwininfo
icon=$(realpath "$lib_dir/../../../data/biorhythm.png")
enter_work_dir window
start_xvfb
start_program

# The window manager's view of it: its name, class and icon.
xprop -id "$window" WM_NAME WM_CLASS >names.txt
grep -q '^WM_NAME(STRING) = "Biorhythm"$' names.txt || fail "window name: $(cat names.txt)"
grep -q '^WM_CLASS(STRING) = "biorhythm", "biorhythm"$' names.txt || fail "window class: $(cat names.txt)"
xprop -id "$window" -len 1000000 -f _NET_WM_ICON 32c _NET_WM_ICON >icon.txt
python3 "$lib_dir/picture.py" icon icon.txt "$icon" || fail "the window's icon is not $icon"

# The title is complete about 8 s after start-up; allow a loaded machine more.
# The picture centred in the window: its left 45 % holds only picture columns
# left of 320 (the title), its right 25 % only columns from 480 on (the bird).
title_red=0
bird_yellow=0
for _ in $(seq 30); do
  sleep 1
  import -window "$window" shot.png 2>/dev/null || continue
  title_red=$(count_colour shot.png '#AA0000' 0 0 45 100)
  bird_yellow=$(count_colour shot.png '#FFFF55' 75 0 25 100)
  [ "$title_red" -gt 500 ] && [ "$bird_yellow" -gt 500 ] && break
done
echo "title: $title_red red pixels, bird: $bird_yellow yellow pixels"
[ "$title_red" -gt 500 ] || fail "no red title in the window"
[ "$bird_yellow" -gt 500 ] || fail "no yellow bird in the window"

# The finished title is the headless runner's title frame, scaled.
run_headless headless $'\n'
wait_for_page "$(read_frame headless 1)" 10 || { cat check.txt; fail "the window's title is not the headless one"; }
echo "title against the headless frame: $(cat check.txt)"

# Enter ends the title: the first dialog's page replaces it.
xdotool key Return
left=0
for _ in $(seq 50); do
  sleep 0.2
  import -window "$window" after.png 2>/dev/null || continue
  [ "$(count_colour after.png '#AA0000' 0 0 45 100)" -eq 0 ] && { left=1; break; }
done
[ "$left" -eq 1 ] || fail "Enter did not leave the title"

# A program that ignores the close is still running 5 s later.
close_window "$window"
wait_exit 5
[ "$code" -eq 255 ] || fail "exit code $code after the close, expected 255"
echo "closed with exit code 255"
