#!/bin/bash
# The sound effects as tools/sonidos makes them: the same bytes on every run; every effect
# the game plays written and in the staged datafile as a sample; each as long as its list
# says, audible and peaking below clipping; the engine loop's fundamental, and each tone's,
# where sox measures the strongest frequency; and the loop joining its end to its start
# without a jump.
#
# Environment (set by CTest): VUELTA_GAME_DIR (staged game), VUELTA_SOURCE_DIR,
# VUELTA_SONIDOS (the built tool).
set -euo pipefail

fallar() {
    echo "FAIL: $*" >&2
    exit 1
}
ok() { echo "ok: $*"; }

HERRAMIENTA="${VUELTA_SONIDOS:?}"
DATOS="${VUELTA_GAME_DIR:?}/data.dat"
EFECTO_H="${VUELTA_SOURCE_DIR:?}/sonido/Efecto.h"
for herramienta in sox soxi dat od awk cmp; do
    command -v "$herramienta" >/dev/null || fallar "missing tool: $herramienta"
done
[ -x "$HERRAMIENTA" ] || fallar "no sound tool at $HERRAMIENTA: build it first"
[ -f "$DATOS" ] || fallar "no $DATOS: build the game first"

TMP="$(mktemp -d "${TMPDIR:-/tmp}/vuelta_efectos.XXXXXX")"
trap 'rm -rf "$TMP"' EXIT
mkdir "$TMP/a" "$TMP/b"
"$HERRAMIENTA" "$TMP/a" || fallar "the tool failed"
"$HERRAMIENTA" "$TMP/b" || fallar "the tool failed the second time"
for f in "$TMP"/a/*; do
    cmp -s "$f" "$TMP/b/$(basename "$f")" || fallar "$(basename "$f") differs between two runs"
done
ok "two runs wrote the same $(ls "$TMP/a" | wc -l) files"

# The names the game asks the datafile for, from the one list in the code.
mapfile -t NOMBRES < <(sed -n '/NOMBRES\[NUM_EFECTOS\]/,/};/p' "$EFECTO_H" | grep -o '"[a-z_]*"' | tr -d '"')
[ "${#NOMBRES[@]}" -ge 9 ] || fallar "cannot read the effect names from $EFECTO_H"
LISTA="$TMP/a/efectos.txt"
en_datos=$(dat -l "$DATOS" 2>/dev/null | awk '$2 == "SAMP" { print $4 }')
for nombre in "${NOMBRES[@]}"; do
    grep -q "^$nombre " "$LISTA" || fallar "the tool wrote no $nombre"
    grep -qx "$nombre" <<<"$en_datos" || fallar "$DATOS holds no sample named $nombre"
done
ok "every effect (${NOMBRES[*]}) written and in the datafile as a sample"

# The frequency of the strongest bin of sox's spectrum above 40 Hz.
dominante() {
    sox "$@" stat -freq 2>&1 |
        awk '/^[0-9.]+  *[0-9.]+$/ && $1 > 40 { if ($2 > m) { m = $2; f = $1 } } END { print f }'
}
dato() { sox "$1" -n stat 2>&1 | awk -v k="$2" 'index($0, k) == 1 { print $NF }'; }

while read -r nombre muestras frecuencia fundamental bucle; do
    wav="$TMP/a/$nombre.wav"
    [ "$(soxi -c "$wav")" = 1 ] && [ "$(soxi -r "$wav")" = "$frecuencia" ] ||
        fallar "$nombre: not mono at $frecuencia Hz"
    [ "$(soxi -s "$wav")" = "$muestras" ] || fallar "$nombre: $(soxi -s "$wav") samples, not $muestras"
    segundos=$(awk -v n="$muestras" -v r="$frecuencia" 'BEGIN { print n / r }')
    awk -v s="$segundos" 'BEGIN { exit !(s >= 0.02 && s <= 2.0) }' ||
        fallar "$nombre lasts $segundos s: outside 0.02 to 2 s"
    maximo=$(dato "$wav" "Maximum amplitude")
    minimo=$(dato "$wav" "Minimum amplitude")
    rms=$(dato "$wav" "RMS     amplitude")
    awk -v a="$maximo" -v b="$minimo" 'BEGIN { exit !(a < 0.95 && -b < 0.95) }' ||
        fallar "$nombre peaks at $maximo / $minimo: too near clipping"
    awk -v r="$rms" 'BEGIN { exit !(r > 0.02) }' || fallar "$nombre is almost silent (RMS $rms)"
    linea="$nombre: ${segundos}s, peak $maximo/$minimo, RMS $rms"
    if [ "$fundamental" != 0.00 ]; then
        # Ten times round a loop gives the spectrum a finer grain.
        if [ "$bucle" = 1 ]; then medida=$(dominante "$wav" -n repeat 9); else medida=$(dominante "$wav" -n); fi
        awk -v m="$medida" -v f="$fundamental" 'BEGIN { d = m - f; exit !(d < 6 && d > -6) }' ||
            fallar "$nombre: strongest frequency $medida Hz, the tool put its fundamental at $fundamental Hz"
        linea="$linea, strongest at $medida Hz (made at $fundamental)"
    fi
    if [ "$bucle" = 1 ]; then
        # The jump from the last sample back to the first is no larger than the loop's own.
        read -r salto mayor < <(od -An -v -td2 -w2 -j 44 "$wav" | awk '
            NR == 1 { primero = $1 } NR > 1 { d = $1 - previo; if (d < 0) d = -d; if (d > m) m = d }
            { previo = $1 } END { s = previo - primero; if (s < 0) s = -s; print s, m }')
        [ "$salto" -le "$mayor" ] || fallar "$nombre: a jump of $salto at the loop's seam (at most $mayor inside)"
        linea="$linea, seam jump $salto <= $mayor"
    fi
    ok "$linea"
done <"$LISTA"
