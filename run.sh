#!/usr/bin/env bash
# Builds TRAMIX and starts the editor on a figure file (default: a bundled example).
# Usage: ./run.sh [FIGURE.fig]
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
figure="${1:-examples/triangle.fig}"
exec build/editor/tramixw "$figure"
