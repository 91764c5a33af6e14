#!/bin/bash
# The title menu's Options item opens the Options screen; a key redefined there (player 1's
# accelerator, Up to W) is kept in the settings file of the user's settings folder, and after
# a restart of the game W drives the car. The sound's volumes chosen there (effects raised from
# the 0 of allegro.cfg, music lowered) are kept under [sound], over allegro.cfg's, and shown
# again after the restart; the sound page says why the effects are not heard: first because
# they start only at the next start, then because no sound device opens. With a sound device,
# each change of the effects' volume is heard at once as a click at the new volume.
source "$(dirname "$0")/lib.sh"
e2e_preparar

# Effects muted at start-up, and an ALSA device that cannot be opened (as on a machine with no
# sound card), so that what the sound page says does not depend on the machine.
printf '[sound]\neffects = 0\n' >"$JUEGO/allegro.cfg"
mkdir -p "$XDG_CONFIG_HOME/alsa"
echo 'pcm.!default { type hw card 7 }' >"$XDG_CONFIG_HOME/alsa/asoundrc"

AJUSTES="$E2E_DIR/config/vuelta/settings"
VELOCIDAD=($JUGADOR_VELOCIDAD_X $((PANTALLA_ALTO - JUGADOR_VELOCIDAD_SOBRE_FONDO)) 150 30)
RELOJ=($(region_reloj))

# Whether the Options screen's frame is around the given row and tesseract reads every word
# given on the screen (enlarged twice, dark on light: the yellow heading and the framed row
# read reliably only so).
opciones_en() { # PICTURE ROW WORD...
    local arriba=$((OPCIONES_MARCO_ARRIBA + OPCIONES_SEPARACION_FILAS * $2))
    es_blanco "$1" "$OPCIONES_MARCO_IZQUIERDA" "$arriba" || return 1
    convert "$1" -resize 200% -colorspace gray -negate -threshold 40% "$1.x2.png"
    muestra_textos "$1.x2.png" "${@:3}"
}

# One step on the Options screen: the key is held only until the screen changes from the
# previous picture (reading words takes long, and a key held long may repeat), then the
# screen must show the frame on the given row and the words.
#   paso KEY WHAT FILE PREVIOUS ROW WORD...
paso() {
    pulsar_hasta "$1" "$2 (a change)" "$3" region_difiere "$4" \
        $OPCIONES_PANEL_IZQUIERDA $OPCIONES_PANEL_ARRIBA $((PANTALLA_ANCHO - 2 * OPCIONES_PANEL_IZQUIERDA)) \
        $((PANTALLA_ALTO - OPCIONES_PANEL_ARRIBA - 40))
    esperar_pantalla "$2" "$3" opciones_en "${@:5}"
}

arrancar_juego
esperar_ventana
esperar_pantalla "the title menu" "$E2E_DIR/menu.png" muestra_menu 0
for ((item = 1; item <= MENU_ITEM_OPCIONES; item++)); do
    pulsar_hasta Down "the frame on item $item" "$E2E_DIR/menu$item.png" muestra_menu $item
done
ULTIMO="$E2E_DIR/menu$MENU_ITEM_OPCIONES.png"
paso Return "the Options screen" "$E2E_DIR/opciones.png" "$ULTIMO" 0 Options Controls Display Back
ok "the menu's Options item opens the Options screen"

paso Return "the players' drivers" "$E2E_DIR/controles.png" "$E2E_DIR/opciones.png" 0 Player "Key set 1"
paso Return "player 1's page" "$E2E_DIR/jugador1.png" "$E2E_DIR/controles.png" 0 Driver Accelerate Brake
paso Down "the frame on Accelerate" "$E2E_DIR/acelerar.png" "$E2E_DIR/jugador1.png" 1 "Accelerate: UP"
paso Return "the wait for a key" "$E2E_DIR/espera.png" "$E2E_DIR/acelerar.png" 1 "Press a key"
paso x "the refusal of key set 2's brake" "$E2E_DIR/rechazo.png" "$E2E_DIR/espera.png" 1 "already in use"
paso w "W as the accelerator" "$E2E_DIR/w.png" "$E2E_DIR/rechazo.png" 1 "Accelerate: W"
ok "a key already used is refused, a free one is taken"

paso Escape "the players' page again" "$E2E_DIR/atras1.png" "$E2E_DIR/w.png" 0 Player
paso Escape "the main page again" "$E2E_DIR/atras2.png" "$E2E_DIR/atras1.png" 0 Controls Display

