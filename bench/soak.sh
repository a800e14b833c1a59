#!/usr/bin/env bash
# soak.sh -- one headless run of many chart passes, each with its report
# (1000 by default: a different person, birth date and month each time), fed
# from a live keyboard so the run can be measured between passes. Prints the
# peak resident memory (VmHWM) and the current one (VmRSS) at the closing
# question of the first, the tenth and the last pass, the growth after the
# first and after the tenth, the time taken and what reached the printer.
# Usage: bash bench/soak.sh [path/to/biorhythm-headless] [passes]
set -euo pipefail
program=$(realpath "${1:-build/biorhythm-headless}")
passes=${2:-1000}
[ "$passes" -ge 10 ] || { echo "soak: at least 10 passes" >&2; exit 2; }

dir=$(mktemp -d /tmp/biorhythm-soak-XXXXXX)
program_pid=
cleanup() {
  exec 3>&- 2>/dev/null || true
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
  wait 2>/dev/null || true
  rm -rf "$dir"
}
trap cleanup EXIT
cd "$dir"

# The lines of pass i up to its closing question, all of them valid.
pass_keys() {
  local i=$1
  printf 'Person %d\n%d %d %d\n%d %d\nY\n' "$i" $((i % 12 + 1)) $((i % 28 + 1)) $((1901 + i % 600)) \
    $(((i * 7) % 12 + 1)) $((1950 + i % 100))
}

# Waits until the program waits for its n-th line (5 per pass, 1 for the title).
wait_reads() {
  local n=$1
  for _ in $(seq 60000); do
    [ "$(grep -c ' read' trace.txt 2>/dev/null || true)" -ge "$n" ] && return 0
    kill -0 "$program_pid" 2>/dev/null || { echo "soak: the program ended early" >&2; exit 1; }
    sleep 0.01
  done
  echo "soak: timed out waiting for line $n" >&2
  exit 1
}

status_kb() { awk -v f="$1:" '$1 == f { print $2 }' "/proc/$program_pid/status"; }

mkfifo keys
"$program" --trace trace.txt <keys >out.txt 2>err.txt &
program_pid=$!
exec 3>keys
start=$(date +%s%N)

declare -A hwm rss
measure_at() {  # after pass $1
  wait_reads $((1 + 5 * $1))
  hwm[$1]=$(status_kb VmHWM)
  rss[$1]=$(status_kb VmRSS)
}

printf '\n' >&3
pass_keys 1 >&3
measure_at 1
for i in $(seq 2 "$passes"); do
  printf 'Y\n' >&3
  pass_keys "$i" >&3
  if [ "$i" -eq 10 ] || [ "$i" -eq "$passes" ]; then measure_at "$i"; fi
done
printf 'N\n' >&3
exec 3>&-
code=0
wait "$program_pid" || code=$?
program_pid=
elapsed_ms=$(( ($(date +%s%N) - start) / 1000000 ))

reports=$(grep -c 'BIORHYTHM MONTHLY REPORT' LPT1 || true)
lines=$(wc -l <LPT1)
printf '%-22s %10s %10s\n' "at the closing question" "VmHWM kB" "VmRSS kB"
for p in 1 10 "$passes"; do printf '%-22s %10s %10s\n' "pass $p" "${hwm[$p]}" "${rss[$p]}"; done
echo "peak growth after pass 1: $(( hwm[$passes] - hwm[1] )) kB; after pass 10: $(( hwm[$passes] - hwm[10] )) kB"
echo "$passes passes in $elapsed_ms ms ($(( elapsed_ms * 1000 / passes )) us a pass); exit code $code"
echo "printer: $reports reports, $lines lines, $(wc -c <LPT1) bytes"
[ "$code" -eq 0 ] && [ "$reports" -eq "$passes" ] && [ ! -s err.txt ]
