#!/usr/bin/env bash
# Writes the effect pages' reference images beside this script: every sample page of ui_gallery,
# dark, at scale 1 and 2, as <sample>@<scale>x.png. The pages' test paints them the same way and
# compares with ImageMagick (compare -metric AE -fuzz 2%).
# tests/data/ui/effectpage/make_references.sh [<build folder>]   (default: build)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../../../../build}" && pwd)"
gallery="$build/bin/ui_gallery"
[ -x "$gallery" ] || { echo "No $gallery: build the ui_gallery target first." >&2; exit 1; }
samples=(compressor eq eq3 saturator delay modulation changed reverb identity)
run=()
[ -n "${DISPLAY:-}" ] || run=(xvfb-run -a -s "-screen 0 1280x1024x24")
for sample in "${samples[@]}"; do
  for scale in 1 2; do
    "${run[@]}" "$gallery" --page "$sample" --appearance dark --scale "$scale" --png "$here/$sample@${scale}x.png"
  done
done
