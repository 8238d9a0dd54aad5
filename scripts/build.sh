#!/usr/bin/env bash
# Configures and builds into the given folder: scripts/build.sh <folder> [cmake options...]
# HALVERIN_BUILD_TARGETS (space-separated) builds only those targets.
set -euo pipefail
cd "$(dirname "$0")/.."
folder="$1"; shift
"$(dirname "$0")/setup.sh"
# Paths inside the checkout are hashed relative to it, so a checkout in another folder (a fresh
# clone, CI's) finds what an earlier build of the same sources left in the compiler cache.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-time_macros,include_file_mtime,include_file_ctime}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-20G}"
cmake -S . -B "$folder" -G Ninja "$@"
targets=()
for target in ${HALVERIN_BUILD_TARGETS:-}; do
  targets+=(--target "$target")
done
cmake --build "$folder" "${targets[@]}"
