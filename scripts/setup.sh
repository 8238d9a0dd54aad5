#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build, run and test HALVERIN.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config git
  juce-modules-source juce-tools
  libasound2-dev libjack-jackd2-dev jackd2 libfreetype-dev libfontconfig1-dev libcurl4-openssl-dev
  libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxcomposite-dev libxext-dev
  libflac-dev libvorbis-dev libogg-dev libpng-dev libjpeg-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev libboost-graph-dev
  python3-numpy cmt ladspa-sdk
  xvfb xauth jq lua5.4 python3 python3-fonttools python3-brotli python3-h2 python3-mido python3-jack-client libxtst-dev
  libxml2-utils x11-utils python3-grpcio python3-protobuf protobuf-compiler nghttp2-server
  liblo-tools python3-liblo lua-cjson nodejs icu-devtools libicu-dev
  locales libplist-utils pngcheck libexpat1-dev clang-14 libclang-rt-14-dev
  libssl-dev openssl osslsigncode gcc-mingw-w64-x86-64
  openbox xdotool xsettingsd xdg-utils imagemagick python3-pil libharfbuzz-bin
  python3-jsonschema hunspell hunspell-en-us codespell xclip fonts-dejavu-core
  libglib2.0-dev libglib2.0-bin libxcb1-dev dbus-daemon dbus-bin dunst
)

# The embedded font comes from npm's registry; npm may come from Node.js's own installer.
command -v npm > /dev/null 2>&1 || packages+=(npm)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done

if [ ${#missing[@]} -eq 0 ]; then
  exec "$(dirname "$0")/fetch-font.sh"
fi

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "These Debian packages are missing and this user can't install them: ${missing[*]}" >&2
  echo "Install them as root (apt-get install ...), then run this again." >&2
  exit 1
fi

"${as_root[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
"$(dirname "$0")/fetch-font.sh"
