#!/usr/bin/env bash
# make_run.sh -- make run compiles the window program and nothing of the
# tests: the targets its recipe builds (make -n), asked of a build folder
# configured with GoogleTest, need no file under tests/ (ninja lists every
# command they need), and a build folder configured without GoogleTest, as
# make run's packages leave a fresh machine, configures all the same.
# argv: biorhythm biorhythm-headless (unused: the Makefile and CMake are the subject).
set -u
source_dir=$(realpath "$(dirname "$0")/../..")
work=$(mktemp -d /tmp/biorhythm-make-run-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

command -v ninja >/dev/null || { echo "SKIP: no ninja"; exit 77; }
configure() {  # configure FOLDER [CMAKE ARGUMENTS...]
  local folder=$1
  shift
  cmake -G Ninja -S "$source_dir" -B "$folder" -DBIORHYTHM_WEB_TESTS=OFF "$@" >"$work/configure.txt" 2>&1
}

# The targets make run builds: the --target words of its cmake --build line;
# none means all of them.
(cd "$source_dir" && make -n --no-print-directory run BUILD="$work/with" JOBS=1) >"$work/make.txt" 2>&1 ||
  fail "make -n run failed: $(cat "$work/make.txt")"
build_line=$(grep -E '^cmake --build ' "$work/make.txt") || fail "make run builds nothing: $(cat "$work/make.txt")"
targets=$(echo "$build_line" | grep -oE -- '--target [^ ]+' | cut -d' ' -f2 | tr '\n' ' ')
[ -n "$targets" ] || targets=all
echo "make run builds: $targets"

# Everything those targets need, in a build folder that has the tests.
configure "$work/with" || fail "configure with GoogleTest failed: $(cat "$work/configure.txt")"
ninja -C "$work/with" -t commands $targets >"$work/commands.txt" 2>&1 ||
  fail "ninja cannot list the commands of $targets: $(cat "$work/commands.txt")"
grep -q -- "-c $source_dir/src/app/main.cpp" "$work/commands.txt" ||
  fail "make run's targets ($targets) do not compile the program's main.cpp"
compiled_tests=$(grep -oE -- "-c $source_dir/tests/[^ ]+" "$work/commands.txt" | sort -u)
[ -z "$compiled_tests" ] ||
  fail "make run's targets ($targets) compile $(echo "$compiled_tests" | wc -l) files of tests/, such as $(echo "$compiled_tests" | head -1)"
echo "make run: $(grep -c -- ' -c ' "$work/commands.txt") files compiled, none of tests/"

# A machine with make run's packages alone has no GoogleTest.
configure "$work/without" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON ||
  fail "configure without GoogleTest failed: $(tail -5 "$work/configure.txt")"
grep -q 'No GoogleTest' "$work/configure.txt" || fail "configure without GoogleTest did not say the tests are left out"
echo "without GoogleTest: configured, the unit and scenario tests left out"
exit 0
