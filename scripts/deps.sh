#!/bin/bash
# Installs the Debian packages Vuelta needs, only those that are missing, in groups:
#   scripts/deps.sh play    building and playing the game
#   scripts/deps.sh test    that, and everything the tests, benchmarks and fuzz targets need
# (no group: both). Works as a normal user: sudo runs apt-get only when something is
# missing and the caller is not root; when every package is there nothing runs at all.
set -euo pipefail

PLAY=(
    build-essential cmake pkg-config
    liballegro4-dev libloadpng4-dev libfreetype-dev libenet-dev
    fonts-dseg fonts-bebas-neue fonts-dejavu-core fonts-league-spartan
)
TEST=(
    libgtest-dev libbenchmark-dev
    xvfb xdotool imagemagick x11-utils
    clang libclang-rt-14-dev valgrind clang-format
    dpkg-dev fakeroot lintian desktop-file-utils
    fluidsynth timgm6mb-soundfont sox tesseract-ocr
)

case "${1:-test}" in
    play) packages=("${PLAY[@]}") ;;
    test) packages=("${PLAY[@]}" "${TEST[@]}") ;;
    *)
        echo "usage: $0 [play|test]" >&2
        exit 2
        ;;
esac

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
as_root=()
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
        echo "Not root and no sudo: as root, run apt-get install ${missing[*]}" >&2
        exit 1
    fi
    as_root=(sudo)
fi
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
