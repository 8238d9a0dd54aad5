#!/usr/bin/env bash
# Fetches the Geist font (SIL Open Font License) from its npm package and makes the four static
# fonts that the program embeds, with tabular figures and the slashed zero:
# scripts/fetch-font.sh [<folder>]
# Leaves <folder>/Geist-Regular.ttf, Geist-Medium.ttf, Geist-SemiBold.ttf, Geist-Bold.ttf and
# OFL.txt (default .cache/fonts).
set -euo pipefail
cd "$(dirname "$0")/.."

folder="${1:-.cache/fonts}"
version=1.7.2
source_sha256=cdcc4815cbf5f9882fa74e48f8ab410a0495781a58ff7316570f664e7e987753
styles=(Regular Medium SemiBold Bold)

complete=1
for style in "${styles[@]}"; do
  [ -s "$folder/Geist-$style.ttf" ] || complete=0
done
if [ "$complete" = 1 ] && [ -s "$folder/OFL.txt" ]; then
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

mkdir -p "$folder" "$work/made"
/usr/bin/python3 resources/tools/static_instances.py "$font" "$work/made"
cp "$work/package/LICENSE.txt" "$folder/OFL.txt"
for style in "${styles[@]}"; do
  mv "$work/made/Geist-$style.ttf" "$folder/Geist-$style.ttf"
done
