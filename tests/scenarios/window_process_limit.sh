#!/usr/bin/env bash
# window_process_limit.sh -- the real window at its user's process limit
# (RLIMIT_NPROC): the printer command starts, but the wait on it cannot have
# its watcher thread. That report fails at once with the printer's line
# under the closing question, and the window runs on: N ends it with 0.
# Root is not held to the limit, so the window runs as a user of its own,
# which runs nothing else; the limit is set on the running window (prlimit
# --pid) to what that user runs by then, plus the command's one process.
# argv: biorhythm biorhythm-headless. Exit 77 when Xvfb or xdotool is
# missing, or when not run as root (no other user to run the window as).
set -u
source "$(dirname "$0")/lib/xvfb.sh"
source "$lib_dir/printing.sh"
need_tools convert identify import python3 setpriv prlimit ps
[ "$(id -u)" -eq 0 ] || { echo "skipped: only root can run the window as a user of its own"; exit 77; }
enter_work_dir limits
chmod 755 "$work_dir"
start_xvfb
make_reference_pages

# The window as that user: a copy of the program (the build folder may be
# closed to it), started through setpriv, which keeps the process's pid.
user=64123
cp "$program" "$work_dir/biorhythm-copy"
chmod 755 "$work_dir/biorhythm-copy"
printf '#!/bin/sh\nexec setpriv --reuid=%s --regid=%s --clear-groups -- "%s/biorhythm-copy" "$@"\n' \
  "$user" "$user" "$work_dir" >as-user
chmod 755 as-user
program=$work_dir/as-user
ps -L -u "$user" --no-headers | grep -q . && fail "user $user runs something already"

# The command takes nothing: the report fills its pipe and waits on it.
start_program --printer '|exec sleep 30'
tasks=$(ps -L -u "$user" --no-headers | wc -l)
# As that user: another's limits are not root's to change without
# CAP_SYS_RESOURCE, which a container may not give.
setpriv --reuid="$user" --regid="$user" --clear-groups -- prlimit --pid "$program_pid" --nproc=$((tasks + 1)) ||
  fail "prlimit could not limit the window"
echo "the window's user runs $tasks threads; limit $((tasks + 1))"
type_pass_up_to_print
# The failure shows in well under a second; a window that aborts is gone by
# then (and a picture of a window that went would never come).
for _ in $(seq 15); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$program_pid" 2>/dev/null || { wait "$program_pid"; fail "the window ended with $? at the report (134: aborted)"; }
wait_for_page "$failed_page" 20 || { cat check.txt; fail "the closing question did not tell of the failed report"; }
took_ms=$(($(date +%s%N) / 1000000 - y_ms))
echo "no thread for the printer's wait: the printer's line after $took_ms ms"
[ "$took_ms" -lt 5000 ] || fail "the report waited $took_ms ms: the watcher started, or the wait ran to the limit"
type_line N
wait_exit 10
[ "$code" -eq 0 ] || fail "exit code $code after N (134: aborted)"
grep -q "terminate called" err.txt && fail "the window aborted"
ps -L -u "$user" --no-headers | grep -q . && fail "user $user still runs: $(ps -L -u "$user")"
echo "a printer wait with no thread to be had failed that report alone"
