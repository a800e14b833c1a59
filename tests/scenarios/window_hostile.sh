#!/usr/bin/env bash
# window_hostile.sh -- the real window under Xvfb (no window manager) treated
# as no desktop would treat it: resized to 32767 x 32767, destroyed from
# outside (xdotool windowclose), started with its standard descriptors
# closed. It must clamp the size and go on showing the page, end as a close
# does (exit code 255, nothing on standard error), and hold /dev/null on the
# closed descriptors.
# argv: biorhythm biorhythm-headless. Exit 77 when Xvfb or xdotool is missing.
set -u
source "$(dirname "$0")/lib/xvfb.sh"
need_tools convert import python3 xwininfo
enter_work_dir hostile
start_xvfb

run_headless headless $'\n'
name_page=$(read_frame headless 2)

# ---- Resized far beyond any screen ----

start_program
xdotool key Return
wait_for_page "$name_page" 20 || { cat check.txt; fail "the name prompt did not appear"; }
xdotool windowsize "$window" 32767 32767
sleep 2
kill -0 "$program_pid" 2>/dev/null || { wait "$program_pid"; fail "resized to 32767 x 32767, the program died ($?)"; }
wait_for_geometry '*' >/dev/null
echo "resized to 32767 x 32767: the window is ${width} x ${height}"
[ "$width" -le 8192 ] && [ "$height" -le 8192 ] || fail "the window was left at ${width} x ${height}"
# Back to a size the test can look at: the page is still drawn, and typing works.
xdotool windowsize "$window" 1067 800
wait_for_geometry '*,1067x800' || fail "the window did not take 1067 x 800 again"
wait_for_page "$name_page" 10 || { cat check.txt; fail "the page was not shown again after the clamp"; }
xdotool key ctrl+c
wait_exit 5
[ "$code" -eq 255 ] || fail "Ctrl+C after the clamp: exit code $code"
[ -s err.txt ] && fail "something on standard error after the clamp"

# ---- Destroyed from outside ----

for moment in "the title" "the name prompt"; do
  start_program
  if [ "$moment" = "the name prompt" ]; then
    xdotool key Return
    wait_for_page "$name_page" 20 || { cat check.txt; fail "the name prompt did not appear"; }
  fi
  start=$(date +%s%N)
  xdotool windowclose "$window"
  wait_exit 5
  ms=$((($(date +%s%N) - start) / 1000000))
  echo "destroyed from outside during $moment: exit $code after $ms ms"
  [ "$code" -eq 255 ] || fail "destroyed during $moment: exit code $code, expected 255"
  [ -s err.txt ] && fail "destroyed during $moment: standard error: $(head -c 300 err.txt)"
  [ -s out.txt ] && fail "destroyed during $moment: standard output: $(head -c 300 out.txt)"
done

# ---- Started with descriptors 0 to 2 closed ----

env --default-signal=INT "$program" <&- >&- 2>&- &
program_pid=$!
for _ in $(seq 100); do
  xdotool search --onlyvisible --pid "$program_pid" --name '^Biorhythm$' >/dev/null 2>&1 && break
  sleep 0.1
done
for fd in 0 1 2; do
  target=$(readlink "/proc/$program_pid/fd/$fd")
  echo "descriptor $fd closed at start: it is $target"
  [ "$target" = /dev/null ] || fail "descriptor $fd closed at start became ${target:-nothing}, not /dev/null"
done
kill "$program_pid"
wait "$program_pid" 2>/dev/null
program_pid=
echo "the window held out"
