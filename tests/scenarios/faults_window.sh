#!/usr/bin/env bash
# faults_window.sh -- the real window under Xvfb, ended while it waits: the
# window closed, Ctrl+C, SIGINT and SIGTERM, each during a timed pause (the
# title's, the birth-date echo's) and at a prompt. Each must end the program
# within a second (exit code 255, or the signal's own ending for a signal),
# with nothing on standard output or standard error.
# argv: biorhythm biorhythm-headless. Exit 77 when the X tools are missing.
set -u
program=$(realpath "$1")
for tool in Xvfb xdotool convert import python3; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done

dir=$(mktemp -d /tmp/biorhythm-winfaults-XXXXXX)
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

failures=0
fail() { echo "FAIL: $*"; [ -s err.txt ] && sed 's/^/  stderr: /' err.txt | head -20; failures=$((failures + 1)); }

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>display.txt 2>xvfb.txt &
xvfb_pid=$!
for _ in $(seq 100); do [ -s display.txt ] && break; sleep 0.1; done
[ -s display.txt ] || { echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -n1 display.txt)"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER

# Closes a window as a window manager would: WM_DELETE_WINDOW.
cat >close_window.py <<'EOF'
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
event = XEvent()
event.xclient.type = 33  # ClientMessage
event.xclient.window = int(sys.argv[1])
event.xclient.message_type = x.XInternAtom(display, b"WM_PROTOCOLS", 0)
event.xclient.format = 32
event.xclient.data[0] = x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
if not x.XSendEvent(display, int(sys.argv[1]), 0, 0, ctypes.byref(event)):
    sys.exit("XSendEvent failed")
x.XFlush(display)
EOF

window=
# A background job of a script starts with SIGINT ignored; a program started
# from a terminal has it at its default, as here.
start_program() {
  env --default-signal=INT "$program" </dev/null >out.txt 2>err.txt &
  program_pid=$!
  window=
  for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null | tail -n1)
    [ -n "$window" ] && break
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$window" ] || { fail "no window appeared"; return 1; }
  xdotool windowfocus --sync "$window" 2>/dev/null
  return 0
}

# Red title pixels in the window's left part (see window_title.sh).
title_red() {
  import -window "$window" shot.png 2>/dev/null || { echo 0; return; }
  local w h
  read -r w h < <(identify -format '%w %h\n' shot.png)
  convert shot.png -crop "$((w * 45 / 100))x${h}+0+0" +repage -format %c histogram:info:- |
    awk 'toupper($0) ~ "#AA0000" { n += $1 } END { print n + 0 }'
}

# Waits until the title has been shown and has gone (Enter was typed ahead).
wait_title_gone() {
  local seen=0
  for _ in $(seq 150); do
    local red
    red=$(title_red)
    if [ "$seen" -eq 0 ]; then [ "$red" -gt 500 ] && seen=1
    elif [ "$red" -eq 0 ]; then return 0
    fi
    sleep 0.2
  done
  fail "the title did not come and go"
  return 1
}

# Does what $2 says to the running program, then checks how and how fast it
# ended. $1 names the case; $3 is the ending allowed besides exit code 255.
end_and_check() {
  local name=$1 action=$2 signal_code=${3:-}
  local t0 t1 code
  t0=$(date +%s%N)
  case "$action" in
    close) python3 close_window.py "$window" || fail "$name: could not ask the window to close" ;;
    ctrl+c) xdotool key ctrl+c ;;
    INT|TERM) kill -s "$action" "$program_pid" ;;
  esac
  # A watchdog ends a program that ignores it; its code is then not 255.
  ( sleep 5; kill -KILL "$program_pid" 2>/dev/null ) &
  local watchdog=$!
  wait "$program_pid"
  code=$?
  t1=$(date +%s%N)
  program_pid=
  kill "$watchdog" 2>/dev/null
  wait "$watchdog" 2>/dev/null
  local ms=$(( (t1 - t0) / 1000000 ))
  echo "$name: exit $code after $ms ms"
  if [ "$code" -ne 255 ] && [ "$code" != "$signal_code" ]; then fail "$name: exit code $code"; fi
  [ "$ms" -le 1000 ] || fail "$name: took $ms ms to end"
  [ -s out.txt ] && fail "$name: standard output: $(head -c 200 out.txt)"
  [ -s err.txt ] && fail "$name: something on standard error"
  return 0
}

# During the title's first pause (3 s after the bird appears).
for action in close ctrl+c INT TERM; do
  start_program || continue
  sleep 0.5
  case $action in INT) sig=130 ;; TERM) sig=143 ;; *) sig= ;; esac
  end_and_check "$action during the title's pause" "$action" "$sig"
done

# At the name prompt: Enter typed ahead during the title.
for action in close ctrl+c TERM; do
  start_program || continue
  xdotool key Return
  wait_title_gone || { kill "$program_pid"; wait "$program_pid" 2>/dev/null; program_pid=; continue; }
  [ "$action" = ctrl+c ] && xdotool type --delay 20 'Sam'
  case $action in TERM) sig=143 ;; *) sig= ;; esac
  end_and_check "$action at the name prompt" "$action" "$sig"
done

# During the five-second echo of the birth date, all typed ahead.
for action in close ctrl+c INT; do
  start_program || continue
  xdotool key Return
  xdotool type --delay 20 'Sample'
  xdotool key Return
  xdotool type --delay 20 '11 20 1955'
  xdotool key Return
  wait_title_gone || { kill "$program_pid"; wait "$program_pid" 2>/dev/null; program_pid=; continue; }
  sleep 1
  case $action in INT) sig=130 ;; *) sig= ;; esac
  end_and_check "$action during the birth-date echo" "$action" "$sig"
done

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "every ending was prompt and quiet"
