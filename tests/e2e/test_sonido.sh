#!/bin/bash
# The game's sound as a person hears it, with no sound card: ALSA's default device is its
# `file` plugin in a private ALSA configuration, so everything the game mixes lands in a WAV
# file that sox measures. The title menu is silent but for its clicks; a race counts down
# with three low beeps and one high; the engine sounds while Up is held, its pitch
# higher at speed than at the start. With a device that cannot be opened the
# game plays silent, with no message and a clean exit.
source "$(dirname "$0")/lib.sh"
for herramienta in sox od awk; do
    command -v "$herramienta" >/dev/null || fallar "missing tool: $herramienta"
done
e2e_preparar

export XDG_CONFIG_HOME="$E2E_DIR/config"
mkdir -p "$XDG_CONFIG_HOME/alsa"
SONIDO="$E2E_DIR/sonido.wav"
MONO="$E2E_DIR/sonido.raw"
TASA=11025 # Hz: the analysis rate, above twice the high beep

# Allegro's ALSA driver sends unsigned 16-bit stereo at 44100 Hz, which the plugin writes
# after a WAV header of 44 bytes; mono signed samples at TASA for the measures below.
a_mono() {
    tail -c +45 "$SONIDO" >"$E2E_DIR/crudo.raw"
    sox -t raw -r 44100 -c 2 -b 16 -e unsigned-integer "$E2E_DIR/crudo.raw" \
        -t raw -r $TASA -c 1 -b 16 -e signed-integer "$MONO" remix 1v0.5,2v0.5
}
# "time rms" per 20 ms of the mono sound, through the given sox effects.
envolvente() {
    sox -t raw -r $TASA -c 1 -b 16 -e signed-integer "$MONO" -t raw - "$@" |
        od -An -v -td2 -w2 | awk -v n=$((TASA / 50)) '
        { s += $1 * $1; k++; if (k == n) { printf "%.2f %.0f\n", t, sqrt(s / k); t += 0.02; s = 0; k = 0 } }'
}
# "start length" of each stretch above the threshold.
tramos() { # THRESHOLD
    awk -v u="$1" '{ if ($2 > u) { if (!on) { on = 1; a = $1 } b = $1 }
        else if (on) { on = 0; printf "%.2f %.2f\n", a, b + 0.02 - a } }
        END { if (on) printf "%.2f %.2f\n", a, b + 0.02 - a }'
}
# The times at which a sound starts in an envelope: a window above the threshold and 2.5 times
# louder than two windows before, and none in the four windows before. The beeps die away
# quickly, so a beep that comes before the last has ended still starts a sound.
comienzos() { # THRESHOLD
    awk -v u="$1" '{ r[NR] = $2; t[NR] = $1 }
        NR > 2 && $2 > u && $2 > 2.5 * r[NR - 2] && NR - ultimo > 4 { print t[NR]; ultimo = NR }'
}
# The pitch in Hz of the sound in 0.3 s from a time, by autocorrelation: the shortest lag
# between 60 and 600 Hz whose correlation peaks within 10 % of the strongest, refined between
# its neighbours. The strongest spectral line may be the fundamental or a harmonic, depending
# on how the voices mix; the period is the same for both.
tono() { # START
    sox -t raw -r $TASA -c 1 -b 16 -e signed-integer "$MONO" -t raw - trim "$1" 0.3 sinc -700 |
        od -An -v -td2 -w2 | awk -v r=$TASA '
        { x[n++] = $1 }
        END {
            a = int(r / 600); b = int(r / 60) + 1; m = n - b
            if (m < 2 * b) { print 0; exit }
            for (l = a - 1; l <= b + 1; l++) {
                s = 0; e0 = 0; e1 = 0
                for (i = 0; i < m; i++) { s += x[i] * x[i + l]; e0 += x[i] * x[i]; e1 += x[i + l] * x[i + l] }
                c[l] = (e0 > 0 && e1 > 0) ? s / sqrt(e0 * e1) : 0
            }
            mejor = -1
            for (l = a; l <= b; l++) if (c[l] > mejor) mejor = c[l]
            if (mejor < 0.3) { print 0; exit }
            for (l = a; l <= b; l++)
                if (c[l] >= c[l - 1] && c[l] >= c[l + 1] && c[l] >= 0.9 * mejor) break
            d = c[l - 1] - 2 * c[l] + c[l + 1]
            printf "%.1f\n", r / (l + (d < 0 ? 0.5 * (c[l - 1] - c[l + 1]) / d : 0))
        }'
}
duracion() { awk -v b="$(stat -c %s "$MONO")" -v r=$TASA 'BEGIN { printf "%.2f", b / 2 / r }'; }

SILENCIO=100 # RMS of 16-bit samples: anything the game plays is far above it
UMBRAL_TONO=300

# --- A device that works: the file.
cat >"$XDG_CONFIG_HOME/alsa/asoundrc" <<EOT
pcm.!default { type file slave.pcm "null" file "$SONIDO" format "wav" }
EOT
arrancar_juego
esperar_ventana
esperar_pantalla "the title menu" "$E2E_DIR/menu.png" muestra_menu 0
[ -s "$SONIDO" ] || fallar "the game opened no sound device (no $SONIDO)"
pulsar_hasta Down "the second item selected" "$E2E_DIR/menu1.png" muestra_menu 1
pulsar_hasta Up "the first item selected" "$E2E_DIR/menu0.png" muestra_menu 0
pulsar_hasta Return "the race" "$E2E_DIR/carrera.png" muestra_carrera
mantener Up

