#!/usr/bin/env bash
# Drives the editor's drawing pane with the X server's own mouse and keys on a
# virtual screen and keeps a screenshot after each step, to be looked at: the
# example triangle as it opens, after three wheel notches, a pan of the
# background with the left button, a grab of B pressed 4 pixels off its
# cross and dragged, a pan with the middle button, and "Tout voir" (Ctrl+0).
# Usage: scripts/pane-xvfb.sh OUTDIR [SCALE]   (SCALE 2 runs at QT_SCALE_FACTOR=2;
# needs xdotool, and the build in build/ with target tramixw_grabscreen)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$(mkdir -p "$1" && cd "$1" && pwd)"
scale=${2:-1}
if [ -z "${PANE_XVFB_INNER:-}" ]; then
  export PANE_XVFB_INNER=1 QT_SCALE_FACTOR=$scale
  exec xvfb-run -a -s "-screen 0 $((700 * scale))x$((500 * scale))x24" "$0" "$out" "$scale"
fi
cd "$root"
settings=$(mktemp -d)
cp build/editor/tramixw build/editor/tramix.mac "$settings/"
"$settings/tramixw" examples/triangle.fig >/dev/null 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null; rm -rf "$settings"' EXIT
# The editor's window on the screen, however long the start takes.
xdotool search --sync --onlyvisible --pid "$pid" >/dev/null
at() { echo $(($1 * scale)) $(($2 * scale)); }
shot() { QT_SCALE_FACTOR=1 build/editor/tests/tramixw_grabscreen "$out/$1.png" 0 0 $((640 * scale)) $((440 * scale)); sleep 0.2; }
drag() {  # button, from x y, to x y, in logical pixels
  xdotool mousemove $(at "$2" "$3") mousedown "$1"; sleep 0.2
  xdotool mousemove $(at $((($2 + $4) / 2)) $((($3 + $5) / 2))); sleep 0.2
  xdotool mousemove $(at "$4" "$5"); sleep 0.2
  xdotool mouseup "$1"; sleep 0.5
}
shot 1-start
xdotool mousemove $(at 250 200); sleep 0.3
xdotool click 4 click 4 click 4; sleep 0.5
shot 2-wheel
drag 1 560 390 520 370
shot 3-pan
# B's cross, moved by the zoom and the pan, sits about (492, 324): press 4 pixels off it.
drag 1 496 324 496 380
shot 4-drag-b
drag 2 400 300 450 330
shot 5-middle-pan
xdotool key ctrl+0; sleep 0.5
shot 6-tout-voir
