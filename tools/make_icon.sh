#!/usr/bin/env bash
# make_icon.sh -- makes the program's icon: the bird of the title screen, cut
# from a frame of the headless runner, stretched to the shape it has on a 4:3
# monitor and centred on a transparent square, in the sizes a desktop asks
# for: data/biorhythm.png (256 x 256, also the window's icon) and
# data/icons/biorhythm-N.png (N x N, N = 32, 48, 64, 128, and 192 and 512 for
# the web page's manifest).
# Usage: tools/make_icon.sh [BUILD_DIR]   (default: build; needs ImageMagick)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tools/lib/headless_frame.sh"
# Enter at the title: the frame of the title's read is the finished title.
headless_frame "${1:-$root/build}" '\n' 1

# The bird's box is x 441..591, y 15..110 of the 640 x 200 page. A page pixel
# is 2.4 times as tall as wide: blown up 10 x 24 by nearest neighbour, then
# averaged down to 168 / 256 of the square's side across and the whole side
# down, each size from the blown-up bird, the bird keeps its look with smooth
# edges.
convert "$frame_path" -crop 151x96+441+15 +repage -transparent black \
  -filter point -sample '1000%x2400%' PNG32:"$picture_work/bird.png"
mkdir -p "$root/data/icons"
for size in 32 48 64 128 192 256 512; do
  out=$root/data/icons/biorhythm-$size.png
  [ "$size" = 256 ] && out=$root/data/biorhythm.png
  convert "$picture_work/bird.png" -filter Box -resize "$(((size * 168 + 128) / 256))x$size!" \
    -background none -gravity center -extent "${size}x$size" \
    -strip -define png:exclude-chunks=date,time PNG32:"$out"
  echo "wrote $out"
done
