#!/usr/bin/env bash
# setup_sets.sh -- scripts/setup.sh asks only for what the make target needs:
# run as an ordinary user against a made-up dpkg-query (on PATH, before the
# real one) that reports every package installed but those the case names,
# each target asks for the missing packages it needs, in one apt-get
# command, and for nothing else; make run passes its own target. As root it
# also checks that apt-get (a fake on PATH) is asked for the missing ones.
# argv: biorhythm biorhythm-headless (unused: the script is the subject).
set -u
source_dir=$(realpath "$(dirname "$0")/../..")
work=$(mktemp -d /tmp/biorhythm-setup-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# The subject and the fakes, where an unprivileged user can read them.
chmod 755 "$work"
mkdir "$work/src" "$work/bin"
cp "$source_dir/Makefile" "$work/src/"
mkdir "$work/src/scripts" && cp "$source_dir/scripts/setup.sh" "$work/src/scripts/"
cat >"$work/bin/dpkg-query" <<'EOF'
#!/bin/sh
# dpkg-query -W -f='${Status}' PACKAGE: installed unless named in $MISSING.
package=$(eval echo \${$#})
case " $MISSING " in *" $package "*) exit 1 ;; esac
printf 'install ok installed'
EOF
cat >"$work/bin/apt-get" <<'EOF'
#!/bin/sh
echo "apt-get $*" >>"$APT_LOG"
EOF
chmod 755 "$work/bin/dpkg-query" "$work/bin/apt-get"

# Runs the command as an ordinary user when we are root.
as_user() {
  if [ "$(id -u)" -eq 0 ]; then
    setpriv --reuid=65534 --regid=65534 --clear-groups -- "$@"
  else
    "$@"
  fi
}

sorted() { printf '%s\n' "$@" | sort | tr '\n' ' '; }

# Which packages of each target's set, named missing, it asks for; "-" none.
# One case a line: target | missing packages | asked for.
cases='run   | xdotool weston lintian libgtest-dev clang valgrind libbenchmark-dev | -
run   | libsdl2-dev xdotool                         | libsdl2-dev
run   | libdecor-0-plugin-1-cairo libgtest-dev      | libdecor-0-plugin-1-cairo
run   | help2man cmake                              | cmake help2man
build | libdecor-0-plugin-1-cairo weston            | -
test  | xdotool weston lintian libgtest-dev clang   | libgtest-dev xdotool weston lintian
test  | libsdl2-dev libbenchmark-dev                | libsdl2-dev
bench | libbenchmark-dev valgrind weston clang      | libbenchmark-dev valgrind
fuzz  | clang libclang-rt-14-dev libgtest-dev       | clang libclang-rt-14-dev
deb   | dpkg-dev lintian weston                     | dpkg-dev'
while IFS='|' read -r target missing asked; do
  target=$(echo $target) missing=$(echo $missing) asked=$(echo $asked)
  as_user env PATH="$work/bin:$PATH" MISSING="$missing" bash "$work/src/scripts/setup.sh" "$target" \
    >"$work/out.txt" 2>"$work/err.txt"
  code=$?
  if [ "$asked" = - ]; then
    [ "$code" -eq 0 ] || fail "setup.sh $target, $missing missing: exit code $code: $(cat "$work/err.txt")"
    [ -s "$work/err.txt" ] || [ -s "$work/out.txt" ] && fail "setup.sh $target asked for something: $(cat "$work/err.txt")"
    echo "$target with $missing missing: nothing asked"
    continue
  fi
  [ "$code" -eq 1 ] || fail "setup.sh $target, $missing missing: exit code $code, expected 1"
  commands=$(grep -c 'apt-get' "$work/err.txt")
  [ "$commands" -eq 1 ] || fail "setup.sh $target: $commands apt-get commands, expected one: $(cat "$work/err.txt")"
  got=$(sed -n 's/^ *sudo apt-get install --no-install-recommends //p' "$work/err.txt")
  [ "$(sorted $got)" = "$(sorted $asked)" ] || fail "setup.sh $target with $missing missing asks for '$got', expected '$asked'"
  echo "$target with $missing missing: asks for $got"
done <<<"$cases"

# An unknown target is refused, not taken for the whole list.
as_user env PATH="$work/bin:$PATH" MISSING="" bash "$work/src/scripts/setup.sh" nonsense >/dev/null 2>&1
[ $? -eq 2 ] || fail "setup.sh nonsense: not refused with exit code 2"

# make run asks with its own target, before building anything: as an
# ordinary user with only test packages missing it goes on to the build
# (make -n shows what it would run), with a run package missing it stops.
(cd "$work/src" && as_user env PATH="$work/bin:$PATH" MISSING="xdotool weston" make -n run) >"$work/make.txt" 2>&1
grep -qx 'bash scripts/setup.sh run' "$work/make.txt" || fail "make run does not run setup.sh run: $(cat "$work/make.txt")"
(cd "$work/src" && as_user env PATH="$work/bin:$PATH" MISSING="libpng-dev weston" make run) >"$work/make.txt" 2>&1
[ $? -ne 0 ] || fail "make run went on with libpng-dev missing"
grep -q 'install --no-install-recommends libpng-dev$' "$work/make.txt" || fail "make run did not ask for libpng-dev alone: $(cat "$work/make.txt")"
[ -e "$work/src/build" ] && fail "make run built with a package missing"
echo "make run: setup.sh run first; stops with libpng-dev missing, asks for it alone"

# As root, the missing packages of the set are installed, and only those.
if [ "$(id -u)" -eq 0 ]; then
  env PATH="$work/bin:$PATH" MISSING="xdotool cmake" APT_LOG="$work/apt.txt" \
    bash "$work/src/scripts/setup.sh" run >/dev/null || fail "setup.sh run as root failed"
  [ "$(cat "$work/apt.txt")" = "apt-get install -y --no-install-recommends cmake" ] ||
    fail "as root, setup.sh run ran: $(cat "$work/apt.txt")"
  echo "as root: $(cat "$work/apt.txt")"
fi
exit 0
