#!/bin/bash
# Builds the game and starts it from its staged folder. Needs only what building and
# playing needs: no tests, benchmarks or fuzz targets are configured.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh play
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVUELTA_TESTS=OFF -DVUELTA_BENCH=OFF
cmake --build build -j"$(nproc)" --target vuelta
cd build/game
exec ./vuelta
