#!/bin/bash
# Fails, listing them, when C or C++ files of the project differ from what clang-format makes
# of them with the repository's .clang-format (game, tests, fuzz targets, tools, benchmarks).
#   scripts/formato.sh          check
#   scripts/formato.sh -i       reformat in place
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ROOT"
FORMATO=$(command -v clang-format || command -v clang-format-14) ||
    { echo "clang-format is not installed (scripts/deps.sh)" >&2; exit 1; }

mapfile -t ficheros < <(find app base bench controls frontend fuzz race tests text tools video world \
    -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) 2>/dev/null | sort)
[ ${#ficheros[@]} -gt 0 ] || { echo "no source files found under $ROOT" >&2; exit 1; }

if [ "${1:-}" = -i ]; then
    "$FORMATO" -i "${ficheros[@]}"
    exit 0
fi
# One run over every file: it names each place that would change.
if ! salida=$("$FORMATO" --dry-run --Werror "${ficheros[@]}" 2>&1); then
    echo "$salida" | grep -E '^[^ ].*: (error|warning):' >&2 || echo "$salida" >&2
    echo "not formatted as .clang-format says (fix: scripts/formato.sh -i)" >&2
    exit 1
fi
echo "${#ficheros[@]} files formatted as .clang-format says"
