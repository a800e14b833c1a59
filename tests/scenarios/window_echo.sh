#!/usr/bin/env bash
# window_echo.sh -- the real window under Xvfb: a line typed with xdotool,
# with the line editor's keys, is echoed at the name prompt, F12 saves the shown page as a 4:3 PNG equal to
# the headless runner's frame, and closing the window ends with exit code 255.
# argv: biorhythm biorhythm-headless. Exit 77 when Xvfb is not installed.
set -u
program=$(realpath "$1")
headless=$(realpath "$2")
command -v Xvfb >/dev/null || { echo "skipped: Xvfb is not installed"; exit 77; }

dir=$(mktemp -d /tmp/biorhythm-echo-XXXXXX)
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

fail() { echo "FAIL: $*"; [ -s err.txt ] && sed 's/^/  stderr: /' err.txt; exit 1; }

# Pixels of one colour (#RRGGBB) in a rectangle of a picture.
count_in() {  # file colour x y width height
  convert "$1" -crop "$5x$6+$3+$4" +repage -format %c histogram:info:- |
    awk -v c="$2" 'toupper($0) ~ c { n += $1 } END { print n + 0 }'
}

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>display.txt 2>xvfb.txt &
xvfb_pid=$!
for _ in $(seq 100); do [ -s display.txt ] && break; sleep 0.1; done
[ -s display.txt ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 display.txt)"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER

"$program" </dev/null >out.txt 2>err.txt &
program_pid=$!
window=$(timeout 20 xdotool search --sync --name '^Biorhythm$' | head -n1)
[ -n "$window" ] || fail "no window appeared"
read -r width height < <(xdotool getwindowgeometry "$window" | awk '/Geometry/ { sub("x", " ", $2); print $2 }')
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

# Full screen on and off (F11, Alt+Enter) leaves the program running.
xdotool key F11 F11 alt+Return alt+Return
sleep 0.5
kill -0 "$program_pid" 2>/dev/null || fail "the program ended on the full-screen keys"

# A window of 1000 x 700 shows the 4:3 picture at factor 3 (800 x 600),
# centred: black bars of 100 columns and 50 rows, the yellow welcome line
# (page rows 10..17) from column 100 on.
xdotool windowsize --sync "$window" 1000 700 2>/dev/null || xdotool windowsize "$window" 1000 700
sleep 0.5
import -window "$window" resized.png 2>/dev/null || fail "cannot capture the resized window"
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

# Close the window as a window manager would: WM_DELETE_WINDOW.
python3 - "$window" <<'EOF' || fail "could not ask the window to close"
import ctypes, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]
class XEvent(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(XEvent)]
x.XFlush.argtypes = [ctypes.c_void_p]
display = x.XOpenDisplay(None)
if not display:
    sys.exit("cannot open the display")
window = int(sys.argv[1])
event = XEvent()
event.xclient.type = 33  # ClientMessage
event.xclient.window = window
event.xclient.message_type = x.XInternAtom(display, b"WM_PROTOCOLS", 0)
event.xclient.format = 32
event.xclient.data[0] = x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
if not x.XSendEvent(display, window, 0, 0, ctypes.byref(event)):
    sys.exit("XSendEvent failed")
x.XFlush(display)
EOF

( sleep 5; kill "$program_pid" 2>/dev/null ) &
watchdog=$!
wait "$program_pid"
code=$?
program_pid=
kill "$watchdog" 2>/dev/null
[ "$code" -eq 255 ] || fail "exit code $code after the close, expected 255"
[ -s out.txt ] && fail "unexpected standard output: $(cat out.txt)"
[ -e LPT1 ] && fail "LPT1 was created without a report"
echo "closed with exit code 255"
