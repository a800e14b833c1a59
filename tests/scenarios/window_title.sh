#!/usr/bin/env bash
# window_title.sh -- the real window under Xvfb: the title appears (red title,
# yellow bird), Enter leaves it, and closing the window ends with exit code 255.
# argv: biorhythm biorhythm-headless. Exit 77 when the X tools are missing.
set -u
program=$(realpath "$1")
for tool in Xvfb xdotool convert import python3; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done

dir=$(mktemp -d /tmp/biorhythm-window-XXXXXX)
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

# A server of our own on a free display number.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>display.txt 2>xvfb.txt &
xvfb_pid=$!
for _ in $(seq 100); do [ -s display.txt ] && break; sleep 0.1; done
[ -s display.txt ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 display.txt)"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER

"$program" </dev/null >out.txt 2>err.txt &
program_pid=$!

window=
for _ in $(seq 100); do
  window=$(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null | tail -n1)
  [ -n "$window" ] && break
  kill -0 "$program_pid" 2>/dev/null || fail "the program ended before showing a window"
  sleep 0.1
done
[ -n "$window" ] || fail "no window appeared"

# Pixels of one colour in a part of the window, as fractions of its size.
# The picture is centred in the window, so the window's left 45 % holds only
# picture columns left of 320 (the title), its right 25 % only columns from
# 480 on (the bird).
count_colour() {  # file colour left top width height, the last four in percent
  local w h
  read -r w h < <(identify -format '%w %h\n' "$1")
  convert "$1" -crop "$((w * $5 / 100))x$((h * $6 / 100))+$((w * $3 / 100))+$((h * $4 / 100))" +repage \
    -format %c histogram:info:- | awk -v c="$2" 'toupper($0) ~ c { n += $1 } END { print n + 0 }'
}

# The title is complete about 8 s after start-up; allow a loaded machine more.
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

# Enter ends the title: the first dialog's page replaces it.
xdotool windowfocus --sync "$window" 2>/dev/null
xdotool key Return
left=0
for _ in $(seq 50); do
  sleep 0.2
  import -window "$window" after.png 2>/dev/null || continue
  [ "$(count_colour after.png '#AA0000' 0 0 45 100)" -eq 0 ] && { left=1; break; }
done
[ "$left" -eq 1 ] || fail "Enter did not leave the title"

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
x.XFlush.argtypes = [ctypes.c_void_p]
x.XFlush(display)
EOF

# A watchdog ends a program that ignores the close; its code is then not 255.
( sleep 5; kill "$program_pid" 2>/dev/null ) &
watchdog=$!
wait "$program_pid"
code=$?
program_pid=
kill "$watchdog" 2>/dev/null
[ "$code" -eq 255 ] || fail "exit code $code after the close, expected 255"
echo "closed with exit code 255"
