#!/bin/bash
# The title tune, rendered with a software synthesiser and a General MIDI sound font from
# Debian, is heard from start to end of its loop and does not clip; the MIDI file lasts a
# whole number of bars, so the game's looping player joins its end to its start cleanly.
#
# Environment (set by CTest): VUELTA_GAME_DIR (staged game), VUELTA_SOURCE_DIR.
# The sound font may be chosen with VUELTA_SF2.
set -euo pipefail

fallar() {
    echo "FAIL: $*" >&2
    exit 1
}
ok() { echo "ok: $*"; }

MIDI="${VUELTA_GAME_DIR:?}/title.mid"
TUNE="${VUELTA_SOURCE_DIR:?}/assets/title.tune"
AQUI="$(cd "$(dirname "$0")" && pwd)"
for herramienta in fluidsynth sox soxi od awk; do
    command -v "$herramienta" >/dev/null || fallar "missing tool: $herramienta"
done
SF2="${VUELTA_SF2:-}"
if [ -z "$SF2" ]; then
    for f in /usr/share/sounds/sf2/TimGM6mb.sf2 /usr/share/sounds/sf2/FluidR3_GM.sf2; do
        [ -f "$f" ] && SF2="$f" && break
    done
fi
[ -f "$SF2" ] || fallar "no General MIDI sound font: install timgm6mb-soundfont"
[ -f "$MIDI" ] || fallar "no $MIDI: build the game first"

TMP="$(mktemp -d "${TMPDIR:-/tmp}/vuelta_musica.XXXXXX")"
trap 'rm -rf "$TMP"' EXIT

# --- The file: its End of Track closes the last bar; the tempo is the tune's.
read -r tempo_bpm compases < <(awk '$1 == "tempo" { t = $2 } $1 == "bars" { b = $2 }
    END { print t, b }' "$TUNE")
[ -n "$tempo_bpm" ] && [ -n "$compases" ] || fallar "$TUNE names no tempo or bars"
read -r division tempo fin ultimo_off primer_on < <(od -An -v -tu1 "$MIDI" | tr -s ' ' '\n' |
    awk -f "$AQUI/midi_tiempos.awk") || fallar "cannot read $MIDI"
# 4/4: four quarter notes a bar.
[ "$fin" = $((compases * 4 * division)) ] ||
    fallar "the file ends at tick $fin, not after $compases bars ($((compases * 4 * division)) ticks)"
[ "$ultimo_off" -le "$fin" ] || fallar "a note ends at tick $ultimo_off, after the End of Track"
[ "$primer_on" = 0 ] || fallar "the first note starts at tick $primer_on, not at the loop's start"
esperado=$(awk -v b="$tempo_bpm" 'BEGIN { printf "%d", 60000000 / b }')
[ $((tempo - esperado)) -ge -1 ] && [ $((tempo - esperado)) -le 1 ] ||
    fallar "tempo $tempo us per quarter note; the tune asks $tempo_bpm BPM ($esperado us)"
largo=$(awk -v f="$fin" -v d="$division" -v t="$tempo" 'BEGIN { printf "%.6f", f / d * t / 1e6 }')
ok "$compases bars of 4/4 at $tempo_bpm BPM: the loop lasts $largo s (tick $fin); last note-off at tick $ultimo_off"

# --- The sound: render, then look at the loop itself. fluidsynth keeps rendering after the
# End of Track while the last notes release (the pad's release is long); the game's player
# jumps back to the start there instead, so that tail is measured and reported, not judged.
fluidsynth -ni -q -r 44100 -F "$TMP/titulo.wav" "$SF2" "$MIDI" >"$TMP/fluidsynth.log" 2>&1 ||
    fallar "fluidsynth failed: $(tail -n 3 "$TMP/fluidsynth.log")"
total=$(soxi -D "$TMP/titulo.wav")
awk -v t="$total" -v l="$largo" 'BEGIN { exit !(t + 0.001 >= l) }' ||
    fallar "the rendering lasts $total s, shorter than the loop ($largo s)"

# Peak of every 50 ms window of the mono mix, and clipped samples over the whole rendering.
VENTANA=0.05
sox "$TMP/titulo.wav" -c 1 -t dat - | awk -v v="$VENTANA" -v l="$largo" '
    /^;/ { next }
    {
        a = $2 < 0 ? -$2 : $2
        if (a >= 32767 / 32768) recortes++
        if (a > pico) pico = a
        i = int($1 / v)
        if (a > p[i]) p[i] = a
        if (i > ultima) ultima = i
    }
    END {
        umbral = 0.001 # -60 dBFS
        dentro = int(l / v) # windows wholly inside the loop
        racha = 0; peor = 0; primera = -1; final = -1
        for (i = 0; i < dentro; i++) {
            if (p[i] < umbral) { racha++; if (racha > peor) peor = racha }
            else { racha = 0; if (primera < 0) primera = i; final = i }
        }
        cola = -1
        for (i = ultima; i >= dentro; i--) if (p[i] >= umbral) { cola = (i + 1) * v - l; break }
        printf "%d %.6f %.3f %.3f %.3f %.3f\n", recortes + 0, pico, peor * v, primera * v,
            (final + 1) * v, cola < 0 ? 0 : cola
    }' >"$TMP/medidas"
read -r recortes pico silencio primero ultimo cola <"$TMP/medidas"
pico_db=$(awk -v p="$pico" 'BEGIN { printf "%.1f", (p > 0 ? 20 * log(p) / log(10) : -999) }')
[ "$recortes" = 0 ] || fallar "$recortes samples clip (peak $pico_db dBFS)"
ok "no clipping: peak $pico_db dBFS"
awk -v s="$silencio" 'BEGIN { exit !(s <= 1.0) }' ||
    fallar "a silence of $silencio s inside the loop (more than 1 s below -60 dBFS)"
awk -v a="$primero" -v b="$ultimo" -v l="$largo" -v v="$VENTANA" \
    'BEGIN { exit !(a <= 2 * v && b >= l - 2 * v) }' ||
    fallar "the loop is heard only from $primero s to $ultimo s of its $largo s"
ok "heard from $primero s to $ultimo s of the $largo s loop; longest quiet stretch $silencio s"
ok "after the End of Track fluidsynth renders a release tail of $cola s (rendering $total s), which the looping game never plays"
