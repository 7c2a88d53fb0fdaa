#!/bin/sh
# Runs the exports driver against the engines of two builds and prints how
# their output differs; nothing when the 25 original exports behave the same.
# Usage: bench/compare_exports.sh OLD_BUILD NEW_BUILD [DRIVER]
# (DRIVER defaults to NEW_BUILD's bench/tramix_exports_driver; see its header.)
set -eu
old=$(cd "$1" && pwd)
new=$(cd "$2" && pwd)
driver=${3:-$new/bench/tramix_exports_driver}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
LD_LIBRARY_PATH=$old/engine "$driver" "$out/old" > "$out/old.txt"
LD_LIBRARY_PATH=$new/engine "$driver" "$out/new" > "$out/new.txt"
if diff -u "$out/old.txt" "$out/new.txt"; then
  echo "the 25 exports behave the same ($(wc -l < "$out/new.txt") lines)"
else
  exit 1
fi
