#!/usr/bin/env bash
# Builds HALVERIN with its tests and runs every test, under a virtual X display.
#   scripts/test.sh            the normal build, in build/
#   scripts/test.sh --sanitize AddressSanitizer and UndefinedBehaviorSanitizer, in build-sanitize/
set -euo pipefail
cd "$(dirname "$0")/.."

folder=build
options=()
if [ "${1:-}" = "--sanitize" ]; then
  folder=build-sanitize
  options=(-DHALVERIN_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
fi

scripts/build.sh "$folder" "${options[@]}"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
cd "$folder"
# -noreset: otherwise the server starts over whenever its last client leaves, and a test that
# connects at that moment is turned away.
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --output-on-failure -j "$(nproc)"
