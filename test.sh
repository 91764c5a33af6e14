#!/bin/bash
# Builds everything and runs every test:
#   1. the release build (build/): every test, the end-to-end ones in a real window included;
#   2. the sanitized build (build-asan/, AddressSanitizer, UndefinedBehaviorSanitizer and
#      LeakSanitizer): every test again, the game in its window included, failing on any report;
#   3. every fuzz target once over its committed corpus (build-fuzz/).
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$(pwd)
JOBS=$(nproc)
bash scripts/deps.sh test

# Tests and benchmarks on explicitly: play.sh may have configured build/ without them.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVUELTA_TESTS=ON -DVUELTA_BENCH=ON
cmake --build build -j"$JOBS"
(cd build && ctest --output-on-failure -j"$JOBS")

# -O1 with line tables only: the sanitizers' advice, with whole symbolized stacks, inlined
# frames included, in about half the compile time of -O2 -g; the tests run as fast.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVUELTA_SANITIZE=ON -DVUELTA_TESTS=ON -DVUELTA_BENCH=OFF \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"
cmake --build build-asan -j"$JOBS"
(
    # Whole stacks at every allocation: the libraries have no frame pointers, and the leak
    # suppressions (library frames only) must see past them.
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:halt_on_error=1:check_initialization_order=1:strict_init_order=1:fast_unwind_on_malloc=0
    export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
    export LSAN_OPTIONS=suppressions=$ROOT/tests/lsan.supp:print_suppressions=0
    cd build-asan && ctest --output-on-failure -j"$JOBS"
)

if [ -f scripts/fuzz.sh ]; then
    FUZZ_BUILD_DIR="$ROOT/build-fuzz" bash scripts/fuzz.sh replay
fi
