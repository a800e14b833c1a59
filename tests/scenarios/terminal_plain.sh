#!/usr/bin/env bash
# terminal_plain.sh -- the terminal program's plain face through a
# pseudo-terminal, as a screen reader or a braille display reads it: not one
# escape sequence or other control byte but CR, LF and BS; each prompt once,
# in the order drawn, a refused birth date's message then its question
# again; the chart, its days sharing lines to fit the 25 rows, whose letters
# are the report's; the
# name typed in UTF-8 reaching the report, and the report said printed; a
# rub-out as backspace, space,
# backspace; the end in words. --plain, TERM=dumb and ACCESSIBLE each give
# it; Ctrl+C, and the end of a standard input that is no terminal, end it
# with exit code 255. biorhythm --terminal, and biorhythm with no display and a
# terminal, run it.
# argv: biorhythm biorhythm-headless
set -u
build=$(dirname "$(realpath "$1")")
headless=$(realpath "$2")
terminal=$build/biorhythm-terminal
lib=$(cd "$(dirname "$0")/lib" && pwd)
dir=$(mktemp -d /tmp/biorhythm-plain-XXXXXX)
trap 'rm -rf "$dir"' EXIT
fail=0
check() { if ! eval "$1"; then echo "FAIL: $2"; fail=1; fi; }

# The whole run, with the same keys for the headless runner.
mkdir "$dir/plain" "$dir/headless"
(cd "$dir/headless" && printf '\nRen\xc3\xa9e Gro\xc3\x9fx\x7f\n13 40 1955\n11 20 1955\n7 1994\nY\nN\n' |
  "$headless" --transcript transcript --printer LPT1)
cat >"$dir/steps" <<'STEPS'
Press Enter to begin.	\r
Please enter your name:	Renée Großx\x7f\r
this : 11 20 1955	13 40 1955\r
this : 11 20 1955 13 40 1955	11 20 1955\r
like this:  7 1994	7 1994\r
DO YOU WANT A PRINT OUT?	Y\r
Would you like another?	N\r
STEPS
result=$(cd "$dir/plain" && python3 "$lib/pty_run.py" out TERM=xterm-256color -- "$terminal" --plain --printer LPT1 <"$dir/steps")
check '[ "$result" = "exit 0" ]' "the run: $result"
out=$dir/plain/out
check 'python3 "$lib/terminal_screen.py" plain "$out"' "the plain face wrote control bytes"
check 'cmp -s "$dir/plain/LPT1" "$dir/headless/LPT1"' "the report differs from the headless runner's"
check 'grep -q "Ren.e Gro" "$dir/plain/LPT1"' "the name typed did not reach the report"

python3 - "$out" "$dir/headless/transcript" "$dir/plain/LPT1" <<'PY' || fail=1
import re, sys
out = open(sys.argv[1], encoding="utf-8").read().replace("\r\n", "\n")
lines = out.split("\n")
bad = 0
def fail(why):
    global bad
    print("FAIL:", why)
    bad = 1
# Each text of the transcript, but the chart's (its table stands for them),
# is written as often as it is drawn, and in the order drawn.
drawn = [l.split(" ", 2)[2].strip() for l in open(sys.argv[2], encoding="utf-8").read().split("\n")
         if l.startswith("drawn ") and not l.startswith("drawn 2 ")]
drawn = [d for d in drawn if d]
at = 0
for text in drawn:
    found = out.find(text, at)
    if found < 0:
        fail(f"{text!r} not written after offset {at}")
        break
    at = found + len(text)
# A line is one text, or a prompt and the echo after it.
def written(text):
    return sum(1 for line in lines if line.strip() == text or line.startswith(text + " "))
for text in set(drawn):
    if written(text) != drawn.count(text):
        fail(f"{text!r} written {written(text)} times, drawn {drawn.count(text)} times")
for prompt in ("Press Enter to begin.", "DO YOU WANT A PRINT OUT?", "Would you like another?"):
    if out.count(prompt) != 1:
        fail(f"{prompt!r} written {out.count(prompt)} times")
# The echo: the rub-out of the x as backspace, space, backspace.
if "Renée Großx\b \b\n" not in out:
    fail("the name's echo with its rub-out is not 'Renée Großx<BS> <BS>'")
# Each day's letters are the report's of that day.
report = {}
for row in open(sys.argv[3], encoding="utf-8").read().splitlines():
    words = row.split()
    if len(words) == 7 and words[2].isdigit():
        report[int(words[2])] = words[4:7]
