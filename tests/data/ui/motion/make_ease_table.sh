#!/usr/bin/env bash
# Writes ease-table.txt beside this script: 1001 points (x from 0 to 1 in steps of 0.001) of the
# easing curve (0.2, 0, 0, 1) as npm's bezier-easing 3.2.0 computes it, one "x y" line each.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
(cd "$work" && npm pack --silent bezier-easing@3.2.0 > /dev/null && tar -xzf bezier-easing-3.2.0.tgz)
node -e '
const easing = require(process.argv[1])(0.2, 0, 0, 1);
const lines = [];
for (let i = 0; i <= 1000; ++i) lines.push((i / 1000).toFixed(3) + " " + easing(i / 1000).toFixed(7));
require("fs").writeFileSync(process.argv[2], lines.join("\n") + "\n");
' "$work/package/dist/bezier-easing.cjs" "$here/ease-table.txt"