paso Down "the frame on Display" "$E2E_DIR/pantalla.png" "$E2E_DIR/atras2.png" 1 Display
paso Down "the frame on Sound" "$E2E_DIR/sonido_fila.png" "$E2E_DIR/pantalla.png" 2 Sound Language
paso Return "the sound page" "$E2E_DIR/sonido.png" "$E2E_DIR/sonido_fila.png" 0 "Effects: off" "Music: 10"
paso Right "the effects raised from 0" "$E2E_DIR/efectos1.png" "$E2E_DIR/sonido.png" 0 "next start"
paso Right "the effects at 2" "$E2E_DIR/efectos2.png" "$E2E_DIR/efectos1.png" 0 "Effects: 2" "next start"
paso Down "the frame on Music" "$E2E_DIR/musica.png" "$E2E_DIR/efectos2.png" 1 "Music: 10"
paso Left "the music at 9" "$E2E_DIR/musica9.png" "$E2E_DIR/musica.png" 1 "Music: 9"
ok "the sound page raises the effects and lowers the music, and says the effects start at the next start"
paso Escape "the main page from the sound page" "$E2E_DIR/atras3.png" "$E2E_DIR/musica9.png" 2 Sound

pulsar_hasta Escape "the title menu again" "$E2E_DIR/menu_otra.png" muestra_menu 0
grep -qx "keyb1_accelerate = W" "$AJUSTES" || fallar "the settings file does not hold W: $(cat "$AJUSTES" 2>&1)"
grep -qzF $'[sound]\neffects = 2\nmusic = 9\n' "$AJUSTES" ||
    fallar "the settings file does not hold the volumes under [sound]: $(cat "$AJUSTES" 2>&1)"
[ "$(grep -vc '^[#[]' "$AJUSTES")" = 3 ] || fallar "the settings file holds more than the changes: $(cat "$AJUSTES")"
ok "leaving the screen keeps the changes in $AJUSTES"

pulsar_hasta_fin Escape 20
comprobar_salida_limpia

# A new start of the game: the volumes chosen, over allegro.cfg's, on the sound page, which
# now says that no sound device opened.
arrancar_juego
esperar_ventana
esperar_pantalla "the title menu after a restart" "$E2E_DIR/menu2.png" muestra_menu 0
for ((item = 1; item <= MENU_ITEM_OPCIONES; item++)); do
    pulsar_hasta Down "the frame on item $item after a restart" "$E2E_DIR/menu2_$item.png" muestra_menu $item
done
paso Return "the Options screen after a restart" "$E2E_DIR/opciones2.png" "$E2E_DIR/menu2_$MENU_ITEM_OPCIONES.png" 0 Options
paso Down "the frame on Display after a restart" "$E2E_DIR/pantalla2.png" "$E2E_DIR/opciones2.png" 1 Display
paso Down "the frame on Sound after a restart" "$E2E_DIR/sonido_fila2.png" "$E2E_DIR/pantalla2.png" 2 Sound
paso Return "the sound page after a restart" "$E2E_DIR/sonido2.png" "$E2E_DIR/sonido_fila2.png" 0 \
    "Effects: 2" "Music: 9" "No sound device"
ok "after a restart, the volumes chosen in Options are shown again"
paso Escape "the main page after a restart" "$E2E_DIR/atras4.png" "$E2E_DIR/sonido2.png" 2 Sound
pulsar_hasta Escape "the title menu after Options" "$E2E_DIR/menu3.png" muestra_menu 0

# The race's first player accelerates with W.
pulsar_hasta Return "the race" "$E2E_DIR/salida.png" muestra_carrera
esperar_pantalla "the clock running after the lights" "$E2E_DIR/en_marcha.png" \
    region_difiere "$E2E_DIR/salida.png" "${RELOJ[@]}"
mantener w
esperar_pantalla "a new speed readout while W is held" "$E2E_DIR/w1.png" \
    region_difiere "$E2E_DIR/en_marcha.png" "${VELOCIDAD[@]}"
esperar_pantalla "a speed readout that keeps changing" "$E2E_DIR/w2.png" \
    region_difiere "$E2E_DIR/w1.png" "${VELOCIDAD[@]}"
soltar w
ok "after a restart, W redefined in Options drives the car"

pulsar_hasta_fin Escape 30
comprobar_salida_limpia
comprobar_sin_mensajes

# A third start, with ALSA's default device made its file plugin (no sound card needed), whose
# recording sox measures: each change of the effects' volume is heard at once, as the menu's
# click at the new volume, and none at 0.
for herramienta in sox od awk; do
    command -v "$herramienta" >/dev/null || fallar "missing tool: $herramienta"
