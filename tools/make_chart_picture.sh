#!/usr/bin/env bash
# make_chart_picture.sh -- makes docs/chart.png, the README's picture: the
# chart of the typical run (Sample, born 11 20 1955, July 1994) drawn by the
# headless runner, shown in the 4:3 shape of the monitor it was made for.
# Usage: tools/make_chart_picture.sh [BUILD_DIR]   (default: build; needs ImageMagick)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tools/lib/headless_frame.sh"
# The fifth line read is the chart's print question, the chart complete.
headless_frame "${1:-$root/build}" '\nSample\n11 20 1955\n7 1994\nY\nN\n' 5

# 640 x 200 pixels, each 2.4 times as tall as wide: 2 x 5 by nearest
# neighbour (1280 x 1000), then gently to 1280 x 960.
mkdir -p "$root/docs"
convert "$frame_path" -filter point -sample '200%x500%' -filter Triangle -resize '1280x960!' \
  -strip -define png:exclude-chunks=date,time "$root/docs/chart.png"
echo "wrote $root/docs/chart.png"
