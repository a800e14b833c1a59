#!/usr/bin/env bash
# make_build_dirs.sh -- every make target takes its build folders (BUILD,
# WEB_BUILD, SANITIZE_BUILD, BENCH_BUILD, FUZZ_BUILD) as an absolute path as
# well as one relative to the source folder: make -n prints what each target
# would run, and every word of it that names a build folder, taken from the
# source folder (where make runs), must lead into that folder, never into a
# path made of the source folder and an absolute one glued together.
# argv: biorhythm biorhythm-headless (unused: the Makefile is the subject).
set -uf
source_dir=$(realpath "$(dirname "$0")/../..")
work=$(mktemp -d /tmp/biorhythm-make-dirs-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

command -v make >/dev/null || { echo "SKIP: no make"; exit 77; }
mkdir "$work/src"
cp "$source_dir/Makefile" "$work/src/"

# Which build folders each target's commands must name. One target a line:
# target | folders (native web sanitize bench fuzz).
cases='run      | native
build    | native
web      | native web
serve    | native web
test     | native web sanitize
sanitize | sanitize
bench    | native web bench
fuzz     | fuzz
deb      | native
clean    | native web sanitize bench fuzz'

# A folder's variable, by its short name.
variable() {
  case $1 in
    native) echo BUILD ;; web) echo WEB_BUILD ;; sanitize) echo SANITIZE_BUILD ;;
    bench) echo BENCH_BUILD ;; fuzz) echo FUZZ_BUILD ;;
  esac
}

# check MODE PREFIX: PREFIX is what the folders are given under (a relative
# path or an absolute one); each lands in $work/src/PREFIX or PREFIX.
check() {
  local mode=$1 prefix=$2 base
  case $prefix in /*) base=$prefix ;; *) base=$work/src/$prefix ;; esac
  local assignments=()
  for folder in native web sanitize bench fuzz; do
    assignments+=("$(variable $folder)=$prefix/dir-$folder")
  done
  while IFS='|' read -r target folders; do
    target=$(echo $target) folders=$(echo $folders)
    (cd "$work/src" && make -n --no-print-directory "$target" "${assignments[@]}") \
      >"$work/make.txt" 2>&1 || fail "make -n $target ($mode folders) failed: $(cat "$work/make.txt")"
    local named=" "
    for word in $(tr -s ' \t"'"'"':' '\n' <"$work/make.txt" | grep 'dir-'); do
      local path=${word##*=}
      case $path in /*) ;; *) path=$work/src/$path ;; esac
      path=$(realpath -m "$path")
      case $path in
        "$base"/dir-*) ;;
        *) fail "make $target with $mode folders names '$word', which is not under $base:"$'\n'"$(cat "$work/make.txt")" ;;
      esac
      local folder=${path#"$base"/dir-}
      named="$named${folder%%/*} "
    done
    for folder in $folders; do
      case $named in *" $folder "*) ;; *) fail "make $target with $mode folders never names $(variable $folder):"$'\n'"$(cat "$work/make.txt")" ;; esac
    done
    echo "make $target, $mode folders: each under $base ($folders)"
  done <<<"$cases"
}

check relative out
check absolute "$work/elsewhere"
exit 0
