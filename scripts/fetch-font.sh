#!/usr/bin/env bash
# Fetches the Geist font (SIL Open Font License) from its npm package and makes the
# slashed-zero form that the program embeds: scripts/fetch-font.sh [<folder>]
# Leaves <folder>/Geist-Variable-SlashedZero.ttf and <folder>/OFL.txt (default .cache/fonts).
set -euo pipefail
cd "$(dirname "$0")/.."

folder="${1:-.cache/fonts}"
version=1.7.2
source_sha256=cdcc4815cbf5f9882fa74e48f8ab410a0495781a58ff7316570f664e7e987753

if [ -s "$folder/Geist-Variable-SlashedZero.ttf" ] && [ -s "$folder/OFL.txt" ]; then
  exit 0
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

(cd "$work" && npm pack --silent "geist@$version" > /dev/null)
tar -xzf "$work/geist-$version.tgz" -C "$work" package/dist/fonts/geist-sans/Geist-Variable.ttf package/LICENSE.txt

font="$work/package/dist/fonts/geist-sans/Geist-Variable.ttf"
if ! echo "$source_sha256  $font" | sha256sum --check --status; then
  echo "The Geist font of npm's geist@$version is not the one this build expects; not used." >&2
  exit 1
fi

mkdir -p "$folder"
/usr/bin/python3 resources/tools/slashed_zero.py "$font" "$work/Geist-Variable-SlashedZero.ttf"
cp "$work/package/LICENSE.txt" "$folder/OFL.txt"
mv "$work/Geist-Variable-SlashedZero.ttf" "$folder/Geist-Variable-SlashedZero.ttf"
