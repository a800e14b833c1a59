#!/usr/bin/env bash
# window_run.sh -- the typical run in the real window under Xvfb, typed with
# xdotool as a person would, each answer once its prompt is on the screen:
# Enter at the title, Sample, 11 20 1955, 7 1994, Y, N. Every page the window
# shows is the headless runner's frame for the same keys, scaled; F12 at the
# chart saves it as the next free biorhythm-NNNN.png, the page scaled 2.5 x 6,
# leaving an earlier picture alone; LPT1 is byte for byte the headless
# runner's; the program ends with exit code 0.
# argv: biorhythm biorhythm-headless. Exit 77 when Xvfb or xdotool is missing.
set -u
source "$(dirname "$0")/lib/xvfb.sh"
need_tools convert identify import python3 xwininfo cmp
enter_work_dir run
start_xvfb

run_headless headless $'\nSample\n11 20 1955\n7 1994\nY\nN\n'
grep -q '^[0-9]* exit 0 ' headless/trace.txt || fail "the headless run did not end with 0: $(tail -n1 headless/trace.txt)"
[ -s headless/LPT1 ] || fail "the headless run printed nothing"
echo_frame=headless/frames/$(awk '$3 == 5000 { print $4; exit }' headless/trace.txt)

# A picture saved in an earlier session, which F12 must not overwrite.
printf 'an earlier picture\n' >biorhythm-0001.png
cp biorhythm-0001.png earlier.png

# Shows the n-th prompt of the headless run, then types the answer and Enter.
answer() {  # n what text
  wait_for_page "$(read_frame headless "$1")" 30 || { cat check.txt; fail "the window did not show $2"; }
  echo "$2: $(cat check.txt)"
  type_line "$3"
}

start_program
answer 1 "the title" ""
answer 2 "the name prompt" "Sample"
answer 3 "the birth-date prompt" "11 20 1955"
# The birth date is shown for 5 s before the month is asked for.
wait_for_page "$echo_frame" 5 || { cat check.txt; fail "the window did not show the birth date"; }
echo "the birth date: $(cat check.txt)"
answer 4 "the month prompt" "7 1994"

chart=$(read_frame headless 5)
wait_for_page "$chart" 30 || { cat check.txt; fail "the window did not show the chart"; }
echo "the chart: $(cat check.txt)"
xdotool key F12
wait_for_file biorhythm-0002.png 50 || fail "F12 at the chart saved no biorhythm-0002.png"
python3 "$lib_dir/picture.py" shot biorhythm-0002.png "$chart" || fail "the saved picture is not the chart"
cmp -s biorhythm-0001.png earlier.png || fail "F12 overwrote the earlier biorhythm-0001.png"
[ -e biorhythm-0003.png ] && fail "one F12 saved two pictures"
ls .biorhythm-shot-* >/dev/null 2>&1 && fail "a temporary screenshot file was left behind"

type_line Y
answer 6 "the closing question" "N"
wait_exit 5
[ "$code" -eq 0 ] || fail "exit code $code after N, expected 0"
cmp LPT1 headless/LPT1 || fail "LPT1 differs from the headless runner's"
echo "LPT1: $(wc -l <LPT1) lines, $(wc -c <LPT1) bytes, as the headless runner's"
[ -s out.txt ] && fail "unexpected standard output: $(cat out.txt)"
echo "exit code 0"
