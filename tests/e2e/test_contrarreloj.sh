#!/bin/bash
# Time trials against ghosts. A scripted time trial (`trackcheck --record --time-trial
# --records`) sets the test track's records, each kept with the replay that proves it; with
# them `vuelta --time-trial` makes Start race player 1 alone, and the record lap's ghost drives
# away from the standing car (no computer car moves: only a ghost can). A record whose replay
# no longer proves it gives no ghost, said on standard error. `vuelta --ghost REPLAY` races a
# replay's car on its own track, and refuses a car no player drove.
source "$(dirname "$0")/lib.sh"
e2e_preparar
TRACKCHECK="${VUELTA_BUILD_DIR:?}/trackcheck"
DATOS="$XDG_DATA_HOME/vuelta"
GUION="$E2E_DIR/guion.vrp"
printf '[game]\nresults = 0\n' >"$JUEGO/allegro.cfg"

"$TRACKCHECK" "$JUEGO/tracks/test.trk" --record "$GUION" --time-trial --records "$DATOS" \
    >"$E2E_DIR/guion.log" || fallar "the scripted time trial failed: $(cat "$E2E_DIR/guion.log")"
grep -q '^lap vuelta [0-9a-f]\{16\} [0-9]* [0-9-]* 1 [0-9]* [0-9]*$' "$DATOS/records" ||
    fallar "no lap record with its replay's place: $(cat "$DATOS/records")"
"$TRACKCHECK" --verify-records "$DATOS" >"$E2E_DIR/verificar.log" ||
    fallar "the records do not verify: $(cat "$E2E_DIR/verificar.log")"
ok "a scripted time trial set records that verify"

# The minimap, in the bottom-right corner of the one viewport: with the player's car standing
# and no computer cars, it changes only when a ghost's dot moves on it, which it does for the
# whole of the ghost's lap, however slow the screenshots.
MUNDO=($((PANTALLA_ANCHO - 96)) $((PANTALLA_ALTO - 96)) 96 96)
se_mueve() { # PICTURE: differs in MUNDO from the picture of the last look
    local antes="$E2E_DIR/antes.png" distinto=1
    [ -f "$antes" ] && region_difiere "$1" "$antes" "${MUNDO[@]}" && distinto=0
    cp "$1" "$antes"
    return $distinto
}

empezar_contrarreloj() {
    arrancar_juego --time-trial
    esperar_ventana
    esperar_pantalla "the menu" "$E2E_DIR/menu.png" muestra_menu 0
    pulsar_hasta Return "the time trial" "$E2E_DIR/pantalla.png" muestra_carrera
}

# --- the record lap's ghost ---
empezar_contrarreloj
rm -f "$E2E_DIR/antes.png"
esperar_pantalla "the ghost driving off" "$E2E_DIR/pantalla.png" se_mueve
ok "the record lap's ghost drives in the time trial"
grep -q 'no ghost' "$E2E_DIR/juego.log" && fallar "a proved record was called unverified"
pulsar_hasta_fin Escape 30
comprobar_salida_limpia
ok "Esc leaves the time trial, Esc the game"

# --- a record its replay no longer proves: no ghost ---
sed -i 's/^\(lap vuelta [0-9a-f]* \)\([0-9]*\) \([0-9-]*\) 1 \([0-9]*\) \([0-9]*\)$/echo "\1$((\2 - 1)) \3 1 $((\4 + 1)) \5"/e' \
    "$DATOS/records"
"$TRACKCHECK" --verify-records "$DATOS" >/dev/null && fallar "a tampered record verified"
empezar_contrarreloj
sondear 10 grep -q 'lap record of "vuelta" is unverified, so no ghost' "$E2E_DIR/juego.log" ||
    fallar "no word of the unverified record: $(cat "$E2E_DIR/juego.log")"
ok "a record its replay does not prove is unverified: no ghost"
pulsar_hasta_fin Escape 30
comprobar_salida_limpia

# --- vuelta --ghost: a replay's car on its track ---
arrancar_juego --ghost "$GUION"
esperar_ventana
esperar_pantalla "the ghost race" "$E2E_DIR/pantalla.png" muestra_carrera
rm -f "$E2E_DIR/antes.png"
esperar_pantalla "the replay's car driving off" "$E2E_DIR/pantalla.png" se_mueve
ok "--ghost races the replay's car"
pulsar_hasta_fin Escape 30
comprobar_salida_limpia

arrancar_juego --ghost "$GUION:2"
esperar_fin 30
comprobar_salida_error
comprobar_en_errores "car 2 is not one a player drove"
ok "--ghost refuses a car no player drove"
