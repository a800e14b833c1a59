#!/usr/bin/env bash
# window_break.sh -- the window's Ctrl-Break keys and its close under Xvfb:
# Ctrl+C, Ctrl+Pause (and the Break key it gives), Ctrl+ScrollLock pressed
# during the title's first pause end it and the program, with exit code 255,
# without sitting out the other pauses; at a prompt, Ctrl+C and closing the
# window end it with 255 within a second; SIGTERM at a prompt ends it at once.
# argv: biorhythm biorhythm-headless. Exit 77 when Xvfb or xdotool is missing.
set -u
source "$(dirname "$0")/lib/xvfb.sh"
need_tools convert identify import python3 xwininfo
enter_work_dir break
start_xvfb

for key in ctrl+c ctrl+Pause ctrl+Break ctrl+Scroll_Lock; do
  start_program
  xdotool key "$key"
  # The title's pauses take 8 s; the break must not wait for them.
  wait_exit 4
  [ "$code" -eq 255 ] || fail "$key: exit code $code, expected 255 within 4 s"
  [ -s out.txt ] && fail "$key: unexpected standard output"
  echo "$key: exit code 255"
done

# Milliseconds since $1 (date +%s%N).
since() { echo $((($(date +%s%N) - $1) / 1000000)); }

run_headless headless $'\n'
name_page=$(read_frame headless 2)
at_name_prompt() {
  start_program
  xdotool key Return
  wait_for_page "$name_page" 20 || { cat check.txt; fail "the name prompt did not appear"; }
}

# The program ends with exit code 255 within a second of $start, silently.
expect_quick_255() {  # what
  wait_exit 1
  [ "$code" -eq 255 ] || fail "$1: exit code $code, expected 255 within 1 s"
  [ -s out.txt ] && fail "stray output after $1: $(cat out.txt)"
  echo "$1: exit code 255 after $(since "$start") ms"
}

at_name_prompt
start=$(date +%s%N)
xdotool key ctrl+c
expect_quick_255 "Ctrl+C at the name prompt"

at_name_prompt
start=$(date +%s%N)
close_window "$window"
expect_quick_255 "close at the name prompt"

# Closed during the title's first pause (a timed wait): as quick.
start_program
start=$(date +%s%N)
close_window "$window"
expect_quick_255 "close during the title"

at_name_prompt
kill -TERM "$program_pid"
wait_exit 2
[ "$code" -ne -1 ] || fail "SIGTERM at a prompt did not end the program"
[ -s out.txt ] && fail "stray output after SIGTERM: $(cat out.txt)"
echo "SIGTERM at a prompt: ended (status $code)"
exit 0
