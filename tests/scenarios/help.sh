#!/usr/bin/env bash
# help.sh -- both executables answer --help (what the program does, where the
# report goes, which keys and options do what) and --version on standard
# output with exit code 0, without opening a window, and reject any other
# argument (an option's value after "=" where it takes none, anything after
# "--") with the usage on standard error and exit code 2.
# argv: biorhythm biorhythm-headless.
set -u
window=$(realpath "$1")
headless=$(realpath "$2")
dir=$(mktemp -d /tmp/biorhythm-help-XXXXXX)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
fail() { echo "FAIL: $*"; exit 1; }

# What each help text must tell, one fact a line; both tell the values for
# scripts (values_facts).
values_facts='--born YYYY-MM-DD --month YYYY-MM
--batch FILE
--format FORMAT
--output FILE
--charts DIR
jq -r
--option=VALUE
   or: NAME --born YYYY-MM-DD --month YYYY-MM [OPTION]...
   or: NAME --batch FILE [OPTION]...'
window_facts='Usage: biorhythm [--printer DEST] [--desktop]
[--terminal]
biorhythm
--terminal
biorhythm-terminal
LPT1 in the current folder
--printer DEST
|COMMAND
--desktop
Pictures
/dev/usb/lp0
named pipe
Enter
Backspace, Ctrl+S
Esc, Ctrl+A
Ctrl+D, Ctrl+F
Ctrl+C, Ctrl+Pause, Ctrl+ScrollLock
exit code 255
Alt+Enter, F11
F12, Ctrl+F5
biorhythm-NNNN.png
Ctrl+V, Shift+Insert
Exit codes:
  0    when you decline another chart
  255  after Ctrl-Break'
headless_facts='Usage: biorhythm-headless [--printer DEST] [--desktop] [--frames DIR]
--desktop
--wait-marks
Standard
UTF-8
--printer DEST
|COMMAND
LPT1 in the current
--frames DIR
NNNN.png
640 x 200
--trace FILE
--transcript FILE
exit code 255
biorhythm-headless --frames frames
Exit codes:
  2    after a bad argument
  255  after Ctrl-Break'

terminal_facts='Usage: biorhythm-terminal [--printer DEST] [--desktop]
[--plain] [--terminal]
biorhythm --terminal
80 x 25
--plain
TERM=dumb
ACCESSIBLE
NO_COLOR
COLORTERM
screen readers
Ctrl+C
Ctrl+Z
exit code 255
Exit codes:
  0    when you decline another chart
  255  after Ctrl-Break'

check_help() {  # program facts
  local name
  name=$(basename "$1")
  env -u DISPLAY -u WAYLAND_DISPLAY "$1" --help >out.txt 2>err.txt
  code=$?
  [ "$code" -eq 0 ] || fail "$name --help: exit code $code"
  [ -s err.txt ] && fail "$name --help wrote on standard error: $(cat err.txt)"
  while IFS= read -r fact; do
    fact=${fact//NAME/$name}
    grep -qF -- "$fact" out.txt || fail "$name --help does not tell \"$fact\""
  done <<<"$2"
  [ "$(awk 'length > 80' out.txt)" = "" ] || fail "$name --help has lines over 80 columns"
  "$1" --version >out.txt 2>err.txt || fail "$name --version failed"
  grep -qx "$name [0-9]*\.[0-9]*\.[0-9]*" out.txt || fail "$name --version: $(cat out.txt)"
  for args in --bogus -h extra --version=1 --printer --printer= --desktop=yes '-- --help' '--born=1955-11-20 -- extra'; do
    # shellcheck disable=SC2086  # each case is words
    "$1" $args </dev/null >out.txt 2>err.txt
    code=$?
    [ "$code" -eq 2 ] || fail "$name $args: exit code $code, expected 2"
    [ -s out.txt ] && fail "$name $args wrote on standard output"
    grep -q "^Usage: $name " err.txt || fail "$name $args: no usage on standard error"
  done
  echo "$name: --help, --version and bad arguments as expected"
}

check_help "$window" "$window_facts
$values_facts"
check_help "$headless" "$headless_facts
$values_facts"
check_help "$(dirname "$window")/biorhythm-terminal" "$terminal_facts
$values_facts"
[ -e LPT1 ] && fail "LPT1 was created"
exit 0
