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
xvfb=
trap 'kill $wm $xvfb 2>/dev/null; wait 2>/dev/null; rm -rf "$dir"' EXIT
# Each server tells on a pipe that it is ready, which the script waits for:
# however slow the machine, no sooner and no later. A server that ends first
# closes the pipe, and the wait ends with nothing read.
ready() {  # pipe, log: prints the first line a server wrote to the pipe
  read -r line <"$1" && [ -n "$line" ] && { echo "$line"; return; }
  cat "$2" >&2
  exit 1
}
mkfifo "$dir/display" "$dir/wm"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb=$!
display=$(ready "$dir/display" "$dir/xvfb.log") || exit 1
DISPLAY=:$display
export DISPLAY
openbox --startup "sh -c 'echo ready >$dir/wm'" 3>"$dir/wm" >"$dir/openbox.log" 2>&1 &
wm=$!
ready "$dir/wm" "$dir/openbox.log" >/dev/null
# A leak checker, when the program has one, leaves out the desktop bus's own.
LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(cd "$(dirname "$0")" && pwd)/xcb-leaks.supp"
export LSAN_OPTIONS
QT_QPA_PLATFORM=xcb "$@"
