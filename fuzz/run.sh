#!/usr/bin/env bash
# run.sh -- runs each fuzz target for a while, one after another, from the
# committed corpus: fuzz/run.sh BUILD_DIR SECONDS [TARGET...]. New inputs go
# to BUILD_DIR/fuzz-corpus/<target>, findings to BUILD_DIR/fuzz-findings/;
# the committed corpus is only read. Fails on the first finding.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: fuzz/run.sh BUILD_DIR SECONDS [TARGET...]}
seconds=${2:?usage: fuzz/run.sh BUILD_DIR SECONDS [TARGET...]}
shift 2
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(console program)

export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
for target in "${targets[@]}"; do
  work="$build/fuzz-corpus/$target"
  findings="$build/fuzz-findings"
  mkdir -p "$work" "$findings"
  echo "== fuzz_$target for $seconds s"
  log="$build/fuzz-$target.log"
  status=0
  "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=4096 -print_final_stats=1 -artifact_prefix="$findings/$target-" \
    "$work" "fuzz/corpus/$target" >"$log" 2>&1 || status=$?
  grep -E '^stat::(number_of_executed_units|average_exec_per_sec|new_units_added)|^Done ' "$log" || true
  if [ "$status" -ne 0 ]; then
    echo "fuzz_$target found a fault (exit $status); see $log and $findings/" >&2
    grep -E 'ERROR|SUMMARY|Test unit written' "$log" >&2 || true
    exit 1
  fi
done
