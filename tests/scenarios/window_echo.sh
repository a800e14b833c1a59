#!/usr/bin/env bash
# window_echo.sh -- the real window under Xvfb: a line typed with xdotool,
# with the line editor's keys, is echoed at the name prompt, F12 saves the shown page as a 4:3 PNG equal to
# the headless runner's frame, and closing the window ends with exit code 255.
# argv: biorhythm biorhythm-headless. Exit 77 when Xvfb or xdotool is missing.
set -u
source "$(dirname "$0")/lib/xvfb.sh"
need_tools convert identify import compare python3 xwininfo
enter_work_dir echo
start_xvfb
start_program
echo "window $window: ${width}x${height}"

# Enter ends the title as soon as its line is wanted; the name is typed ahead
# and echoed once the name prompt takes its line. The title's line "Sa" is
# what Ctrl-F and Ctrl-D bring back. The same bytes for the headless runner:
headless_keys=$'Sa\n\x06Zz\x1b\x04\x04mx\x13pel\x08\x08le'
xdotool windowfocus --sync "$window" 2>/dev/null
xdotool type --delay 20 'Sa'
xdotool key Return ctrl+f
xdotool type --delay 20 'Zz'
xdotool key Escape ctrl+d ctrl+d
xdotool type --delay 20 'mx'
xdotool key ctrl+s
xdotool type --delay 20 'pel'
xdotool key BackSpace BackSpace
xdotool type --delay 20 'le'

# The echo: light grey (#AAAAAA) right of the prompt, in text row 4 of the
# picture (rows 24..31 of 200, from column 24 of 80 on).
echo_grey=0
for _ in $(seq 60); do
  sleep 0.5
  import -window "$window" shot.png 2>/dev/null || continue
  echo_grey=$(count_in shot.png '#AAAAAA' $((width * 24 / 80)) $((height * 24 / 200)) $((width / 4)) $((height * 8 / 200)))
  [ "$echo_grey" -gt 100 ] && break
done
echo "echo: $echo_grey grey pixels in the window"
[ "$echo_grey" -gt 100 ] || fail "the typed line is not echoed in the window"
[ "$(count_in shot.png '#AAAAAA' 0 $((height * 40 / 200)) "$width" $((height * 150 / 200)))" -eq 0 ] ||
  fail "grey pixels below the echo row"

# Full screen on and off (F11, Alt+Enter) leaves the program running: F12
# after them saves a picture, so they have been handled (the picture goes
# again; the F12 test below starts from none).
xdotool key F11 F11 alt+Return alt+Return F12
wait_for_file biorhythm-0001.png 50 || fail "F12 after the full-screen keys saved nothing"
kill -0 "$program_pid" 2>/dev/null || fail "the program ended on the full-screen keys"
rm biorhythm-0001.png

# A window of 1000 x 700 shows the 4:3 picture at factor 3 (800 x 600),
# centred: black bars of 100 columns and 50 rows, the yellow welcome line
# (page rows 10..17) from column 100 on.
xdotool windowsize --sync "$window" 1000 700 2>/dev/null || xdotool windowsize "$window" 1000 700
# Until the window has that size and shows the welcome line at factor 3.
for _ in $(seq 30); do
  import -window "$window" resized.png 2>/dev/null && [ "$(identify -format '%wx%h' resized.png)" = 1000x700 ] &&
    [ "$(count_in resized.png '#FFFF55' 100 80 300 24)" -gt 100 ] && break
  sleep 0.1
done
[ "$(identify -format '%wx%h' resized.png)" = 1000x700 ] || fail "the window was not resized"
[ "$(count_in resized.png '#FFFF55' 0 0 100 700)" -eq 0 ] || fail "yellow in the left bar"
[ "$(count_in resized.png '#FFFF55' 0 0 1000 50)" -eq 0 ] || fail "yellow in the top bar"
[ "$(count_in resized.png '#FFFF55' 100 80 300 24)" -gt 100 ] || fail "no welcome line where factor 3 puts it"
[ "$(count_in resized.png '#AAAAAA' 330 122 300 24)" -gt 100 ] || fail "no echo where factor 3 puts it"

# F12: the shown page as biorhythm-0001.png, 1600 x 1200, palette colours.
xdotool key F12
for _ in $(seq 50); do [ -s biorhythm-0001.png ] && break; sleep 0.1; done
[ -s biorhythm-0001.png ] || fail "F12 saved no picture"
[ "$(identify -format '%wx%h' biorhythm-0001.png)" = 1600x1200 ] || fail "the picture is not 1600x1200"
xdotool key ctrl+F5
for _ in $(seq 50); do [ -s biorhythm-0002.png ] && break; sleep 0.1; done
[ -s biorhythm-0002.png ] || fail "Ctrl+F5 saved no second picture"
cmp -s biorhythm-0001.png biorhythm-0002.png || fail "two pictures of the same page differ"

# The same keys in the headless runner leave the same page: sampling the
# 2.5 x 6 picture at pixel centres gives the 640 x 200 page back.
mkdir headless
(cd headless && printf '%s' "$headless_keys" | "$headless" --frames frames >/dev/null 2>&1)
last=$(ls headless/frames/*.png | tail -n1)
[ -n "$last" ] || fail "the headless runner left no frame"
convert biorhythm-0001.png -sample '640x200!' page.png
differ=$(compare -metric AE page.png "$last" null: 2>&1)
echo "window picture against the headless frame: $differ pixels differ"
[ "$differ" = 0 ] || fail "the window's picture differs from the headless frame"
python3 "$lib_dir/picture.py" shot biorhythm-0001.png "$last" || fail "the picture is not the page scaled 2.5 x 6"

# Close the window as a window manager would; ignored, it would still run 5 s later.
close_window "$window"
wait_exit 5
[ "$code" -eq 255 ] || fail "exit code $code after the close, expected 255"
[ -s out.txt ] && fail "unexpected standard output: $(cat out.txt)"
[ -e LPT1 ] && fail "LPT1 was created without a report"
echo "closed with exit code 255"
