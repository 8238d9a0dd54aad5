#!/usr/bin/env bash
# Builds HALVERIN and starts it; arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh build > /dev/null
exec build/bin/HALVERIN "$@"
