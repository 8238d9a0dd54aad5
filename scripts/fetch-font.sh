#!/usr/bin/env bash
# Fetches the Geist font (SIL Open Font License) from its npm package and makes the four static
# fonts that the program embeds, with tabular figures and the slashed zero; and the four Inter
# fonts (SIL Open Font License) the program falls back on, from Debian's fonts-inter when it is
# installed, else from the inter-ui npm package:
# scripts/fetch-font.sh [<folder>]
# Leaves <folder>/Geist-Regular.ttf, Geist-Medium.ttf, Geist-SemiBold.ttf, Geist-Bold.ttf,
# OFL.txt, Inter-Regular.ttf, Inter-Medium.ttf, Inter-SemiBold.ttf, Inter-Bold.ttf and
# Inter-OFL.txt (default .cache/fonts).
set -euo pipefail
cd "$(dirname "$0")/.."

folder="${1:-.cache/fonts}"
version=1.7.2
source_sha256=cdcc4815cbf5f9882fa74e48f8ab410a0495781a58ff7316570f664e7e987753
styles=(Regular Medium SemiBold Bold)

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fetch_inter() {
  local complete=1 style
  for style in "${styles[@]}"; do
    [ -s "$folder/Inter-$style.ttf" ] || complete=0
  done
  if [ "$complete" = 1 ] && [ -s "$folder/Inter-OFL.txt" ]; then
    return 0
  fi
  mkdir -p "$folder"

  # Debian's package, when it carries the four static TrueType fonts.
  local debian=/usr/share/fonts/truetype/inter
  complete=1
  for style in "${styles[@]}"; do
    [ -s "$debian/Inter-$style.ttf" ] || complete=0
  done
  if [ "$complete" = 1 ]; then
    for style in "${styles[@]}"; do
      cp "$debian/Inter-$style.ttf" "$folder/Inter-$style.ttf"
    done
    if [ -s /usr/share/doc/fonts-inter/copyright ]; then
      cp /usr/share/doc/fonts-inter/copyright "$folder/Inter-OFL.txt"
    else
      echo "Inter is licensed under the SIL Open Font License 1.1." > "$folder/Inter-OFL.txt"
    fi
    return 0
  fi

  # Otherwise npm's: its web fonts made back into TrueType files (fontTools with brotli).
  local inter_version=4.1.1
  local inter_sha256=e392e4d71f18a7c1f23dfecd833d68fa05eeab41862686584e80fd2b5d87e9c0
  mkdir -p "$work/inter"
  (cd "$work/inter" && npm pack --silent "inter-ui@$inter_version" > /dev/null)
  local archive="$work/inter/inter-ui-$inter_version.tgz"
  if ! echo "$inter_sha256  $archive" | sha256sum --check --status; then
    echo "The Inter font of npm's inter-ui@$inter_version is not the one this build expects; not used." >&2
    return 1
  fi
  tar -xzf "$archive" -C "$work/inter" package/LICENSE.txt \
    package/web/Inter-Regular.woff2 package/web/Inter-Medium.woff2 package/web/Inter-SemiBold.woff2 \
    package/web/Inter-Bold.woff2
  for style in "${styles[@]}"; do
    /usr/bin/python3 resources/tools/from_woff2.py "$work/inter/package/web/Inter-$style.woff2" \
      "$work/inter/Inter-$style.ttf"
  done
  for style in "${styles[@]}"; do
    mv "$work/inter/Inter-$style.ttf" "$folder/Inter-$style.ttf"
  done
  cp "$work/inter/package/LICENSE.txt" "$folder/Inter-OFL.txt"
}

fetch_inter

complete=1
for style in "${styles[@]}"; do
  [ -s "$folder/Geist-$style.ttf" ] || complete=0
done
if [ "$complete" = 1 ] && [ -s "$folder/OFL.txt" ]; then
  exit 0
fi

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
