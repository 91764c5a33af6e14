#!/bin/bash
# Installs the Debian packages the game, its data generators and its tests need,
# only those that are missing. Run as root on Debian 12.
set -euo pipefail

PACKAGES=(
    build-essential cmake pkg-config
    liballegro4-dev libloadpng4-dev libfreetype-dev
    fonts-dseg fonts-bebas-neue fonts-dejavu-core fonts-league-spartan
    libgtest-dev libbenchmark-dev
    xvfb xdotool imagemagick x11-utils
    clang libclang-rt-14-dev valgrind clang-format
)

missing=()
for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
