# weston.sh -- shell helpers of the Wayland window tests, sourced after
# xvfb.sh: a Weston compositor of the test's own (nested in the test's Xvfb,
# or headless), the program on it, and screenshots of its output. Touches
# only the test's folder, its servers and the processes it starts.

weston_pid=

# Exits 77 (skipped) when Weston is not there to start at all.
need_weston() {
  local tool
  for tool in weston weston-screenshooter; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed, Weston cannot start"; exit 77; }
  done
}

# The pointer of a blank cursor theme: an Xcursor file whose one image is
# transparent, so that the pointer resting on the window covers nothing in a
# screenshot. The program's SDL takes its cursor from XCURSOR_THEME.
make_blank_cursor() {  # folder
  mkdir -p "$1/blank/cursors"
  python3 - "$1/blank/cursors/left_ptr" <<'EOF'
import struct, sys
size = 24
image = struct.pack("<9I", 36, 0xFFFD0002, size, 1, size, size, 0, 0, 0) + bytes(size * size * 4)
header = struct.pack("<4sIII", b"Xcur", 16, 0x10000, 1) + struct.pack("<3I", 0xFFFD0002, size, 28)
open(sys.argv[1], "wb").write(header + image)
EOF
  export XCURSOR_PATH=$1 XCURSOR_THEME=blank
}

# Starts Weston; WAYLAND_DISPLAY names it. With "x11" it runs nested in the X
# server of DISPLAY (which gives it a seat: the X keyboard and pointer) with
# an output of WIDTH x HEIGHT device pixels at SCALE, kiosk-shell making the
# program's window fill it, and --debug for weston-screenshooter; "headless"
# has no seat. Exits 77 with Weston's words when it cannot start.
start_weston() {  # x11|headless [WIDTH HEIGHT SCALE]
  local socket=biorhythm-$$-$RANDOM
  export XDG_RUNTIME_DIR=$work_dir/runtime
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
  local options=(--socket="$socket" --use-pixman --idle-time=0 --no-config)
  if [ "$1" = x11 ]; then
    options+=(--backend=x11-backend.so --width=$(($2 / $4)) --height=$(($3 / $4)) --scale="$4"
              --shell=kiosk-shell.so --debug)
  else
    options+=(--backend=headless-backend.so)
  fi
  weston "${options[@]}" >weston.txt 2>&1 &
  weston_pid=$!
  for _ in $(seq 100); do
    [ -S "$XDG_RUNTIME_DIR/$socket" ] && break
    kill -0 "$weston_pid" 2>/dev/null || break
    sleep 0.1
  done
  if ! [ -S "$XDG_RUNTIME_DIR/$socket" ]; then
    echo "skipped: Weston cannot start ($1 backend):"
    tail -n 5 weston.txt | sed 's/^/  /'
    exit 77
  fi
  export WAYLAND_DISPLAY=$socket
  export DBUS_SESSION_BUS_ADDRESS=disabled:  # no bus of its own for the display (xvfb.sh)
}

stop_weston() {
  [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null && wait "$weston_pid" 2>/dev/null
  weston_pid=
  unset WAYLAND_DISPLAY
}

# The compositor's whole output, at its device pixels, as the file $1.
weston_shot() {  # file
  local dir
  dir=$(mktemp -d "$work_dir/shot-XXXXXX")
  (cd "$dir" && weston-screenshooter >/dev/null 2>&1) && mv "$dir"/wayland-screenshot-*.png "$1" 2>/dev/null
  local made=$?
  rm -rf "$dir"
  return $made
}

# Waits until the output shows the page, at most $2 seconds; the last
# screenshot is left in shot.png and the checker's words in check.txt.
wait_for_output() {  # page.png seconds
  for _ in $(seq $(($2 * 2))); do
    if weston_shot shot.png && check_window shot.png "$1" >check.txt 2>&1; then
      return 0
    fi
    kill -0 "$program_pid" 2>/dev/null || return 1
    sleep 0.5
  done
  return 1
}
