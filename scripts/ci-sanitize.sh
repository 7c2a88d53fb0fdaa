#!/usr/bin/env bash
# Builds the whole tree with AddressSanitizer and UndefinedBehaviorSanitizer in
# its own build directory and runs every test there, the editor's included.
# Any report from either sanitizer fails the test that made it.
# Usage: scripts/ci-sanitize.sh   (JOBS=n to limit parallel jobs)
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-sanitize
jobs=${JOBS:-$(nproc)}

# Light optimisation and line tables only: the sanitizers' reports keep their
# file and line, assertions stay on, and the build takes far less time.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DTRAMIX_SANITIZE=address,undefined >/dev/null
cmake --build "$build" -j "$jobs"

export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:strict_init_order=1:check_initialization_order=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
# The LaTeX documents are compiled once, in the ordinary run.
ctest --test-dir "$build" --output-on-failure -j "$jobs" -LE latex
