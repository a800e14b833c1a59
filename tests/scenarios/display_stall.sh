#!/usr/bin/env bash
# display_stall.sh -- the window program started on an X server that answers
# the start-up probe and then never answers again (a remote X over a link
# that died: tests/scenarios/lib/fake_display.py stall). The start-up ends
# within 10 s with exit code 1 and one line on standard error, nothing on
# standard output, and leaves nothing behind: no process, no file. A child
# the program was given at its start is not the watchdog's to end.
# argv: biorhythm biorhythm-headless. Exit 77 when Xvfb or xdotool is missing.
set -u
source "$(dirname "$0")/lib/xvfb.sh"
need_tools python3
enter_work_dir stall
fake_pid=
trap '[ -n "$fake_pid" ] && kill "$fake_pid" 2>/dev/null; cleanup' EXIT
mkdir run

python3 "$lib_dir/fake_display.py" stall --x11 >fake.txt 2>&1 &
fake_pid=$!
wait_for_file fake.txt 50 || fail "the fake server did not start"
fake_display=$(head -n1 fake.txt)
[ -S "/tmp/.X11-unix/X${fake_display#:}" ] || fail "the fake server: $(cat fake.txt)"

start=$(date +%s%N)
# The program is given a child of its own at its start (a process started
# before the exec): the watchdog ends what the start-up started, not that.
(cd run && exec env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR DISPLAY="$fake_display" \
  BIORHYTHM_STALL_TEST=$$ timeout 30 sh -c 'env -u BIORHYTHM_STALL_TEST sleep 60 & echo $! >../kept.pid; exec "$0"' \
  "$program" </dev/null >../out.txt 2>../err.txt)
code=$?
kept=$(cat kept.pid)
# Alive, not a zombie (which kill -0 would take for alive).
ps -o stat= -p "$kept" | grep -qv '^Z' || fail "the child the program was given at its start was killed"
kill "$kept"
ms=$((($(date +%s%N) - start) / 1000000))
echo "a server that stalls after the probe: exit $code after $ms ms: $(cat err.txt)"
[ "$code" -eq 1 ] || fail "exit code $code, expected 1 (124: still hanging at 30 s)"
[ "$ms" -lt 10000 ] || fail "the start-up took $ms ms"
[ -s out.txt ] && fail "standard output: $(cat out.txt)"
[ "$(wc -l <err.txt)" -eq 1 ] || fail "not one line on standard error"
grep -q '^biorhythm: ' err.txt || fail "the line does not name the program"
[ -z "$(ls -A run)" ] || fail "left in its folder: $(ls -A run)"
# Nothing of the run's is left: no process bears its mark.
for environ in /proc/[0-9]*/environ; do
  { tr '\0' '\n' <"$environ"; } 2>/dev/null | grep -qx "BIORHYTHM_STALL_TEST=$$" &&
    fail "a process of the run is left: $(ps -o pid,args -p "$(basename "$(dirname "$environ")")")"
done
echo "the start-up gave up on the stalled server in time"
