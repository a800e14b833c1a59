# xvfb.sh -- shell helpers of the window tests, sourced by tests/scenarios/*.sh:
# a private X server (Xvfb, optionally with a window manager), the program in
# it, xdotool keys, window captures and their checks. Touches only the test's
# own temporary folder, its X server and the processes it starts.

lib_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# Every window test is run with the two executables: biorhythm biorhythm-headless.
program=$(realpath "$1")
headless=$(realpath "${2:-$1}")
xvfb_pid=
wm_pid=
program_pid=

# Exits 77 (skipped) when Xvfb or xdotool is missing; any other tool named is
# one the test cannot do without, installed by scripts/setup.sh.
need_tools() {  # tool...
  local tool
  for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
  done
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/setup.sh installs it)"; exit 1; }
  done
}

cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  [ -n "${work_dir:-}" ] && rm -rf "$work_dir"
}

# A fresh temporary folder, made the current one, removed at exit.
enter_work_dir() {  # name
  work_dir=$(mktemp -d "/tmp/biorhythm-$1-XXXXXX")
  trap cleanup EXIT
  cd "$work_dir" || exit 1
}

fail() {
  echo "FAIL: $*"
  [ -s err.txt ] && sed 's/^/  stderr: /' err.txt
  exit 1
}

# A server of our own on a free display number; DISPLAY points at it. With
# "wm", evilwm manages its windows, so full screen requests are carried out.
# The depth is 24 bits unless the size names another (640x480x8).
start_xvfb() {  # [WIDTHxHEIGHT[xDEPTH]] [wm]
  local size=${1:-1280x1024}
  [[ $size == *x*x* ]] || size+=x24
  rm -f display.txt
  # -noreset: the server keeps its state when its last client leaves.
  Xvfb -displayfd 3 -screen 0 "$size" -nolisten tcp -noreset 3>display.txt 2>xvfb.txt &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s display.txt ] && break; sleep 0.1; done
  [ -s display.txt ] || fail "Xvfb did not start"
  export DISPLAY=":$(head -n1 display.txt)"
  unset WAYLAND_DISPLAY SDL_VIDEODRIVER
  # No session bus: without one, libdbus would start a bus of its own for
  # the display (dbus-launch --autolaunch), which outlives the test.
  export DBUS_SESSION_BUS_ADDRESS=disabled:
  if [ "${2:-}" = wm ]; then
    evilwm -fn fixed -bw 0 >wm.txt 2>&1 &
    wm_pid=$!
    for _ in $(seq 100); do wm_ready && break; sleep 0.1; done
    wm_ready || fail "the window manager did not start: $(cat wm.txt)"
  fi
}

# The window manager is running and announces itself as SDL looks for it: the
# root's _NET_SUPPORTING_WM_CHECK names a window that names itself. (A program
# started before that takes the server for one without a manager.)
wm_ready() {
  local check
  kill -0 "$wm_pid" 2>/dev/null || return 1
  check=$(xprop -root -notype _NET_SUPPORTING_WM_CHECK 2>/dev/null | awk '/window id/ { print $NF }')
  [ -n "$check" ] && xprop -id "$check" -notype _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id # $check\$"
}

stop_xvfb() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  wm_pid=
  xvfb_pid=
}

# Starts the program ($program) in the background with no standard input and
# waits for its window; sets window, width and height, and gives it the focus.
# A background job of a script starts with SIGINT ignored; a program started
# from a terminal has it at its default, as here.
# Arguments are the program's; program_env (an array of NAME=VALUE) is set
# in its environment, and program_wrapper (a command that runs the one it is
# given in its place, such as prlimit --as=N) runs it.
program_env=()
program_wrapper=()
start_program() {  # [argument...]
  env --default-signal=INT "${program_env[@]}" "${program_wrapper[@]}" "$program" "$@" </dev/null >out.txt 2>err.txt &
  program_pid=$!
  window=
  for _ in $(seq 200); do
    window=$(xdotool search --onlyvisible --pid "$program_pid" --name '^Biorhythm$' 2>/dev/null | tail -n1)
    [ -n "$window" ] && break
    kill -0 "$program_pid" 2>/dev/null || fail "the program ended before showing a window"
    sleep 0.1
  done
  [ -n "$window" ] || fail "no window appeared"
  window_size
  xdotool windowfocus --sync "$window" 2>/dev/null
}

