#!/usr/bin/env bash
# start_surroundings.sh -- both executables started in unkind surroundings:
# --help and --version into a full device, standard descriptors closed, a
# trace that is a named pipe no one reads, a frames folder or trace file that
# cannot be made. Each must say why on standard error, with an exit code that
# tells, and never hang or write its own message into a file of the run.
# argv: biorhythm biorhythm-headless.
set -u
window=$(realpath "$1")
headless=$(realpath "$2")
dir=$(mktemp -d /tmp/biorhythm-surroundings-XXXXXX)
reader_pid=
trap '[ -n "$reader_pid" ] && kill "$reader_pid" 2>/dev/null; rm -rf "$dir"' EXIT
cd "$dir" || exit 1
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# ---- Printing into a full device ----

# One case a line: program | argument. Each into /dev/full: exit code 2 and
# "NAME: write error: No space left on device", as GNU tools do.
while read -r program argument; do
  name=$(basename "$program")
  env -u DISPLAY -u WAYLAND_DISPLAY timeout 10 "$program" "$argument" >/dev/full 2>err.txt
  code=$?
  echo "$name $argument >/dev/full: exit $code, $(cat err.txt)"
  [ "$code" -eq 2 ] || fail "$name $argument >/dev/full: exit code $code, expected 2"
  [ "$(cat err.txt)" = "$name: write error: No space left on device" ] ||
    fail "$name $argument >/dev/full: standard error: $(cat err.txt)"
done <<EOF2
$window --help
$window --version
$headless --help
$headless --version
EOF2

# ---- Files of the run that cannot be opened ----

touch a-file
mkfifo unread.fifo
# One case a line: arguments | the line on standard error. Each exits with 2
# at once (the named pipe no one reads too: it must not block the run).
while IFS='|' read -r arguments message; do
  arguments=$(echo $arguments) message=$(echo $message)
  timeout 10 "$headless" $arguments </dev/null >out.txt 2>err.txt
  code=$?
  echo "$arguments: exit $code, $(head -n1 err.txt)"
  [ "$code" -eq 2 ] || fail "$arguments: exit code $code, expected 2"
  [ "$(head -n1 err.txt)" = "biorhythm-headless: $message" ] || fail "$arguments: standard error: $(cat err.txt)"
  # The argument was right: the reason alone, no usage lines.
  [ "$(wc -l <err.txt)" -eq 1 ] || fail "$arguments: more than the reason on standard error: $(cat err.txt)"
done <<'EOF2'
--trace unread.fifo                  | cannot write the trace file unread.fifo: No such device or address
--trace missing/trace.txt            | cannot write the trace file missing/trace.txt: No such file or directory
--frames a-file                      | cannot make the frames folder a-file: Not a directory
--frames a-file/frames               | cannot make the frames folder a-file/frames: Not a directory
EOF2

# Once a reader holds the pipe, the trace goes through it.
timeout 20 cat unread.fifo >fifo-trace.txt &
reader_pid=$!
# The reader holds the pipe once its open waits for a writer (wait_for_partner);
# until cat has got that far, the runner's open rightly fails (ENXIO).
for _ in $(seq 500); do
  cat_pid=$(pgrep -P "$reader_pid" -x cat)
  [ -n "$cat_pid" ] && grep -qx wait_for_partner "/proc/$cat_pid/wchan" 2>/dev/null && break
  sleep 0.01
done
printf 'N\n' | timeout 10 "$headless" --trace unread.fifo >/dev/null 2>err.txt
code=$?
wait "$reader_pid"
reader_pid=
[ "$code" -eq 255 ] && tail -n1 fifo-trace.txt | grep -q ' exit 255$' ||
  fail "a trace through a read pipe: exit $code, trace: $(cat fifo-trace.txt) $(cat err.txt)"

# ---- Standard descriptors closed at start ----

# With standard error closed, the message of a failed start goes nowhere: not
# into the trace, which would otherwise be the next file opened (descriptor 2).
"$headless" --trace closed-err.txt --frames a-file </dev/null >/dev/null 2>&-
code=$?
[ "$code" -eq 2 ] || fail "standard error closed: exit code $code, expected 2"
grep -q 'biorhythm-headless' closed-err.txt && fail "the runner wrote its message into its trace: $(cat closed-err.txt)"
echo "standard error closed: exit $code, the trace holds $(wc -c <closed-err.txt) bytes"

# Standard output or error closed: the runner holds /dev/null there, never a
# file of its own, while it waits for keys from a pipe this script keeps open.
mkfifo keys.fifo
exec 5<>keys.fifo
for fd in 1 2; do
  if [ "$fd" -eq 1 ]; then "$headless" --trace t$fd.txt --printer p$fd.txt <&5 >&- 2>/dev/null &
  else "$headless" --trace t$fd.txt --printer p$fd.txt <&5 >/dev/null 2>&- &
  fi
  pid=$!
  for _ in $(seq 50); do [ -s "t$fd.txt" ] && break; sleep 0.1; done
  target=$(readlink "/proc/$pid/fd/$fd")
  kill "$pid"
  wait "$pid" 2>/dev/null
  echo "descriptor $fd closed at start: it is $target"
  [ "$target" = /dev/null ] || fail "descriptor $fd closed at start became $target, not /dev/null"
done
exec 5<&-

exit $failed
