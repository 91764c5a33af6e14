#!/bin/bash
# Choosing the track in the menu and keeping its records: Right changes the track panel and
# nothing else, the race runs on the chosen track, a lap driven by hand becomes the track's
# record at once (in the records file under XDG_DATA_HOME, with the replay that proves it,
# which trackcheck --verify-records re-runs), the menu shows it after the race
# and again after the game was killed and started anew with --track.
source "$(dirname "$0")/lib.sh"
e2e_preparar

DATOS_JUEGO="$E2E_DIR/datos"
REGISTRO="$DATOS_JUEGO/vuelta/records"
# The track panel on the title picture: x y w h.
PANEL=($TITULO_CIRCUITO_IZQUIERDA $TITULO_CIRCUITO_ARRIBA
    $((TITULO_CIRCUITO_DERECHA - TITULO_CIRCUITO_IZQUIERDA)) $((TITULO_CIRCUITO_ABAJO - TITULO_CIRCUITO_ARRIBA)))
# Its best lap row and date.
MEJOR_VUELTA=($PANEL_IZQUIERDA $PANEL_MEJOR_VUELTA_Y $((PANEL_DERECHA - PANEL_IZQUIERDA))
    $((2 * PANEL_FECHA_DEBAJO)))
# The menu items, frame and credit, right of the panel.
ITEMS=($TITULO_ITEMS_IZQUIERDA 0 $((PANTALLA_ANCHO - TITULO_ITEMS_IZQUIERDA)) $PANTALLA_ALTO)

# One lap, sorted after test.trk: the car of player 1 starts at (0, 50) facing +x, drives
# right across the gate of the only marker (a ray up from (30, 1500)) and reverses back
# over the start line: a lap, and the race, done with Up and Down alone.
printf 'Zeta 1\n0 0 0 1000\n30 1500 270\n' >"$JUEGO/tracks/zeta.trk"

diferencia() { # a b x y w h: pixels that differ in the region
    convert "$1" -crop "$5x$6+$3+$4" +repage "$E2E_DIR/a.png"
    convert "$2" -crop "$5x$6+$3+$4" +repage "$E2E_DIR/b.png"
    compare -metric AE -fuzz 3% "$E2E_DIR/a.png" "$E2E_DIR/b.png" null: 2>&1 | cut -d' ' -f1
}
es_blanco() { colores_cercanos "$(color_en "$1" "$2" "$3")" "255 255 255" 12; }

# Waits until the menu shows with the frame on start.
esperar_menu() { esperar_pantalla "the menu" "$1" muestra_menu 0; }

# True when the track panel of the picture differs from that of the menu at start.
panel_cambiado() { [ "$(diferencia "$E2E_DIR/inicio.png" "$1" "${PANEL[@]}")" -gt 0 ]; }

arrancar_juego
esperar_ventana
esperar_menu "$E2E_DIR/inicio.png"
extraer_png title "$E2E_DIR/title.png"
[ "$(diferencia "$E2E_DIR/title.png" "$E2E_DIR/inicio.png" "${PANEL[@]}")" -gt 0 ] ||
    fallar "no track panel over the title picture"
ok "the menu shows the track panel on the left"

pulsar_hasta Right "a new track panel after Right" "$E2E_DIR/derecha.png" panel_cambiado
[ "$(diferencia "$E2E_DIR/inicio.png" "$E2E_DIR/derecha.png" "${ITEMS[@]}")" = 0 ] ||
    fallar "Right changed the menu items"
ok "Right changes the track panel and nothing else"

pulsar_hasta Return "the race on zeta.trk" "$E2E_DIR/carrera.png" muestra_carrera
# The start lights first: nothing moves until the clock runs.
esperar_pantalla "the clock running after the start lights" "$E2E_DIR/en_marcha.png" \
    region_difiere "$E2E_DIR/carrera.png" $(region_reloj)
# Drive: Up for about 1.3 s of race (past the marker's gate), then Down to brake and reverse
# over the line until the lap shows in the records file. The hold only shapes the drive; the
# record in the file, waited for with a time limit, decides the result.
mantener Up
sleep 1.3
soltar Up
mantener Down
vuelta_o_fin() { grep -q '^lap Zeta ' "$REGISTRO" 2>/dev/null || juego_terminado; }
sondear 60 vuelta_o_fin
juego_vivo || fallar "the game ended during the race"
soltar Down
grep -q '^lap Zeta ' "$REGISTRO" 2>/dev/null || fallar "no lap record of Zeta in $REGISTRO within 60 s"
ok "the race ran on the chosen track and its lap record is in the file at once"

