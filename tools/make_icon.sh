#!/usr/bin/env bash
# make_icon.sh -- makes data/biorhythm.png, the program's icon: the bird of
# the title screen, cut from a frame of the headless runner, stretched to the
# shape it has on a 4:3 monitor and centred on a transparent 256 x 256 square.
# Usage: tools/make_icon.sh [BUILD_DIR]   (default: build; needs ImageMagick)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
headless=$(realpath "${1:-$root/build}")/biorhythm-headless
[ -x "$headless" ] || { echo "no $headless: build first (make build)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Enter at the title: the frame of the title's read is the finished title.
(cd "$work" && printf '\n' | "$headless" --frames frames --trace trace.txt >/dev/null) || true
title=$(awk '$2 == "read" { print $3; exit }' "$work/trace.txt")
[ -n "$title" ] || { echo "the headless runner showed no title" >&2; exit 1; }

# The bird's box is x 441..591, y 15..110 of the 640 x 200 page. A page pixel
# is 2.4 times as tall as wide: blown up 10 x 24 by nearest neighbour, then
# averaged down to 168 x 256, the bird keeps its look with smooth edges.
convert "$work/frames/$title" -crop 151x96+441+15 +repage -transparent black \
  -filter point -sample '1000%x2400%' -filter Box -resize '168x256!' \
  -background none -gravity center -extent 256x256 \
  -strip -define png:exclude-chunks=date,time PNG32:"$root/data/biorhythm.png"
echo "wrote $root/data/biorhythm.png"
