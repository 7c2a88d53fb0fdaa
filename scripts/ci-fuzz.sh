#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in their own build directory and runs
# each from the committed seeds for a bounded time. A crash, a sanitizer
# report, a leak, an input that runs too long or takes too much memory fails
# the run; the input is kept under build-fuzz/findings/ to become a test.
# Usage: scripts/ci-fuzz.sh [seconds per target, default 60]
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-fuzz
seconds=${1:-${FUZZ_SECONDS:-60}}
jobs=${JOBS:-$(nproc)}

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTRAMIX_FUZZERS=ON -DTRAMIX_WITH_QT=OFF -DTRAMIX_WEB=OFF -DBUILD_TESTING=OFF >/dev/null
# Every target the configuration has: the Qt ones only when Qt is installed.
cmake --build "$build" -j "$jobs"

findings="$build/findings"
mkdir -p "$findings"
status=0
# name, longest input and seeds: a statement line with its pixels, a figure
# file, a macro file with its calling line, a figure file for the Qt text path,
# a settings file.
for target in statement:600:statement file:16384:file macro:8192:macro qt_text:16384:file settings:4096:settings; do
  IFS=: read -r name maxlen seeds <<<"$target"
  [ -x "$build/fuzz/${name}_fuzzer" ] || continue
  # New inputs go to a scratch corpus; the committed seeds stay as they are.
  scratch=$(mktemp -d)
  echo "== ${name}_fuzzer for ${seconds} s"
  if ! "$build/fuzz/${name}_fuzzer" -max_total_time="$seconds" -timeout=2 -rss_limit_mb=512 \
      -max_len="$maxlen" -print_final_stats=1 -artifact_prefix="$findings/${name}-" \
      "$scratch" "fuzz/corpus/$seeds" >"$findings/$name.log" 2>&1; then
    status=1
    echo "${name}_fuzzer found a fault:"
    grep -E 'ERROR|SUMMARY|surface fault|Test unit written' "$findings/$name.log" | head -20 || true
  fi
  grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "$findings/$name.log" || true
  rm -rf "$scratch"
done
exit $status
