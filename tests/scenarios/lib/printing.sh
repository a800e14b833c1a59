# printing.sh -- the printing tests' run of the window program, sourced after
# xvfb.sh: the typical pass typed as each prompt shows, Y to print, then the
# closing question (with or without the printer's line) and N; the printer
# command's processes looked for afterwards. Touches the test's folder only,
# and reads /proc.

pass_keys=$'\nSample\n11 20 1955\n7 1994\nY\nN\n'

# The headless runner's pages for the checks: ref/ (the report printed) and
# ref-failed/ (the printer not ready), and the report itself in ref/LPT1.
make_reference_pages() {
  run_headless ref "$pass_keys"
  run_headless ref-failed "$pass_keys" --printer '|exit 1'
  [ -s ref/LPT1 ] || fail "the headless run printed nothing"
  printed_page=$(read_frame ref 6)
  failed_page=$(read_frame ref-failed 6)
  check_window "$printed_page" "$failed_page" >/dev/null 2>&1 &&
    fail "the closing question looks the same with and without the printer's line"
  return 0
}

# Types the pass in the running program, each answer once its prompt shows,
# Y last; sets y_ms, the time Y was typed (ms since the epoch).
type_pass_up_to_print() {
  local n=1 answer
  for answer in "" Sample "11 20 1955" "7 1994"; do
    wait_for_page "$(read_frame ref "$n")" 30 || { cat check.txt; fail "prompt $n did not show"; }
    type_line "$answer"
    n=$((n + 1))
  done
  wait_for_page "$(read_frame ref 5)" 30 || { cat check.txt; fail "the chart did not show"; }
  y_ms=$(($(date +%s%N) / 1000000))
  type_line Y
}

# The whole pass in a program started with these arguments: the closing
# question must show the page $1 (printed_page or failed_page); then N, and
# exit code 0. Sets took_ms, from Y to the closing question on the screen.
print_and_answer_n() {  # expected-page [argument...]
  local expected=$1
  shift
  start_program "$@"
  type_pass_up_to_print
  wait_for_page "$expected" 40 || { cat check.txt; fail "the closing question is not the expected page"; }
  took_ms=$(($(date +%s%N) / 1000000 - y_ms))
  type_line N
  wait_exit 10
  [ "$code" -eq 0 ] || fail "exit code $code after N"
}

# Closes the window or types Ctrl-Break ($1: close or ctrl+c) while the
# program waits on the printer ($2 says on what): it must end at once, with
# exit code 255.
end_during_printer_wait() {  # action what
  local t0 ms
  t0=$(date +%s%N)
  if [ "$1" = close ]; then close_window "$window"; else xdotool key ctrl+c; fi
  wait_exit 5
  ms=$((($(date +%s%N) - t0) / 1000000))
  echo "$1 while the report waits on $2: exit $code after $ms ms"
  [ "$code" -eq 255 ] || fail "$1 while the report waits on $2: exit code $code"
  [ "$ms" -le 2000 ] || fail "$1 while the report waits on $2 took $ms ms"
}

# A mark in the program's environment, which its printer commands inherit:
# after the program, no process may bear it. with_env sets the program's
# environment (program_env, xvfb.sh) to the mark and NAME=VALUE....
run_mark="BIORHYTHM_PRINT_TEST=$$"
with_env() {  # [NAME=VALUE...]
  program_env=("$run_mark" "$@")
}
with_env

# No process is left of the program's printer commands, running (zombies
# have no environment to read: the C++ tests look for those).
none_left() {
  local environ pid left=()
  for environ in /proc/[0-9]*/environ; do
    pid=${environ#/proc/}
    pid=${pid%/environ}
    { tr '\0' '\n' <"$environ"; } 2>/dev/null | grep -qx "$run_mark" && left+=("$pid")
  done
  [ "${#left[@]}" -eq 0 ] || fail "printer commands left running: $(ps -o pid,stat,args -p "$(IFS=,; echo "${left[*]}")")"
}
