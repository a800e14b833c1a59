#!/usr/bin/env bash
# faults_window.sh -- the real window under Xvfb, ended while it waits: the
# window closed, Ctrl+C, SIGINT and SIGTERM, each during a timed pause (the
# title's, the birth-date echo's) and at a prompt. Each must end the program
# within two seconds (exit code 255, or the signal's own ending for a
# signal; 20 to 250 ms on an idle machine, up to 1.2 s seen on a loaded one),
# with nothing on standard output or standard error. Then F12 when no name
# is free, and past the file-size limit: told, and nothing left.
# argv: biorhythm biorhythm-headless. Exit 77 when the X tools are missing.
set -u
source "$(dirname "$0")/lib/xvfb.sh"
need_tools convert import python3 prlimit
enter_work_dir winfaults
start_xvfb

# Red title pixels in the window's left part (see window_title.sh).
title_red() {
  import -window "$window" shot.png 2>/dev/null || { echo 0; return; }
  local w h
  read -r w h < <(identify -format '%w %h\n' shot.png)
  count_in shot.png "#AA0000" 0 0 "$((w * 45 / 100))" "$h"
}

# Waits until the title shows.
wait_title_shown() {
  for _ in $(seq 150); do
    [ "$(title_red)" -gt 500 ] && return 0
    sleep 0.2
  done
  fail "the title did not show"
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
  [ "$ms" -le 2000 ] || fail "$name: took $ms ms to end"
  [ -s out.txt ] && fail "$name: standard output: $(head -c 200 out.txt)"
  [ -s err.txt ] && fail "$name: something on standard error"
  return 0
}

# During the title's pauses, once the title shows.
for action in close ctrl+c INT TERM; do
  start_program
  wait_title_shown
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

# During the five-second echo of the birth date, all typed ahead: once the
# window shows the echo (the headless runner's page of that pause).
run_headless headless $'\nSample\n11 20 1955\n'
echo_page=headless/frames/$(awk '$3 == 5000 { print $4; exit }' headless/trace.txt)
for action in close ctrl+c INT; do
  start_program
  xdotool key Return
  xdotool type --delay 20 'Sample'
  xdotool key Return
  xdotool type --delay 20 '11 20 1955'
  xdotool key Return
  wait_title_gone
  wait_for_page "$echo_page" 4 || { cat check.txt; fail "the birth date's echo did not show"; }
  case $action in INT) sig=130 ;; *) sig= ;; esac
  end_and_check "$action during the birth-date echo" "$action" "$sig"
done

# ---- A printer that stopped reading ----

# LPT1 a named pipe whose reader holds it open and never reads (a stuck
# spooler), filled to the brim: the report's first write finds no room.
mkfifo LPT1
sleep 600 <LPT1 &
reader_pid=$!
trap 'kill "$reader_pid" 2>/dev/null; cleanup' EXIT
dd if=/dev/zero of=LPT1 bs=1k count=64 status=none

# Starts the program and types a whole pass ahead, up to Y to print; returns
# once the report has opened LPT1 (its write then waits on the full pipe).
start_stalled_report() {
  start_program
  xdotool key Return
  type_line Sample
  type_line '11 20 1955'
  type_line '7 1994'
  type_line Y
  for _ in $(seq 400); do
    ls -l "/proc/$program_pid/fd" 2>/dev/null | grep -q "$work_dir/LPT1" && { stall_start=$(date +%s%N); return 0; }
    kill -0 "$program_pid" 2>/dev/null || fail "the program ended before printing"
    sleep 0.1
  done
  fail "the report never opened LPT1"
}

# Ticks of CPU time (user + system) the program has used.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$program_pid/stat"; }

start_stalled_report
before=$(cpu_ticks)
sleep 3
ticks=$(( $(cpu_ticks) - before ))
echo "CPU while waiting 3 s on the printer: $ticks ticks"
[ "$ticks" -le 30 ] || fail "the wait on the printer spins: $ticks ticks of CPU in 3 s"
end_and_check "close while the report waits on the printer" close

start_stalled_report
end_and_check "ctrl+c while the report waits on the printer" ctrl+c

# Ctrl+C after more keys than the window keeps for the program (64): it must
# not be dropped with the keys beyond the limit.
start_stalled_report
sleep 0.5
xdotool type --delay 5 "$(printf 'x%.0s' $(seq 70))"
end_and_check "ctrl+c after 70 keys while the report waits on the printer" ctrl+c

# Left alone, the report fails at the time limit; N typed meanwhile answers
# the closing question that follows.
start_stalled_report
type_line N
wait_exit 30
elapsed=$(( ($(date +%s%N) - stall_start) / 1000000 ))
echo "the stalled report: exit $code after $elapsed ms"
[ "$code" -eq 0 ] || fail "exit code $code after N to the question after a stalled report"
[ "$elapsed" -ge 9800 ] && [ "$elapsed" -le 16000 ] || fail "the stalled report took $elapsed ms, not the 10 s limit"
[ -s err.txt ] && fail "something on standard error after a stalled report"
kill "$reader_pid"

# ---- F12 with every screenshot name taken ----

mkdir taken && cd taken || exit 1
touch biorhythm-{0001..9999}.png
start_program
xdotool key F12
wait_for_file err.txt 50 || fail "F12 with no free name said nothing on standard error"
grep -qx "biorhythm: the screen was not saved: biorhythm-0001.png to biorhythm-9999.png are all taken" err.txt ||
  fail "F12 with no free name: $(cat err.txt)"
title=$(xdotool getwindowname "$window")
echo "the window's title after F12: $title"
[ "$title" = "Biorhythm - the screen was not saved" ] || fail "the title did not tell: $title"
for _ in $(seq 100); do [ "$(xdotool getwindowname "$window")" = Biorhythm ] && break; sleep 0.1; done
[ "$(xdotool getwindowname "$window")" = Biorhythm ] || fail "the title did not come back"
[ "$(ls | wc -l)" -eq 10001 ] || fail "F12 with no free name left a file: $(ls -a | grep -v '^biorhythm-[0-9]*.png$')"
ls -a | grep -q part && fail "a temporary screenshot file was left behind"
close_window "$window"
wait_exit 5
[ "$code" -eq 255 ] || fail "closing the window after F12: exit code $code"
cd .. || exit 1

# ---- F12 past the file-size limit ----

# The limit set on the running window (prlimit --pid), 4 KiB: far less than
# the picture. The write fails (EFBIG, not SIGXFSZ): told as any other.
mkdir limited && cd limited || exit 1
start_program
prlimit --pid "$program_pid" --fsize=4096 || fail "prlimit could not limit the window's file size"
xdotool key F12
wait_for_file err.txt 50 || fail "F12 past the file-size limit said nothing on standard error"
sleep 0.3
kill -0 "$program_pid" 2>/dev/null || { wait "$program_pid"; fail "F12 past the file-size limit ended the window with $?"; }
echo "F12 past the file-size limit: $(cat err.txt)"
grep -qx "biorhythm: the screen was not saved: File too large" err.txt || fail "F12 past the limit: $(cat err.txt)"
ls -a | grep -q part && fail "a temporary screenshot file was left behind: $(ls -a | grep part)"
ls biorhythm-*.png >/dev/null 2>&1 && fail "a screenshot was saved past the limit"
close_window "$window"
wait_exit 5
[ "$code" -eq 255 ] || fail "closing the window after F12 past the limit: exit code $code"
cd .. || exit 1

echo "every ending was prompt and quiet"
