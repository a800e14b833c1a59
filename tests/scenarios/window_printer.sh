#!/usr/bin/env bash
# window_printer.sh -- the real window under Xvfb printing through a command,
# as the menu's entry does (--desktop: lp), when that fails: lp missing, an
# lp that exits 1, and one that stops reading. Each ends with the printer's
# line under the closing question and exit code 0 after N, and no process of
# the command is left. Closing the window or Ctrl-Break while the program
# waits on such a command ends it at once, with the command; so do SIGTERM
# and SIGHUP while an lp that has read the report runs on, with all it
# started. Then F12 from the desktop saves into the Pictures folder, and the
# title says where.
# argv: biorhythm biorhythm-headless. Exit 77 when Xvfb or xdotool is missing.
set -u
source "$(dirname "$0")/lib/xvfb.sh"
source "$lib_dir/printing.sh"
need_tools convert identify import python3 xwininfo pgrep ps
enter_work_dir printer
start_xvfb
make_reference_pages

# Stand-ins for lp, each first on the PATH: it notes its process group (the
# shell that runs lp leads it, not lp itself), then fails.
mkdir fails stalls lingers
printf '#!/bin/sh\nps -o pgid= -p $$ | tr -d " " >>"%s/lp.pids"\ncat >/dev/null\nexit 1\n' "$work_dir" >fails/lp
printf '#!/bin/sh\nps -o pgid= -p $$ | tr -d " " >>"%s/lp.pids"\nexec sleep 600\n' "$work_dir" >stalls/lp
# One that reads the job, then waits on a process of its own (a spooler's).
printf '#!/bin/sh\nps -o pgid= -p $$ | tr -d " " >>"%s/lp.pids"\ncat >/dev/null\nsleep 600\n' "$work_dir" >lingers/lp
chmod +x fails/lp stalls/lp lingers/lp

# Every lp stand-in that ran is gone, with its process group.
stand_ins_gone() {
  local group
  [ -s lp.pids ] || fail "the printer command never ran"
  while read -r group; do
    pgrep -g "$group" >/dev/null && fail "the printer command's processes are left: $(ps -o pid,stat,args -g "$group")"
  done <lp.pids
  rm -f lp.pids
}

# lp missing: only the program's own folder on the PATH.
mkdir bin && ln -s "$program" bin/biorhythm
with_env PATH="$work_dir/bin"
print_and_answer_n "$failed_page" --desktop
echo "lp missing: the printer's line after $took_ms ms; stderr: $(cat err.txt)"
grep -q 'lp: not found' err.txt || fail "the shell's word on the missing lp is not on standard error"
[ "$took_ms" -lt 5000 ] || fail "lp missing took $took_ms ms"

with_env PATH="$work_dir/fails:$PATH"
print_and_answer_n "$failed_page" --desktop
echo "lp exits 1: the printer's line after $took_ms ms"
[ "$took_ms" -lt 5000 ] || fail "an lp that exits 1 took $took_ms ms"
stand_ins_gone

with_env PATH="$work_dir/stalls:$PATH"
print_and_answer_n "$failed_page" --desktop
echo "lp stops reading: the printer's line after $took_ms ms"
[ "$took_ms" -ge 9800 ] && [ "$took_ms" -le 16000 ] || fail "an lp that stops reading took $took_ms ms, not the 10 s limit"
stand_ins_gone
none_left

# Ended while the report waits on the stalled lp: at once, exit code 255.
for action in close ctrl+c; do
  start_program --desktop
  type_pass_up_to_print
  for _ in $(seq 100); do [ -s lp.pids ] && break; sleep 0.1; done
  [ -s lp.pids ] || fail "the report did not start lp"
  end_during_printer_wait "$action" lp
  stand_ins_gone
  none_left
done

# SIGTERM and SIGHUP while lp, the report read, waits on its sleep: the
# program ends by the signal, and lp's whole group with it, the sleep too.
with_env PATH="$work_dir/lingers:$PATH"
for signal in TERM HUP; do
  start_program --desktop
  type_pass_up_to_print
  group=
  for _ in $(seq 100); do
    [ -s lp.pids ] && group=$(head -n1 lp.pids) && pgrep -g "$group" -x sleep >/dev/null && break
    sleep 0.1
  done
  [ -n "$group" ] && pgrep -g "$group" -x sleep >/dev/null || fail "lp did not get as far as its sleep"
  kill -"$signal" "$program_pid"
  wait_exit 5
  echo "SIG$signal while lp runs on: exit $code"
  [ "$code" -eq $((128 + $(kill -l "$signal"))) ] || fail "SIG$signal while lp runs on: exit code $code"
  # The program is gone, so no one reaps the group's zombies: only the
  # running count.
  for _ in $(seq 20); do pgrep -g "$group" -r D,R,S,T >/dev/null || break; sleep 0.1; done
  pgrep -g "$group" -r D,R,S,T >/dev/null &&
    fail "SIG$signal left lp's group running: $(ps -o pid,stat,args -p "$(pgrep -d, -g "$group" -r D,R,S,T)")"
  rm -f lp.pids
  none_left
done

# F12 from the desktop: into the Pictures folder the user's folders name.
mkdir -p home/.config home/Bilder
printf 'XDG_PICTURES_DIR="$HOME/Bilder"\n' >home/.config/user-dirs.dirs
with_env HOME="$work_dir/home"
start_program --desktop
xdotool key F12
wait_for_file home/Bilder/biorhythm-0001.png 50 || fail "F12 from the desktop saved nothing in Pictures"
title=$(xdotool getwindowname "$window")
echo "the title after F12: $title"
[ "$title" = "Biorhythm - saved $work_dir/home/Bilder/biorhythm-0001.png" ] || fail "the title does not say where: $title"
ls biorhythm-*.png >/dev/null 2>&1 && fail "F12 from the desktop saved into the current folder"
close_window "$window"
wait_exit 5
[ "$code" -eq 255 ] || fail "closing the window: exit code $code"
echo "printing through a command fails as a device does, and ends with the program"
