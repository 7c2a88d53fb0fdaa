#!/usr/bin/env bash
# Builds the self-contained page tramix.html: the engine compiled to WebAssembly
# by emscripten from the same CMake sources, and the page's script bundled with
# its code editor from npm.
# Usage: scripts/build-web.sh [OUTDIR]   (default build-web/; JOBS=n to limit parallel jobs)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$(mkdir -p "${1:-$root/build-web}" && cd "${1:-$root/build-web}" && pwd)"
jobs=${JOBS:-$(nproc)}

# Debian's emscripten finds its own node modules there when the system node is
# not Debian's.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

# The tests run in node itself, without the toolchain's default flags for it,
# which a newer node refuses.
emcmake cmake -S "$root" -B "$out/cmake" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTRAMIX_WITH_QT=OFF \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node)" >/dev/null
cmake --build "$out/cmake" -j "$jobs"

if ! command -v npm >/dev/null; then
  echo "build-web.sh: npm is needed to install the page's packages" >&2
  exit 1
fi
# The npm packages are installed beside the build, from the committed lock file,
# and only again when it changes.
mkdir -p "$out/npm"
if ! cmp -s "$root/web/package-lock.json" "$out/npm/package-lock.json" || [ ! -d "$out/npm/node_modules" ]; then
  cp "$root/web/package.json" "$root/web/package-lock.json" "$out/npm/"
  (cd "$out/npm" && npm ci --no-audit --no-fund --loglevel=error)
fi

node "$root/web/page/build.mjs" --npm "$out/npm/node_modules" --engine "$out/cmake/web/tramix_engine.js" \
  --out "$out/tramix.html"
echo "$out/tramix.html"
