# headless_frame.sh -- sourced by the tools that make pictures from the
# program's own screen: runs the headless runner in a temporary folder that
# lives until the tool ends.
# headless_frame BUILD_DIR KEYS N: sets frame_path to the frame of the Nth
# line read when the runner is typed KEYS (the printer is /dev/null), and
# picture_work to the folder, for the tool's own files. Call it directly, not
# in $(...): the folder goes when the shell that called it ends.
# Also sourced by the window tests (tests/scenarios/lib/xvfb.sh) for read_frame.

# The frame file of the n-th "read" line of a headless run's trace.txt in
# FOLDER, as FOLDER/frames/NNNN.png; nothing when it read fewer lines.
read_frame() {  # folder n
  awk -v n="$2" '$2 == "read" && ++seen == n { print $3 }' "$1/trace.txt" | sed "s|^|$1/frames/|"
}

headless_frame() {
  local headless
  headless=$(realpath "$1")/biorhythm-headless
  [ -x "$headless" ] || { echo "no $headless: build first (make build)" >&2; return 1; }
  picture_work=$(mktemp -d)
  trap 'rm -rf "$picture_work"' EXIT
  (cd "$picture_work" && printf "$2" |
    "$headless" --frames frames --trace trace.txt --printer /dev/null >/dev/null) || true
  frame_path=$(read_frame "$picture_work" "$3")
  [ -n "$frame_path" ] || { echo "the headless runner read fewer than $3 lines" >&2; return 1; }
}
