#!/usr/bin/env bash
# idle_cpu.sh -- CPU used by the window program while it waits for a line:
# starts biorhythm under its own Xvfb, lets the title end, leaves the name
# prompt waiting for 10 s and prints the CPU time of all its threads as a
# share of one core. Aim: below 0.5 %.
# Usage: bash bench/idle_cpu.sh [path/to/biorhythm] [seconds]
set -u
program=$(realpath "${1:-build/biorhythm}")
seconds=${2:-10}
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "idle_cpu: $tool is missing"; exit 1; }
done

dir=$(mktemp -d /tmp/biorhythm-idle-XXXXXX)
xvfb_pid=
program_pid=
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
cd "$dir"

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>display.txt 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s display.txt ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 display.txt)"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER

"$program" </dev/null >/dev/null 2>&1 &
program_pid=$!
window=$(timeout 20 xdotool search --sync --name '^Biorhythm$' | head -n1)
[ -n "$window" ] || { echo "idle_cpu: no window appeared"; exit 1; }
xdotool windowfocus --sync "$window" 2>/dev/null
xdotool key Return  # typed ahead: ends the title's line when the title is done
sleep 10            # the title's pauses take 8 s

# Nanoseconds on a CPU, summed over the process's threads.
cpu_ns() {
  local sum=0 t
  for t in /proc/"$program_pid"/task/*/schedstat; do
    read -r run _ < "$t" && sum=$((sum + run))
  done
  echo "$sum"
}
kill -0 "$program_pid" 2>/dev/null || { echo "idle_cpu: the program ended early"; exit 1; }
start_cpu=$(cpu_ns)
start_wall=$(date +%s%N)
sleep "$seconds"
used=$(( $(cpu_ns) - start_cpu ))
wall=$(( $(date +%s%N) - start_wall ))
awk -v u="$used" -v w="$wall" 'BEGIN {
  printf "idle at the name prompt: %.3f %% of one core (%.2f ms of CPU in %.1f s; aim < 0.5 %%)\n",
         100 * u / w, u / 1e6, w / 1e9 }'
