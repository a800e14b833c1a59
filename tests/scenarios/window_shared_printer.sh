#!/usr/bin/env bash
# window_shared_printer.sh -- the real window under Xvfb printing to an LPT1
# that another program's job holds (its lock, taken here with flock(1)): the
# report waits for that job's end and follows it, whole; closing the window
# or Ctrl-Break during the wait ends the program at once, with exit code 255,
# and leaves no process behind.
# argv: biorhythm biorhythm-headless. Exit 77 when Xvfb or xdotool is missing.
set -u
source "$(dirname "$0")/lib/xvfb.sh"
source "$lib_dir/printing.sh"
need_tools convert identify import python3 xwininfo flock pgrep ps
enter_work_dir shared-printer
start_xvfb
make_reference_pages

# Another program's job on LPT1: it writes its line, then holds the printer
# for $1 seconds. Sets holder_pid.
hold_printer() {  # seconds
  rm -f held
  sh -c 'exec 9>>LPT1; flock 9; printf "another job\r\n" >&9; touch held; exec sleep "$1"' sh "$1" &
  holder_pid=$!
  for _ in $(seq 50); do [ -e held ] && return; sleep 0.1; done
  fail "the other job did not take the printer"
}

# The program's children now (the wait for the lock is one).
children_of() {  # pid
  pgrep -P "$1" | tr '\n' ' '
}

# The report waits for the other job's end, then prints after it.
rm -f LPT1
hold_printer 60
start_program
type_pass_up_to_print
sleep 1.5
[ "$(cat LPT1)" = $'another job\r' ] || fail "the report did not wait for the other job"
kill "$holder_pid"
wait "$holder_pid" 2>/dev/null
wait_for_page "$printed_page" 20 || { cat check.txt; fail "the closing question did not follow the other job's end"; }
type_line N
wait_exit 10
[ "$code" -eq 0 ] || fail "exit code $code after N"
printf 'another job\r\n' | cat - ref/LPT1 | cmp -s - LPT1 || fail "LPT1 is not the other job, then the report whole"
echo "LPT1 held: the report waited 1.5 s and more, then followed the other job whole"

# Ended while the report waits on the held printer: at once, exit code 255.
for action in close ctrl+c; do
  rm -f LPT1
  hold_printer 60
  start_program
  type_pass_up_to_print
  waiter=
  for _ in $(seq 50); do
    waiter=$(children_of "$program_pid")
    [ -n "$waiter" ] && break
    sleep 0.1
  done
  [ -n "$waiter" ] || fail "the program is not waiting for the printer"
  sleep 0.5
  kill -0 "$program_pid" 2>/dev/null || fail "the program ended during the wait"
  end_during_printer_wait "$action" "the held printer"
  for pid in $waiter; do
    kill -0 "$pid" 2>/dev/null && fail "the wait for the printer is left running: $(ps -o pid,stat,args -p "$pid")"
  done
  [ "$(cat LPT1)" = $'another job\r' ] || fail "the report reached the held printer"
  kill "$holder_pid" 2>/dev/null
  wait "$holder_pid" 2>/dev/null
done
echo "a held printer is waited for, and the wait ends with the program"
