#!/usr/bin/env bash
# faults_window.sh -- the real window under Xvfb, ended while it waits: the
# window closed, Ctrl+C, SIGINT and SIGTERM, each during a timed pause (the
# title's, the birth-date echo's) and at a prompt. Each must end the program
# within a second (exit code 255, or the signal's own ending for a signal),
# with nothing on standard output or standard error.
# argv: biorhythm biorhythm-headless. Exit 77 when the X tools are missing.
set -u
source "$(dirname "$0")/lib/xvfb.sh"
need_tools convert import python3
enter_work_dir winfaults
start_xvfb

# Red title pixels in the window's left part (see window_title.sh).
title_red() {
  import -window "$window" shot.png 2>/dev/null || { echo 0; return; }
  local w h
  read -r w h < <(identify -format '%w %h\n' shot.png)
  count_in shot.png "#AA0000" 0 0 "$((w * 45 / 100))" "$h"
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
}

# Does what $2 says to the running program, then checks how and how fast it
# ended. $1 names the case; $3 is the ending allowed besides exit code 255.
end_and_check() {
  local name=$1 action=$2 signal_code=${3:-}
  local t0 t1 code
  t0=$(date +%s%N)
  case "$action" in
    close) close_window "$window" ;;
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
  start_program
  sleep 0.5
  case $action in INT) sig=130 ;; TERM) sig=143 ;; *) sig= ;; esac
  end_and_check "$action during the title's pause" "$action" "$sig"
done

# At the name prompt: Enter typed ahead during the title.
for action in close ctrl+c TERM; do
  start_program
  xdotool key Return
  wait_title_gone
  [ "$action" = ctrl+c ] && xdotool type --delay 20 'Sam'
  case $action in TERM) sig=143 ;; *) sig= ;; esac
  end_and_check "$action at the name prompt" "$action" "$sig"
done

# During the five-second echo of the birth date, all typed ahead.
for action in close ctrl+c INT; do
  start_program
  xdotool key Return
  xdotool type --delay 20 'Sample'
  xdotool key Return
  xdotool type --delay 20 '11 20 1955'
  xdotool key Return
  wait_title_gone
  sleep 1
  case $action in INT) sig=130 ;; *) sig= ;; esac
  end_and_check "$action during the birth-date echo" "$action" "$sig"
done

echo "every ending was prompt and quiet"
