#!/usr/bin/env bash
# setup.sh -- installs the Debian packages one make target needs, when any is
# missing: scripts/setup.sh TARGET (build, run, test, bench, fuzz, deb, web; the
# Makefile passes its own). As root it runs apt-get itself; otherwise it
# prints the one command to run and stops. Touches nothing but apt, and
# node_modules/ for the browser tests (npm ci).
set -euo pipefail

# The sets. Each is what one part of the work needs on top of the others.
build_set=(build-essential cmake pkg-config libsdl2-dev libwayland-dev libx11-dev libpng-dev hershey-fonts-data help2man
           libncurses-dev nlohmann-json3-dev)   # the terminal's capabilities (libtinfo); JSON output
window_set=(libdecor-0-plugin-1-cairo)   # the window's decorations on Wayland
test_set=(
  libgtest-dev libgmock-dev python3 desktop-file-utils
  xvfb xauth xdotool xclip imagemagick x11-utils x11-xserver-utils evilwm   # the window under X
  weston                                            # the window under Wayland
  dpkg-dev fakeroot file lintian appstream man-db   # the package and its manual
  printer-driver-cups-pdf cups-client poppler-utils fonts-dejavu-core procps   # a spooler of the tests' own, its PDFs read
  orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng at-spi2-core dbus-daemon   # the page and the terminal with a real screen reader
  tmux xterm gnome-terminal ncurses-term   # the program in real terminals
  jq   # a real reader of the JSON output (Python's csv reads the CSV)
  ninja-build   # lists what make run's targets compile, without compiling it
)
bench_set=(libbenchmark-dev python3 xvfb xdotool valgrind linux-perf)
fuzz_set=(clang libclang-rt-14-dev)
deb_set=(dpkg-dev fakeroot file)
# The web page (make web): em++ and the acorn its JavaScript optimizer needs,
# node to serve it; its browser tests, in three engines: headless Chromium,
# Firefox ESR (both driven by puppeteer-core, from npm), and WebKitGTK's
# MiniBrowser (its WebDriver; the MiniBrowser comes with the library) under Xvfb.
web_set=(emscripten node-acorn nodejs)
browser_set=(chromium firefox-esr webkit2gtk-driver libwebkit2gtk-4.1-0 xvfb)
command -v npm >/dev/null 2>&1 || browser_set+=(npm)   # a node of its own (nodesource) brings npm

# The sets of each target, by name: <name>_set above.
declare -A target_sets=(
  [build]="build"
  [run]="build window"
  [test]="build window test web browser"
  [bench]="build bench web browser"
  [web]="build web"
  [fuzz]="build fuzz"
  [deb]="build deb"
)

target=${1:-build}
[ -n "${target_sets[$target]+set}" ] ||
  { echo "setup.sh: unknown target '$target' (one of: ${!target_sets[*]})" >&2; exit 2; }

# The packages of the target's sets, each once, in order.
wanted=()
for set in ${target_sets[$target]}; do
  declare -n members="${set}_set"
  for p in "${members[@]}"; do
    [[ " ${wanted[*]} " == *" $p "* ]] || wanted+=("$p")
  done
  unset -n members
done

# The browser tests drive Chromium and Firefox with puppeteer-core and check
# the page with axe-core, both pinned in package-lock.json: npm ci once the
# Debian packages are in, with no browser download, whenever node_modules is
# missing or older than the lock file (npm ci leaves its own copy of the lock
# in node_modules). Only when the target has the browser set and all went well.
install_npm_packages() {
  local status=$? root
  [ "$status" -eq 0 ] || return
  root="$(cd "$(dirname "$0")/.." && pwd)"
  if [ ! -f "$root/node_modules/.package-lock.json" ] ||
     [ "$root/package-lock.json" -nt "$root/node_modules/.package-lock.json" ]; then
    (cd "$root" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --ignore-scripts --no-audit --no-fund) || exit 1
  fi
}
[[ " ${target_sets[$target]} " != *" browser "* ]] || trap install_npm_packages EXIT

missing=()
for p in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "make $target needs these packages, not installed: ${missing[*]}" >&2
  echo "Install them with:" >&2
  echo "  sudo apt-get install --no-install-recommends ${missing[*]}" >&2
  exit 1
fi

echo "Installing for make $target: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if ! apt-get install -y --no-install-recommends "${missing[@]}"; then
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi
