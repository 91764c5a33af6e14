#!/usr/bin/env bash
# Builds and runs Vuelta's benchmarks in a Release build directory, then prints
# the summary: time per operation, the frames' ratios to a full-screen blit and
# to their floor, allocations per operation and each budget's verdict.
#   scripts/bench.sh [build-dir] [extra Google Benchmark flags...]
# The build directory defaults to build-bench beside the sources.
set -euo pipefail

source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${1:-$source_dir/build-bench}"
shift || true

cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DVUELTA_BENCH=ON >/dev/null
# Two jobs at most: the machine's cores are shared.
nice cmake --build "$build_dir" -j2 --target vuelta_bench
exec "$build_dir/bench/vuelta_bench" --benchmark_counters_tabular=true "$@"
