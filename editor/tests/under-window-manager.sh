#!/bin/sh
# Runs a program on a virtual X screen of 1024 x 768 under a window manager
# that frames, moves and maximises windows as a desktop does.
# Usage: under-window-manager.sh PROGRAM [ARGUMENTS...]
# Exits 77, which the test runner counts as skipped, without Xvfb or openbox.
for tool in Xvfb openbox; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$tool is missing: skipped"; exit 77; }
done
dir=$(mktemp -d)
wm=
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb=$!
trap 'kill $wm $xvfb 2>/dev/null; wait 2>/dev/null; rm -rf "$dir"' EXIT
waited=0
until [ -s "$dir/display" ]; do
  [ $waited -ge 100 ] && { cat "$dir/xvfb.log"; exit 1; }
  sleep 0.1; waited=$((waited + 1))
done
DISPLAY=:$(cat "$dir/display")
export DISPLAY
openbox --startup "touch $dir/ready" >"$dir/openbox.log" 2>&1 &
wm=$!
waited=0
until [ -e "$dir/ready" ]; do
  [ $waited -ge 100 ] && { cat "$dir/openbox.log"; exit 1; }
  sleep 0.1; waited=$((waited + 1))
done
# A leak checker, when the program has one, leaves out the desktop bus's own.
LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(cd "$(dirname "$0")" && pwd)/xcb-leaks.supp"
export LSAN_OPTIONS
QT_QPA_PLATFORM=xcb "$@"
