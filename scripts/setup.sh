#!/usr/bin/env bash
# setup.sh -- installs the Debian packages the build, the tests and the
# benchmarks need, when any is missing. As root it runs apt-get itself;
# otherwise it prints the command to run and stops.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  libsdl2-dev libpng-dev hershey-fonts-data
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool imagemagick x11-utils x11-xserver-utils evilwm desktop-file-utils
  clang libclang-rt-14-dev valgrind python3 linux-perf
)

# The web page (make web) and its browser tests: em++ with the acorn its
# JavaScript optimizer needs, headless Chromium, and node with npm for the
# pinned puppeteer-core (package-lock.json; npm ci, no browser download).
web_packages=(emscripten node-acorn chromium nodejs)
command -v npm >/dev/null 2>&1 || web_packages+=(npm)
packages+=("${web_packages[@]}")

# The pinned npm packages, once the Debian ones are in (at the end).
install_npm_packages() {
  local root
  root="$(cd "$(dirname "$0")/.." && pwd)"
  if [ ! -d "$root/node_modules/puppeteer-core" ]; then
    (cd "$root" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --ignore-scripts --no-audit --no-fund) || exit 1
  fi
}
trap 'install_npm_packages' EXIT

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "These packages are missing: ${missing[*]}" >&2
  echo "Install them with:" >&2
  echo "  sudo apt-get update && sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if ! apt-get install -y --no-install-recommends "${missing[@]}"; then
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi
