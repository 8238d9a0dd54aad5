#!/usr/bin/env bash
# Builds HALVERIN with its tests and runs every test, under a virtual X display.
#   scripts/test.sh            the normal build, in build/
#   scripts/test.sh --sanitize AddressSanitizer and UndefinedBehaviorSanitizer, in build-sanitize/
#   scripts/test.sh --thread-sanitize <target> <label>
#                              ThreadSanitizer, in build-tsan/: builds only that test program and runs
#                              the tests of that label
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" = "--thread-sanitize" ]; then
  if [ $# -ne 3 ]; then
    echo "usage: scripts/test.sh --thread-sanitize <test target> <label>" >&2
    exit 2
  fi
  target="$2"
  label="$3"
  scripts/setup.sh
  cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHALVERIN_BENCHMARKS=OFF \
    "-DCMAKE_C_FLAGS=-fsanitize=thread" "-DCMAKE_CXX_FLAGS=-fsanitize=thread" \
    "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread" "-DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread"
  cmake --build build-tsan --target "$target"
  export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}"
  cd build-tsan
  xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "$(nproc)" -L "$label"
  exit 0
fi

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
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "$(nproc)"