# The note in the player's viewport, below the car, in yellow (255, 220, 64).
pixeles_de_color() { # picture x y w h colour: pixels within 10% of the colour
    convert "$1" -crop "$4x$5+$2+$3" +repage -fuzz 10% -fill magenta -opaque "$6" \
        -fill black +opaque magenta -format '%[fx:round(mean.r*w*h)]' info:
}
NOTA=($((PANTALLA_ANCHO / 2 - 100)) $((PANTALLA_ALTO / 2 + JUGADOR_AVISO_RECORD_BAJO_CENTRO - 2)) 200 18)
con_nota() { [ "$(pixeles_de_color "$1" "${NOTA[@]}" "rgb(255,220,64)")" -gt 20 ]; }
esperar_pantalla "the new lap record note under the car" "$E2E_DIR/nota.png" con_nota
ok "the player sees the new lap record note"

vuelta=$(awk '$1 == "lap" && $2 == "Zeta" { print $4 }' "$REGISTRO")
carrera=$(awk '$1 == "race" && $2 == "Zeta" { print $4 }' "$REGISTRO")
[ "$(head -n 1 "$REGISTRO")" = "vuelta-records 2" ] || fallar "records file without its header"
[ -n "$vuelta" ] && [ "$vuelta" = "$carrera" ] ||
    fallar "a one-lap race: lap ($vuelta) and race ($carrera) records should be equal"
grep -Eq "^lap Zeta [0-9a-f]{16} $vuelta [0-9]{4}-[0-9]{2}-[0-9]{2} 1 [0-9]+ [0-9]+$" "$REGISTRO" ||
    fallar "bad record line: $(cat "$REGISTRO")"
# Beside the records, their two replays (and the race's own, once the results table is up).
ls "$DATOS_JUEGO/vuelta" | grep -qvx -e records -e records-replays -e replays &&
    fallar "files left in the data folder: $(ls "$DATOS_JUEGO/vuelta")"
[ "$(ls "$DATOS_JUEGO/vuelta/records-replays" | grep -c '^\(lap\|race\)-[0-9a-f]\{16\}-[0-9]*-[0-9]*\.vrp$')" = 2 ] ||
    fallar "the records' replays: $(ls "$DATOS_JUEGO/vuelta/records-replays")"
ok "the records file holds the lap and the race ($vuelta ticks), with their replays"

pulsar_hasta Return "the results table after the race" "$E2E_DIR/resultados.png" muestra_resultados
E2E_ESPERA=10 esperar_pantalla "the results table's rows" "$E2E_DIR/resultados.png" muestra_textos \
    "Player 1" "Computer"
ok "Enter after the finish shows the results table, with the player and the computer's cars"
pulsar_hasta r "the same race again after R" "$E2E_DIR/otra.png" muestra_carrera
ok "R in the results table races the same track again"
pulsar_hasta Escape "the menu after leaving that race" "$E2E_DIR/despues.png" muestra_menu 0
[ "$(diferencia "$E2E_DIR/derecha.png" "$E2E_DIR/despues.png" "${MEJOR_VUELTA[@]}")" -gt 0 ] ||
    fallar "the menu does not show the new best lap"
ok "back in the menu, the chosen track's panel shows the best lap"

# Killed, not ended: the record was written when it was set.
hijo_vivo "$JUEGO_PID" || fallar "the game ended before it could be killed"
matar_hijos KILL "$JUEGO_PID"
JUEGO_PID=""
arrancar_juego --track zeta.trk
esperar_ventana
esperar_menu "$E2E_DIR/otra_vez.png"
[ "$(diferencia "$E2E_DIR/despues.png" "$E2E_DIR/otra_vez.png" "${PANEL[@]}")" = 0 ] ||
    fallar "after a restart the panel of zeta.trk is not as it was"
ok "after killing and restarting with --track the menu shows the record again"

pulsar_hasta_fin Escape 30
comprobar_salida_limpia
comprobar_sin_mensajes
ok "Esc ends the game cleanly"

"${VUELTA_BUILD_DIR:?}/trackcheck" --verify-records "$DATOS_JUEGO/vuelta" >"$E2E_DIR/verificar.log" ||
    fallar "the records do not verify: $(cat "$E2E_DIR/verificar.log")"
ok "trackcheck --verify-records proves the lap and the race driven by hand"

# A FIFO in place of the records file: the menu comes (the game never waits on it), one line
# on standard error says why records are not saved, and the FIFO is left where it was.
rm "$REGISTRO"
mkfifo "$REGISTRO"
arrancar_juego --track zeta.trk
esperar_ventana
esperar_menu "$E2E_DIR/fifo.png"
pulsar_hasta_fin Escape 30
comprobar_salida_limpia
comprobar_sin_mensajes
[ -p "$REGISTRO" ] || fallar "the records FIFO was moved or replaced"
[ "$(grep -c "records:" "$E2E_DIR/juego.log")" = 1 ] && grep -q "is not a regular file" "$E2E_DIR/juego.log" ||
    fallar "expected one line about the records FIFO, got: $(cat "$E2E_DIR/juego.log")"
ok "a FIFO as the records file: $(grep "records:" "$E2E_DIR/juego.log")"
