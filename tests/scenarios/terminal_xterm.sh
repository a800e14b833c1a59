#!/usr/bin/env bash
# terminal_xterm.sh -- the terminal program's picture face in xterm, under an
# X server of the test's own: at each step of a whole run, every text cell of
# xterm's screen (its print-everything dump with every attribute, colours
# too) is the text the headless runner's frame shows there, in its colour;
# the report is the headless runner's, and the terminal's settings (stty -g)
# the same after the end as before. Keys are real X key events (xdotool).
# argv: biorhythm biorhythm-headless
set -u
build=$(dirname "$(realpath "$1")")
headless=$(realpath "$2")
terminal=$build/biorhythm-terminal
lib=$(cd "$(dirname "$0")/lib" && pwd)
# shellcheck source=lib/xvfb.sh
. "$lib/xvfb.sh"
need_tools xterm python3
[ -x "$build/font_sheet" ] || { echo "no font_sheet beside $1"; exit 77; }
enter_work_dir xterm
"$build/font_sheet" font.png
mkdir headless run
(cd headless && printf '\nSample\n11 20 1955\n7 1994\nY\nN\n' |
  "$headless" --frames frames --trace trace --transcript transcript --printer LPT1)
mapfile -t reads < <(awk '$2 == "read" {print $3}' headless/trace)
start_xvfb 1280x800

# F9 prints the whole screen with its attributes to dump.txt; the events
# xdotool sends to the window are taken.
xterm -fa 'DejaVu Sans Mono' -fs 10 -geometry 80x25 -T biorhythm-xterm \
  -xrm 'XTerm*allowSendEvents: true' -xrm 'XTerm*printAttributes: 2' \
  -xrm "XTerm*printerCommand: cat >$PWD/dump.txt" \
  -xrm 'XTerm*VT100.translations: #override <Key>F9: print-everything()' \
  -e sh -c "cd '$PWD/run' && stty -g >before && TERM=xterm-256color '$terminal' --printer LPT1; echo \$? >rc; stty -g >after; sleep 600" \
  >xterm.txt 2>&1 &
xterm_pid=$!
for _ in $(seq 100); do window=$(xdotool search --name '^biorhythm-xterm$' 2>/dev/null | head -1); [ -n "$window" ] && break; sleep 0.1; done
[ -n "$window" ] || fail "xterm did not open: $(cat xterm.txt)"

wait_for_screen() {  # frame step
  for _ in $(seq 40); do
    rm -f dump.txt
    xdotool key --window "$window" F9 2>/dev/null
    for _ in $(seq 20); do [ -s dump.txt ] && break; sleep 0.05; done
    sleep 0.1
    python3 "$lib/terminal_screen.py" compare dump.txt "headless/frames/$1" font.png headless/transcript >compare.txt &&
      { echo "$2: $(cat compare.txt)"; return 0; }
    sleep 0.4
  done
  cat compare.txt
  fail "$2: xterm never showed $1"
}

keys=("" "Sample" "11 20 1955" "7 1994" "Y" "N")
for step in 0 1 2 3 4 5; do
  wait_for_screen "${reads[$step]}" "step $step"
  [ "$step" -eq 4 ] && import -window "$window" chart.png
  [ -n "${keys[$step]}" ] && xdotool type --window "$window" --delay 20 "${keys[$step]}" 2>/dev/null
  xdotool key --window "$window" Return 2>/dev/null
done
wait_for_file run/after 200 || fail "the program did not end"
[ "$(cat run/rc)" = 0 ] || fail "exit code $(cat run/rc)"
cmp -s run/before run/after || fail "the settings changed: $(cat run/before) -> $(cat run/after)"
cmp -s run/LPT1 headless/LPT1 || fail "the report differs from the headless runner's"
# The picture of the chart in xterm, for a reader to look at beside the frame.
[ -n "${BIORHYTHM_SHOTS:-}" ] && mkdir -p "$BIORHYTHM_SHOTS" && cp chart.png "$BIORHYTHM_SHOTS/xterm-chart.png"
kill "$xterm_pid" 2>/dev/null
echo "xterm: every step's text cells as the frames, exit code 0, settings as before"
exit 0
