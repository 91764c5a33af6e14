#!/bin/bash
# libFuzzer targets of fuzz/fuzz_*.cpp, built with clang and ASan/UBSan into build-fuzz/.
#   scripts/fuzz.sh build                 compile every target
#   scripts/fuzz.sh run TARGET SECONDS    fuzz one target for SECONDS over a scratch copy of
#                                         fuzz/corpus/TARGET; crashes land in build-fuzz/artifacts/
#   scripts/fuzz.sh replay                build, then run every target once over each file of its
#                                         committed corpus; fails on any crash
# CMake builds the targets (fuzz/CMakeLists.txt, with clang and VUELTA_FUZZ=ON); a target may
# give extra libFuzzer flags on a line "// options: -max_len=N".
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
OUT=${FUZZ_BUILD_DIR:-$ROOT/build-fuzz}

header_field() { # file field
    sed -n "s|^// $2: *||p" "$1" | head -n 1
}

targets() {
    for f in "$ROOT"/fuzz/fuzz_*.cpp; do basename "$f" .cpp; done
}

build() {
    mkdir -p "$OUT"
    cmake -S "$ROOT" -B "$OUT" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_COMPILER="${FUZZ_CC:-clang}" -DCMAKE_CXX_COMPILER="${FUZZ_CXX:-clang++}" \
        -DVUELTA_FUZZ=ON -DVUELTA_TESTS=OFF -DVUELTA_BENCH=OFF >"$OUT/configure.log" 2>&1 ||
        { cat "$OUT/configure.log"; return 1; }
    nice cmake --build "$OUT" --target fuzz -j"$(nproc)"
}

options() { # target
    header_field "$ROOT/fuzz/$1.cpp" options
}

run() { # target seconds
    local t=$1 seconds=$2
    build
    local scratch
    scratch=$(mktemp -d "${TMPDIR:-/tmp}/fuzz-$t.XXXXXX")
    cp -r "$ROOT/fuzz/corpus/$t/." "$scratch/" 2>/dev/null || true
    mkdir -p "$OUT/artifacts"
    echo "corpus copy: $scratch"
    # shellcheck disable=SC2046
    nice -n 10 "$OUT/fuzz/$t" $(options "$t") -max_total_time="$seconds" -timeout=10 \
        -print_final_stats=1 -artifact_prefix="$OUT/artifacts/$t-" "$scratch"
}

replay() {
    build
    local failed=0
    for t in $(targets); do
        local files=("$ROOT/fuzz/corpus/$t"/*)
        if [ ! -e "${files[0]}" ]; then
            echo "$t: empty corpus"
            continue
        fi
        if "$OUT/fuzz/$t" $(options "$t") "${files[@]}" >"$OUT/$t.replay.log" 2>&1; then
            echo "$t: ${#files[@]} inputs replayed"
        else
            echo "$t: FAILED (log: $OUT/$t.replay.log)"
            tail -n 30 "$OUT/$t.replay.log"
            failed=1
        fi
    done
    return $failed
}

case "${1:-}" in
build) build ;;
run) [ $# -eq 3 ] || { echo "usage: $0 run TARGET SECONDS" >&2; exit 2; }; run "$2" "$3" ;;
replay) replay ;;
*) echo "usage: $0 build | run TARGET SECONDS | replay" >&2; exit 2 ;;
esac