# Up is held until the engine's pitch has risen well above its pitch at rest, as measured
# in the sound written so far (the file grows as the game mixes).
PARADO=""
RAPIDO=""
motor_rapido() {
    a_mono
    local fin
    fin=$(duracion)
    [ -n "$PARADO" ] || return 1
    RAPIDO=$(tono "$(awk -v d="$fin" 'BEGIN { print d - 0.4 }')")
    awk -v f="$RAPIDO" -v p="$PARADO" 'BEGIN { exit !(f > 1.8 * p) }'
}
# At rest: the engine in the countdown, between the first two beeps.
motor_parado() {
    a_mono
    envolvente sinc 900-1080 >"$E2E_DIR/bajos.env"
    local primero segundo
    read -r primero segundo < <(comienzos $UMBRAL_TONO <"$E2E_DIR/bajos.env" | head -n 2 | tr '\n' ' ')
    [ -n "${segundo:-}" ] || return 1
    PARADO=$(tono "$(awk -v a="$primero" 'BEGIN { print a + 0.3 }')")
    [ "$PARADO" != 0 ]
}
sondear 30 motor_parado || fallar "no two low beeps in the sound within 30 s"
ok "the engine at rest in the countdown: pitch $PARADO Hz"
sondear 60 motor_rapido || fallar "the engine's pitch did not rise to 1.8 times its rest within 60 s of Up"
soltar Up
pulsar_hasta Escape "the title menu again" "$E2E_DIR/menu2.png" muestra_menu 0
pulsar_hasta_fin Escape 20
comprobar_salida_limpia
comprobar_sin_mensajes
a_mono

envolvente >"$E2E_DIR/todo.env"
envolvente sinc 900-1080 >"$E2E_DIR/bajos.env"
envolvente sinc 1850-2100 >"$E2E_DIR/altos.env"
comienzos $UMBRAL_TONO <"$E2E_DIR/bajos.env" >"$E2E_DIR/bajos.txt"
comienzos $UMBRAL_TONO <"$E2E_DIR/altos.env" >"$E2E_DIR/altos.txt"
read -r primer_bajo <"$E2E_DIR/bajos.txt" || fallar "no low beep in the sound"
alto=$(awk -v b="$primer_bajo" '$1 > b { print; exit }' "$E2E_DIR/altos.txt")
[ -n "$alto" ] || fallar "no high beep after the first low one ($primer_bajo s)"
bajos=$(awk -v a="$alto" '$1 < a' "$E2E_DIR/bajos.txt" | tr '\n' ' ')
[ "$(wc -w <<<"$bajos")" = 3 ] || fallar "low beeps at ${bajos}s before the high one at $alto s, not 3"
ok "the countdown: three low beeps (${bajos}s) then a high one ($alto s)"

# The menu, up to the race: silent but for short clicks, one for each key (the choice's may
# run into the race's first sound).
tramos $SILENCIO <"$E2E_DIR/todo.env" | awk -v b="$primer_bajo" '$1 < b - 0.1' >"$E2E_DIR/menu.txt"
clics=$(wc -l <"$E2E_DIR/menu.txt")
[ "$clics" -ge 2 ] && [ "$clics" -le 3 ] || fallar "$clics sounds in the menu, not the 2 or 3 clicks: $(cat "$E2E_DIR/menu.txt")"
awk '$2 > 0.15 { exit 1 }' "$E2E_DIR/menu.txt" || fallar "a sound in the menu longer than a click: $(cat "$E2E_DIR/menu.txt")"
ok "the menu: silent but for $clics clicks"

# The engine sounds from the countdown until the race is left: no silent stretch.
read -r inicio largo < <(tramos $SILENCIO <"$E2E_DIR/todo.env" | awk -v b="$primer_bajo" '$1 <= b && $1 + $2 > b')
[ -n "${largo:-}" ] || fallar "no sound around the first beep"
awk -v a="$alto" -v i="$inicio" -v l="$largo" 'BEGIN { exit !(i + l > a + 1) }' ||
    fallar "the sound stops at $(awk -v i="$inicio" -v l="$largo" 'BEGIN { print i + l }') s, too soon after go ($alto s)"
ok "the engine sounds from $inicio s for $largo s; pitch $PARADO Hz at rest, $RAPIDO Hz at speed"

# --- No device: ALSA's default names a card that does not exist.
rm -f "$SONIDO"
cat >"$XDG_CONFIG_HOME/alsa/asoundrc" <<EOT
pcm.!default { type hw card 7 }
EOT
arrancar_juego
esperar_ventana
esperar_pantalla "the title menu without a sound device" "$E2E_DIR/menu3.png" muestra_menu 0
pulsar_hasta Return "a race without a sound device" "$E2E_DIR/carrera2.png" muestra_carrera
pulsar_hasta Escape "the title menu again" "$E2E_DIR/menu4.png" muestra_menu 0
pulsar_hasta_fin Escape 20
comprobar_salida_limpia
comprobar_sin_mensajes
[ ! -e "$SONIDO" ] || fallar "sound was written with no device"
ok "no sound device: the game ran silent, with no message, and ended cleanly"
