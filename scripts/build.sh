#!/usr/bin/env bash
# Configures and builds into the given folder: scripts/build.sh <folder> [cmake options...]
set -euo pipefail
cd "$(dirname "$0")/.."
folder="$1"; shift
"$(dirname "$0")/setup.sh"
cmake -S . -B "$folder" -G Ninja "$@"
cmake --build "$folder"
