#!/usr/bin/env bash
# terminal_tmux.sh -- the terminal program's picture face in tmux: at each
# step of a whole run, every text cell of the pane (capture-pane -e) is the
# text the headless runner's frame shows there, in its colour; a resize
# below 80 x 25 says so and gives plain lines, and back to size redraws; the
# report is the headless runner's. Then each way to end (the last answer,
# Ctrl+C, SIGTERM, SIGHUP, a start-up failure, and Ctrl+Z with fg between)
# leaves the terminal's settings (stty -g) as they were before.
# argv: biorhythm biorhythm-headless
set -u
build=$(dirname "$(realpath "$1")")
headless=$(realpath "$2")
terminal=$build/biorhythm-terminal
lib=$(cd "$(dirname "$0")/lib" && pwd)
command -v tmux >/dev/null || { echo "no tmux"; exit 77; }
[ -x "$build/font_sheet" ] || { echo "no font_sheet beside $1"; exit 77; }
dir=$(mktemp -d /tmp/biorhythm-tmux-XXXXXX)
T=(tmux -L "biorhythm-test-$$" -f /dev/null)
trap '"${T[@]}" kill-server 2>/dev/null; rm -rf "$dir"' EXIT
fail=0

"$build/font_sheet" "$dir/font.png"
mkdir "$dir/headless" "$dir/run"
keys=("" "Sample" "11 20 1955" "7 1994" "Y" "N")
(cd "$dir/headless" && printf '\nSample\n11 20 1955\n7 1994\nY\nN\n' |
  "$headless" --frames frames --trace trace --transcript transcript --printer LPT1)
mapfile -t reads < <(awk '$2 == "read" {print $3}' "$dir/headless/trace")
[ "${#reads[@]}" -eq 6 ] || { echo "expected 6 reads in the headless trace"; cat "$dir/headless/trace"; exit 1; }

capture() { "${T[@]}" capture-pane -e -p -t "$1" >"$dir/screen.txt"; }

# Waits (up to 20 s: the title takes 8) until the pane matches the frame.
wait_for_frame() {  # session frame step
  local tries
  for tries in $(seq 40); do
    capture "$1"
    python3 "$lib/terminal_screen.py" compare "$dir/screen.txt" "$dir/headless/frames/$2" "$dir/font.png" \
      "$dir/headless/transcript" >"$dir/compare.txt" && { echo "$3: $(cat "$dir/compare.txt")"; return 0; }
    sleep 0.5
  done
  echo "$3: the pane never matched $2:"; cat "$dir/compare.txt"; sed 's/\x1b\[[0-9;]*m//g' "$dir/screen.txt"
  fail=1
  return 1
}

wait_for_text() {  # session text what
  local tries
  for tries in $(seq 60); do
    "${T[@]}" capture-pane -p -t "$1" | grep -qF -- "$2" && return 0
    sleep 0.25
  done
  echo "$3: \"$2\" never shown:"; "${T[@]}" capture-pane -p -t "$1"
  fail=1
  return 1
}

wait_for_file() {  # path
  local tries
  for tries in $(seq 40); do [ -s "$1" ] && return 0; sleep 0.25; done
  return 1
}

# The program in a pane of 80 x 25, its settings noted before and after.
# TERM_TYPE and COLOUR_ENV choose the colours it is told the terminal has.
TERM_TYPE=tmux-256color
COLOUR_ENV=
start_session() {  # name folder program-arguments...
  local name=$1 folder=$2
  shift 2
  "${T[@]}" new-session -d -s "$name" -x 80 -y 25 \
    "cd $folder && stty -g >before && TERM=$TERM_TYPE $COLOUR_ENV sh -c 'echo \$\$ >pid; exec $*'; echo \$? >rc; stty -g >after; sleep 600"
}

same_settings() {  # folder what
  if ! wait_for_file "$1/after"; then echo "$2: the program did not end"; fail=1; return; fi
  if ! cmp -s "$1/before" "$1/after"; then
    echo "$2: the terminal's settings changed: $(cat "$1/before") -> $(cat "$1/after")"; fail=1
  fi
}

# ---- A whole run, step by step ----
start_session run "$dir/run" "$terminal" --printer LPT1
for step in 0 1 2 3 4 5; do
  wait_for_frame run "${reads[$step]}" "step $step" || break
  if [ "$step" -eq 1 ]; then
    "${T[@]}" resize-window -t run -x 70 -y 20
    wait_for_text run "the picture needs 80 x 25" "resized to 70 x 20"
    wait_for_text run "Please enter your name:" "the prompt again in plain lines"
    "${T[@]}" resize-window -t run -x 80 -y 25
    wait_for_frame run "${reads[$step]}" "back to 80 x 25" || break
  fi
  [ -n "${keys[$step]}" ] && "${T[@]}" send-keys -t run -l "${keys[$step]}"
  "${T[@]}" send-keys -t run Enter