# The inside of the window: sets width, height and its place on the screen, left and top.
# Waits up to 3 s until the window's "left,top,WIDTHxHEIGHT" matches the
# glob pattern; false when it never does.
wait_for_geometry() {  # pattern
  for _ in $(seq 30); do
    window_size
    [[ "$left,$top,${width}x${height}" == $1 ]] && return 0
    sleep 0.1
  done
  return 1
}

window_size() {
  local info
  info=$(xwininfo -id "$window")
  width=$(awk '/^  Width:/ { print $2 }' <<<"$info")
  height=$(awk '/^  Height:/ { print $2 }' <<<"$info")
  left=$(awk '/Absolute upper-left X:/ { print $4 }' <<<"$info")
  top=$(awk '/Absolute upper-left Y:/ { print $4 }' <<<"$info")
}

# Waits for the program at most $1 seconds; sets code (-1: still running).
wait_exit() {  # seconds
  code=-1
  for _ in $(seq $(($1 * 20))); do
    kill -0 "$program_pid" 2>/dev/null || { wait "$program_pid"; code=$?; program_pid=; return; }
    sleep 0.05
  done
}

# Types a line and Enter (xdotool types no Enter for a newline).
type_line() {  # text
  [ -n "$1" ] && xdotool type --delay 30 "$1"
  xdotool key Return
}

# Asks the window to close as a window manager would: WM_DELETE_WINDOW.
close_window() {  # window
  python3 - "$1" <<'EOF' || fail "could not ask the window to close"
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
}

# Pixels of one colour (#RRGGBB) in a rectangle of a picture.
count_in() {  # file colour x y width height
  convert "$1" -crop "$5x$6+$3+$4" +repage -format %c histogram:info:- |
    awk -v c="$2" 'toupper($0) ~ c { n += $1 } END { print n + 0 }'
}

# Pixels of one colour in a part of a picture, its place and size in percent.
count_colour() {  # file colour left top width height
  local w h
  read -r w h < <(identify -format '%w %h\n' "$1")
  count_in "$1" "$2" $((w * $3 / 100)) $((h * $4 / 100)) $((w * $5 / 100)) $((h * $6 / 100))
}

# Waits at most $2 tenths of a second for a file that is not empty.
wait_for_file() {  # file tenths
  for _ in $(seq "$2"); do [ -s "$1" ] && return 0; sleep 0.1; done
  return 1
}

# The window's picture checked against a 640 x 200 page (tests/scenarios/lib/picture.py).
check_window() {  # capture.png page.png [x y w h]
  python3 "$lib_dir/picture.py" window "$@"
}

# Waits until the window shows the page, at most $2 seconds; the last capture
# is left in shot.png and the checker's words in check.txt.
wait_for_page() {  # page.png seconds
  for _ in $(seq $(($2 * 3))); do
    if import -window "$window" shot.png 2>/dev/null && check_window shot.png "$1" >check.txt 2>&1; then
      return 0
    fi
    kill -0 "$program_pid" 2>/dev/null || return 1
    sleep 0.3
  done
  return 1
}

# Runs the headless runner on these keys in folder $1 with frames, trace and
# any further arguments.
run_headless() {  # folder keys [argument...]
  mkdir -p "$1"
  (cd "$1" && printf '%s' "$2" | "$headless" --frames frames --trace trace.txt "${@:3}" >out.txt 2>err.txt)
}

# read_frame FOLDER N: the frame of the n-th "read" line of a headless trace.
source "$lib_dir/../../../tools/lib/headless_frame.sh"