done
SONIDO="$E2E_DIR/sonido.wav"
TASA=11025 # Hz: the analysis rate
SILENCIO=100 # RMS of 16-bit samples: a click at volume 1 is far above it
cat >"$XDG_CONFIG_HOME/alsa/asoundrc" <<EOT
pcm.!default { type file slave.pcm "null" file "$SONIDO" format "wav" }
EOT
# The seconds of sound written so far: unsigned 16-bit stereo at 44100 Hz after a WAV header
# of 44 bytes.
duracion() { awk -v b="$(stat -c %s "$SONIDO" 2>/dev/null || echo 44)" 'BEGIN { printf "%.2f", (b - 44) / 4 / 44100 }'; }
escrito_hasta() { awk -v d="$(duracion)" -v h="$1" 'BEGIN { exit !(d >= h) }'; }
# "start energy" of each sound, a stretch of 20 ms windows above silence: its energy is the
# square root of the sum of its windows' mean squares, which does not depend on where the
# windows fall, and grows as the volume.
sonidos() {
    tail -c +45 "$SONIDO" |
        sox -t raw -r 44100 -c 2 -b 16 -e unsigned-integer - \
            -t raw -r $TASA -c 1 -b 16 -e signed-integer - remix 1v0.5,2v0.5 |
        od -An -v -td2 -w2 | awk -v n=$((TASA / 50)) -v u=$SILENCIO '
        { s += $1 * $1; k++ }
        k == n { c = s / k
                 if (c > u * u) { if (!on) { on = 1; a = t; e = 0 } e += c }
                 else if (on) { on = 0; printf "%.2f %.0f\n", a, sqrt(e) }
                 t += 0.02; s = 0; k = 0 }
        END { if (on) printf "%.2f %.0f\n", a, sqrt(e) }'
}

arrancar_juego
esperar_ventana
esperar_pantalla "the title menu with sound" "$E2E_DIR/menu5.png" muestra_menu 0
for ((item = 1; item <= MENU_ITEM_OPCIONES; item++)); do
    pulsar_hasta Down "the frame on item $item with sound" "$E2E_DIR/menu5_$item.png" muestra_menu $item
done
[ -s "$SONIDO" ] || fallar "the game opened no sound device (no $SONIDO)"
paso Return "the Options screen with sound" "$E2E_DIR/opciones3.png" "$E2E_DIR/menu5_$MENU_ITEM_OPCIONES.png" 0 Options
paso Down "the frame on Display with sound" "$E2E_DIR/pantalla3.png" "$E2E_DIR/opciones3.png" 1 Display
paso Down "the frame on Sound with sound" "$E2E_DIR/sonido_fila3.png" "$E2E_DIR/pantalla3.png" 2 Sound
paso Return "the sound page with sound" "$E2E_DIR/v2.png" "$E2E_DIR/sonido_fila3.png" 0 "Effects: 2"
# What is mixed from now on is written after this point.
DESDE=$(duracion)
VOLUMENES=(3 4 5 4 3 2 1 0)
previo="$E2E_DIR/v2.png"
for ((i = 0; i < ${#VOLUMENES[@]}; i++)); do
    v=${VOLUMENES[$i]}
    tecla=Right
    [ "$i" -ge 3 ] && tecla=Left
    texto="Effects: $v"
    [ "$v" = 0 ] && texto="Effects: off"
    paso $tecla "the effects at $v" "$E2E_DIR/v${i}_$v.png" "$previo" 0 "$texto"
    previo="$E2E_DIR/v${i}_$v.png"
done
# Half a second more, so that the last change's sound, if any, is written.
HASTA=$(awk -v d="$(duracion)" 'BEGIN { print d + 0.5 }')
sondear 10 escrito_hasta "$HASTA" || fallar "the sound written stopped at $(duracion) s"
sonidos >"$E2E_DIR/sonidos.txt"
read -r _ referencia <"$E2E_DIR/sonidos.txt" || fallar "no sound at all"
awk -v a="$DESDE" -v b="$HASTA" '$1 >= a && $1 < b' "$E2E_DIR/sonidos.txt" >"$E2E_DIR/clics.txt"
# The first sound is the menu's first move click, at the effects' volume of 2.
awk -v r="$referencia" -v lista="3 4 5 4 3 2 1" '
    BEGIN { n = split(lista, v, " ") }
    { k++; if (k > n) { print "a sound more, at " $1 " s"; mal = 1; exit 1 }
      esperada = r * v[k] / 2
      if ($2 < 0.9 * esperada || $2 > 1.1 * esperada) {
          print "the click at " $1 " s has energy " $2 ", not about " esperada " (volume " v[k] ")"
          mal = 1; exit 1 } }
    END { if (!mal && k < n) { print k + 0 " clicks, not " n; exit 1 } }' "$E2E_DIR/clics.txt" ||
    fallar "the clicks of the volume changes: $(cat "$E2E_DIR/clics.txt" | tr '\n' ' ')(the menu's click: $referencia)"
ok "each change of the effects' volume clicks at once at the new volume, none at 0: $(awk '{ printf "%s ", $2 }' "$E2E_DIR/clics.txt")(volume 2: $referencia)"

paso Escape "the main page with sound" "$E2E_DIR/atras5.png" "$previo" 2 Sound
pulsar_hasta Escape "the title menu after the sound page" "$E2E_DIR/menu6.png" muestra_menu 0
grep -qzF $'[sound]\neffects = 0\nmusic = 9\n' "$AJUSTES" ||
    fallar "the settings file does not hold the effects at 0: $(cat "$AJUSTES" 2>&1)"
pulsar_hasta_fin Escape 30
comprobar_salida_limpia
comprobar_sin_mensajes