# The pseudo-terminal has 25 rows: too few for a line a day, so the days
# share lines ("Day 1: A D A. Day 2: ..."), and the chart from its caption
# to its question fits the screen.
days = {int(m.group(1)): m.group(2).split() for l in lines for m in re.finditer(r"Day (\d+): (\S \S \S)\.", l)}
chart_lines = [l for l in lines if l.startswith("Day ")]
if len(chart_lines) + 3 > 25:
    fail(f"the chart takes {len(chart_lines) + 3} lines, more than the 25 rows of the terminal")
if sorted(days) != list(range(1, 32)):
    fail(f"day lines for {sorted(days)}")
for day, letters in days.items():
    if report.get(day) != letters:
        fail(f"day {day}: {letters}, the report {report.get(day)}")
# The report printed is said once, with its lines, before the next question.
printed = [l for l in lines if l.startswith("The report was printed: ")]
report_lines = len(open(sys.argv[3], encoding="utf-8").read().splitlines())
if printed != [f"The report was printed: {report_lines} lines. A high, B above the median, * at the median, "
               "C below the median, D low."]:
    fail(f"the printed notice: {printed}, the report has {report_lines} lines")
elif out.find(printed[0]) > out.find("Would you like another?"):
    fail("the printed notice comes after the next question")
caption = "Biorhythm of Renée Groß, born 11/20/1955, for July 1994"
if out.count(caption) != 1:
    fail("the chart's caption is not written once")
if not out.rstrip("\n").endswith("The program ended: no other chart was wanted (exit code 0)."):
    fail("the end is not said last")
print(f"plain face: {len(drawn)} texts in order, {len(days)} day lines as the report" if not bad else "")
sys.exit(bad)
PY

# The other ways in, and the end by Ctrl+C.
end_run() {  # name expected-end keys env...
  local name=$1 end=$2 keys=$3
  shift 3
  mkdir "$dir/$name"
  printf 'Please enter your name:\t%s\n' "$keys" >"$dir/$name/steps"
  printf 'Press Enter to begin.\t\\r\n' | cat - "$dir/$name/steps" >"$dir/$name/all"
  result=$(cd "$dir/$name" && python3 "$lib/pty_run.py" out "$@" -- "$terminal" <"$dir/$name/all")
  check '[ "$result" = "exit 255" ]' "$name: $result"
  check 'python3 "$lib/terminal_screen.py" plain "$dir/$name/out"' "$name: control bytes written"
  check 'grep -qF "$end" "$dir/$name/out"' "$name: no \"$end\""
  echo "$name: $result"
}
end_run ctrl-c "^C"$'\r'$'\n'"The program was stopped by Ctrl-Break (exit code 255)." 'Sam\x03' TERM=dumb
end_run accessible "Please enter your name: Sam^C" 'Sam\x03' TERM=xterm-256color ACCESSIBLE=1

# The window program with no display and a terminal: one line says so,
# then the same program runs there; --terminal does it with a display too.
window=$build/biorhythm
for way in "no-display:-DISPLAY -WAYLAND_DISPLAY" "--terminal:DISPLAY=:0"; do
  name=${way%%:*}
  mkdir "$dir/window$name"
  printf 'Press Enter to begin.\t\\x03\n' >"$dir/window$name/steps"
  args=()
  [ "$name" = --terminal ] && args=(--terminal)
  # shellcheck disable=SC2086  # the environment's words
  result=$(cd "$dir/window$name" && python3 "$lib/pty_run.py" out TERM=dumb ${way#*:} -- "$window" "${args[@]}" <"$dir/window$name/steps")
  check '[ "$result" = "exit 255" ]' "biorhythm $name: $result"
  line="biorhythm: no display could be opened; running in this terminal (biorhythm --terminal)"
  if [ "$name" = no-display ]; then
    check 'grep -qF "$line" "$dir/window$name/out"' "biorhythm with no display did not say it runs in the terminal"
  else
    check '! grep -qF "$line" "$dir/window$name/out"' "biorhythm --terminal said it found no display"
  fi
  check 'grep -qF "Biorhythm charting" "$dir/window$name/out"' "biorhythm $name: the title not in the terminal"
  echo "biorhythm $name: in the terminal, $result"
done

# Standard input no terminal (a log): its end is a close, exit code 255.
mkdir "$dir/closed"
(cd "$dir/closed" && printf '\r' | TERM=dumb "$terminal" >out 2>&1)
code=$?
check '[ "$code" = 255 ]' "the end of standard input: exit code $code"
check 'grep -qxF "The program was stopped by Ctrl-Break (exit code 255)." "$dir/closed/out"' "the end of input: no end said"
echo "the end of standard input: exit code $code"
exit $fail
