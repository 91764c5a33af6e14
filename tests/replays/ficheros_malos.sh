#!/bin/bash
# trackcheck --replay on spoilt copies of a golden replay: each must be refused with exit
# status 2 and one message on standard error naming the file and the problem.
#   ficheros_malos.sh TRACKCHECK GOLDEN.vrp
set -u
TRACKCHECK=$1
ORIGINAL=$2
DIR=$(mktemp -d "${TMPDIR:-/tmp}/vrp_malos.XXXXXX")
trap 'rm -rf "$DIR"' EXIT
fallos=0

u32() { od -An -tu4 -j "$2" -N4 "$1" | tr -d ' '; }
u16() { od -An -tu2 -j "$2" -N2 "$1" | tr -d ' '; }
poner_u32() { # file offset value
    local v=$3
    printf "$(printf '\\%03o\\%03o\\%03o\\%03o' $((v & 255)) $((v >> 8 & 255)) $((v >> 16 & 255)) $((v >> 24 & 255)))" |
        dd of="$1" bs=1 seek="$2" conv=notrunc status=none
}
poner_u8() { printf "$(printf '\\%03o' "$3")" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none; }

# Offsets in the golden file: magic 4, version 2, two short texts, the track text.
V=$((6 + 2 + $(u16 "$ORIGINAL" 6)))
TEXTO=$((V + 2 + $(u16 "$ORIGINAL" "$V")))
LARGO=$(u32 "$ORIGINAL" "$TEXTO")
JUGADORES=$((TEXTO + 4 + LARGO))
PASOS=$((JUGADORES + 1))
for i in $(seq "$(od -An -tu1 -j "$JUGADORES" -N1 "$ORIGINAL" | tr -d ' ')"); do
    PASOS=$((PASOS + 1 + 2 + $(u16 "$ORIGINAL" $((PASOS + 1)))))
done
N=$(u32 "$ORIGINAL" "$PASOS")
LLEGADAS=$((PASOS + 4))
for i in $(seq "$(od -An -tu1 -j "$JUGADORES" -N1 "$ORIGINAL" | tr -d ' ')"); do
    LLEGADAS=$((LLEGADAS + 4 + $(u32 "$ORIGINAL" "$LLEGADAS")))
done
LLEGADAS=$((LLEGADAS + 4 + 8 * $(u32 "$ORIGINAL" "$LLEGADAS") + 8)) # the finishers' count

caso() { # name expected-text; the file is $F
    local nombre=$1 texto=$2 err rc
    err=$(timeout 30 "$TRACKCHECK" --replay "$F" 2>&1 >/dev/null) # fails, never hangs
    rc=$?
    if [ $rc -ne 2 ] || ! grep -qF "$F" <<<"$err" || ! grep -qF -- "$texto" <<<"$err" ||
        [ "$(wc -l <<<"$err")" -ne 1 ]; then
        echo "FAIL: $nombre: status $rc, message: $err (expected \"$texto\")"
        fallos=1
    else
        echo "ok: $nombre: $err"
    fi
}
nuevo() { F="$DIR/$1.vrp"; cp "$ORIGINAL" "$F"; }

nuevo falta; rm "$F"; caso "missing file" "does not exist"
nuevo vacio; : >"$F"; caso "empty file" "cut short"
for corte in 3 20 $((JUGADORES + 3)) $((PASOS + 6)) $(($(stat -c %s "$ORIGINAL") - 1)); do
    nuevo "corte_$corte"; truncate -s "$corte" "$F"; caso "cut at byte $corte" "cut short"
done
nuevo magia; printf 'RIFF' | dd of="$F" conv=notrunc status=none; caso "wrong magic word" "not a replay"
nuevo version; poner_u8 "$F" 4 4; caso "format version 4" "version 4"
nuevo nueve; poner_u8 "$F" "$JUGADORES" 9; caso "nine players" "9 players"
nuevo millardo; poner_u32 "$F" "$PASOS" 1000000000; caso "a billion steps" "1000000000 steps"
nuevo agotadas; poner_u32 "$F" "$PASOS" $((N + 500)); caso "inputs run out" "run out at step $N of $((N + 500))"
nuevo texto; poner_u32 "$F" "$TEXTO" 4000000000; caso "absurd track length" "bytes long"
nuevo pista; head -c "$LARGO" /dev/zero | tr '\0' ' ' | dd of="$F" bs=1 seek=$((TEXTO + 4)) conv=notrunc status=none
caso "a track the loader refuses" "its track is refused: the header"
nuevo cola; printf 'extra' >>"$F"; caso "bytes after the end" "5 bytes follow"
nuevo fifo; rm "$F"; mkfifo "$F"; caso "a FIFO, never written to" "is not a regular file"
nuevo carpeta; rm "$F"; mkdir "$F"; caso "a folder" "is not a regular file"
# The finishing order is checked against the race: the first two finishers swapped, and a
# finishing time one tick off.
[ "$(od -An -tu1 -j "$LLEGADAS" -N1 "$ORIGINAL" | tr -d ' ')" -ge 2 ] ||
    { echo "FAIL: the golden replay has fewer than two finishers"; fallos=1; }
primero=$(od -An -tu1 -j $((LLEGADAS + 1)) -N1 "$ORIGINAL" | tr -d ' ')
segundo=$(od -An -tu1 -j $((LLEGADAS + 6)) -N1 "$ORIGINAL" | tr -d ' ')
nuevo orden; poner_u8 "$F" $((LLEGADAS + 1)) "$segundo"; poner_u8 "$F" $((LLEGADAS + 6)) "$primero"
caso "finishers swapped" "finishing order"
nuevo tiempo; poner_u32 "$F" $((LLEGADAS + 2)) $(($(u32 "$ORIGINAL" $((LLEGADAS + 2))) + 1))
caso "a finishing time changed" "finishing order"
exit $fallos
