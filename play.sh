#!/bin/bash
# Builds the game and starts it from its staged folder.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target vuelta
cd build/game
exec ./vuelta
