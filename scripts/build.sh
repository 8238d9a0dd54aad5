#!/usr/bin/env bash
# Configures and builds into the given folder: scripts/build.sh <folder> [cmake options...]
# HALVERIN_BUILD_TARGETS (space-separated) builds only those targets.
set -euo pipefail
cd "$(dirname "$0")/.."
folder="$1"; shift
"$(dirname "$0")/setup.sh"
cmake -S . -B "$folder" -G Ninja "$@"
targets=()
for target in ${HALVERIN_BUILD_TARGETS:-}; do
  targets+=(--target "$target")
done
cmake --build "$folder" "${targets[@]}"
