#!/usr/bin/env bash
# window_odd_start.sh -- the real window started in surroundings a desktop
# seldom gives: from the menu (--desktop) with a user-dirs.dirs that is a
# named pipe; on an 8-bit X server (as Xvnc can be); under an address-space
# limit (prlimit --as) too low for the renderer, and at the limit it names.
# The first opens its window and saves F12's picture at home, as with no
# file; the others end with the two start-up lines and exit code 1, after
# one line on standard error that names the cause; at the limit it names, the
# window opens and runs.
# argv: biorhythm biorhythm-headless. Exit 77 when Xvfb or xdotool is missing.
set -u
source "$(dirname "$0")/lib/xvfb.sh"
need_tools convert import python3 xwininfo prlimit
enter_work_dir odd-start
start_lines=$'Graphics error: Graphics hardware not detected\nProgram Aborted...'

run_headless headless $'\n'
name_page=$(read_frame headless 2)

# Runs the program to its end, at most 10 s, from this folder; sets code.
run_to_end() {  # [command before the program...]
  env --default-signal=INT "$@" "$program" </dev/null >out.txt 2>err.txt &
  program_pid=$!
  wait_exit 10
  [ "$code" -ge 0 ] || fail "$*: the program still runs after 10 s"
}

# The two start-up lines, exit code 1, and one line on standard error that
# matches the pattern.
expect_refusal() {  # what pattern
  echo "$1: exit $code; standard error: $(cat err.txt)"
  [ "$code" -eq 1 ] || fail "$1: exit code $code, expected 1"
  [ "$(cat out.txt)" = "$start_lines" ] || fail "$1: standard output is not the two start-up lines: $(head -c 300 out.txt)"
  [ "$(wc -l <err.txt)" -eq 1 ] || fail "$1: not one line on standard error"
  grep -Eq "$2" err.txt || fail "$1: standard error does not match: $2"
}

# ---- From the menu, with user-dirs.dirs a named pipe no one writes ----

start_xvfb
mkdir -p home/.config
mkfifo home/.config/user-dirs.dirs
program_env=(HOME="$work_dir/home" XDG_CONFIG_HOME= XDG_PICTURES_DIR=)
start_program --desktop
xdotool key F12
wait_for_file home/biorhythm-0001.png 50 || fail "user-dirs.dirs a pipe: F12 saved nothing at home"
echo "user-dirs.dirs a named pipe: the window opened; F12 saved at home: $(xdotool getwindowname "$window")"
xdotool key Return
wait_for_page "$name_page" 20 || { cat check.txt; fail "user-dirs.dirs a pipe: the name prompt did not appear"; }
xdotool key ctrl+c
wait_exit 5
[ "$code" -eq 255 ] || fail "user-dirs.dirs a pipe: Ctrl+C gave exit code $code"
program_env=()

# ---- An address-space limit too low, then the one the line names ----

if ldd "$program" | grep -q libasan; then
  # AddressSanitizer's shadow alone takes terabytes of address space.
  echo "the address-space limit is not tried under AddressSanitizer"
else
  run_to_end prlimit --as=2000000000
  expect_refusal "prlimit --as=2000000000" \
    '^biorhythm: the address-space limit \(ulimit -v\) is 1953125 KiB; the window needs [0-9]+ KiB here$'
  need=$(grep -Eo '[0-9]+ KiB here' err.txt | grep -Eo '^[0-9]+')
  program_wrapper=(prlimit --as=$((need * 1024)))
  start_program
  xdotool key Return
  wait_for_page "$name_page" 20 || { cat check.txt; fail "at the limit it names (${need} KiB), the window did not run"; }
  echo "at the limit it names, ${need} KiB: the window runs"
  xdotool key ctrl+c
  wait_exit 5
  [ "$code" -eq 255 ] || fail "at ${need} KiB: Ctrl+C gave exit code $code"
  program_wrapper=()
fi
stop_xvfb

# ---- An 8-bit X server ----

start_xvfb 640x480x8
run_to_end
expect_refusal "an 8-bit X server" '^biorhythm: no window could be drawn on a display of 8 bits a pixel \(SDL: .+\)$'
echo "each odd start opened its window or said why not"