done
same_settings "$dir/run" "the last answer"
[ "$(cat "$dir/run/rc" 2>/dev/null)" = 0 ] || { echo "the run's exit code: $(cat "$dir/run/rc" 2>/dev/null)"; fail=1; }
cmp -s "$dir/run/LPT1" "$dir/headless/LPT1" || { echo "the report differs from the headless runner's"; fail=1; }
wait_for_text run "The program ended: no other chart was wanted (exit code 0)." "the normal end"

# ---- The title in 16 colours and in 24-bit colour; none with NO_COLOR ----
for colours in "xterm-16color:" "tmux-256color:COLORTERM=truecolor" "tmux-256color:NO_COLOR=1"; do
  TERM_TYPE=${colours%%:*} COLOUR_ENV=${colours#*:}
  name=colours-${TERM_TYPE}-${COLOUR_ENV%%=*}
  mkdir "$dir/$name"
  start_session "$name" "$dir/$name" "$terminal"
  if [ -n "$COLOUR_ENV" ] && [ "${COLOUR_ENV%%=*}" = NO_COLOR ]; then
    wait_for_text "$name" "by the Orvenal team" "$name"
    capture "$name"
    grep -q $'\x1b\[[0-9;]*[34][0-9;]*m' "$dir/screen.txt" && { echo "$name: colours shown"; fail=1; }
  else
    wait_for_frame "$name" "${reads[0]}" "the title with $TERM_TYPE $COLOUR_ENV"
  fi
  "${T[@]}" send-keys -t "$name" C-c
done
TERM_TYPE=tmux-256color COLOUR_ENV=

# ---- Each way to end ----
end_by() {  # name expected-code action
  local name=$1 code=$2 action=$3 folder=$dir/$1
  mkdir "$folder"
  start_session "$name" "$folder" "$terminal" --printer LPT1
  wait_for_text "$name" "by the Orvenal team" "$name" || return
  case $action in
    ctrl-c) "${T[@]}" send-keys -t "$name" C-c ;;
    *) wait_for_file "$folder/pid" && kill "-$action" "$(cat "$folder/pid")" ;;
  esac
  same_settings "$folder" "$name"
  [ "$(cat "$folder/rc" 2>/dev/null)" = "$code" ] || { echo "$name: exit code $(cat "$folder/rc"), expected $code"; fail=1; }
  echo "$name: exit code $(cat "$folder/rc")"
}
end_by ctrl-c 255 ctrl-c
wait_for_text ctrl-c "The program was stopped by Ctrl-Break (exit code 255)." "ctrl-c"
end_by sigterm 143 TERM
end_by sighup 129 HUP

# A start-up failure: standard output no terminal to draw on.
mkdir "$dir/startup"
start_session startup "$dir/startup" "$terminal" '>out.txt'
same_settings "$dir/startup" "a start-up failure"
[ "$(cat "$dir/startup/rc")" = 1 ] && grep -q "Graphics hardware not detected" "$dir/startup/out.txt" ||
  { echo "a start-up failure: exit code $(cat "$dir/startup/rc")"; fail=1; }

# Ctrl+Z in an interactive shell: suspended with the settings put back, and
# fg draws the screen again.
mkdir "$dir/suspend"
"${T[@]}" new-session -d -s suspend -x 80 -y 25 "cd $dir/suspend && PS1='$ ' TERM=tmux-256color bash --norc --noprofile -i"
"${T[@]}" send-keys -t suspend "stty -g >before; $terminal; echo \$? >rc; stty -g >after" Enter
wait_for_frame suspend "${reads[0]}" "the title before Ctrl+Z"
"${T[@]}" send-keys -t suspend C-z
wait_for_text suspend "Stopped" "Ctrl+Z"
"${T[@]}" send-keys -t suspend "stty -g >suspended; fg" Enter
wait_for_file "$dir/suspend/suspended"
cmp -s "$dir/suspend/before" "$dir/suspend/suspended" || { echo "suspended: the settings were not put back"; fail=1; }
wait_for_frame suspend "${reads[0]}" "the title again after fg"
"${T[@]}" send-keys -t suspend C-c
same_settings "$dir/suspend" "Ctrl+C after fg"

exit $fail
