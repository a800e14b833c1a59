#!/usr/bin/env bash
# run.sh -- runs the benchmarks of a build configured with -DBIORHYTHM_BENCH=ON.
# Usage: bash bench/run.sh <build-dir>. One section per benchmark program.
set -euo pipefail
build=${1:?usage: bash bench/run.sh <build-dir>}

section() { printf '\n=== %s ===\n' "$1"; }

# --- Graphics device: drawing operations against one plain pass over a page ---
section "Graphics device (bench/graph_bench.cpp)"
"$build/bench/graph_bench" --benchmark_min_time=0.1 --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true

# --- Values for scripts: 100,000 people's months as CSV against a plain loop ---
section "Values for scripts against their floor (bench/values_figures.py)"
python3 "$(dirname "$0")/values_figures.py" "$build/biorhythm-headless" "$build/bench/values_floor" ||
  echo "values_figures.py could not finish"

# --- Window: the program against the least an SDL window costs (bench/floor.cpp) ---
# Its own Xvfb; start-up, idle CPU, peak memory, key to screen, Delay
# accuracy, and the instructions of a headless pass. About a minute and a half.
section "Window against its floor (bench/window_figures.py)"
python3 "$(dirname "$0")/window_figures.py" "$build/biorhythm" "$build/bench/floor" \
  "$build/biorhythm-headless" || echo "window_figures.py could not finish"

# --- Soak: 1000 chart passes with reports in one headless run; peak memory flat ---
section "Soak: 1000 passes with reports (bench/soak.sh)"
bash "$(dirname "$0")/soak.sh" "$build/biorhythm-headless" 1000 || echo "soak.sh failed"

# --- The web page in Chromium, Firefox and WebKit (bench/web_figures.mjs) ---
# The site make web built: each engine's first frame, then Chromium's other
# figures; about 45 s.
section "Web page in three browser engines (bench/web_figures.mjs)"
node "$(dirname "$0")/web_figures.mjs" "${WEB_SITE:-build-web/site}" || echo "web_figures.mjs could not finish"

# --- The terminal program on a pseudo-terminal (bench/terminal_figures.py) ---
# Against bench/terminal_floor.cpp: a byte echoed, one full screen; about 40 s.
section "Terminal on a pseudo-terminal (bench/terminal_figures.py)"
python3 "$(dirname "$0")/terminal_figures.py" "$build/biorhythm-terminal" "$build/bench/terminal_floor" ||
  echo "terminal_figures.py could not finish"
