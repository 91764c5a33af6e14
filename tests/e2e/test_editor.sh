#!/bin/bash
# The track editor in a real window, driven with the mouse: a new track gets four markers
# clicked round a square, a name typed in the side panel; leaving with unsaved changes asks
# first; Ctrl+S saves it into the user's tracks folder, where trackcheck --check accepts it
# with the verdict the panel showed; then the title menu offers it, marked as the user's own,
# and a race on it starts.
source "$(dirname "$0")/lib.sh"
e2e_preparar

TRACKCHECK="${VUELTA_BUILD_DIR:-}/trackcheck"
[ -x "$TRACKCHECK" ] || fallar "no trackcheck at $TRACKCHECK (VUELTA_BUILD_DIR)"
PROPIAS="$E2E_DIR/datos/vuelta/tracks"
FICHERO="$PROPIAS/square_test.trk"
PANEL_X=400 # the editor's side panel, to the frame's right edge

# Whether tesseract reads every word given in the picture's side panel (enlarged twice).
panel_dice() { # PICTURE WORD...
    convert "$1" -crop "$((PANTALLA_ANCHO - PANEL_X))x$PANTALLA_ALTO+$PANEL_X+0" +repage \
        -resize 200% "$E2E_DIR/panel.png"
    muestra_textos "$E2E_DIR/panel.png" "${@:2}"
}
# The same for the world's view, left of the panel.
mapa_dice() { # PICTURE WORD...
    convert "$1" -crop "${PANEL_X}x$PANTALLA_ALTO+0+0" +repage -resize 200% "$E2E_DIR/mapa.png"
    muestra_textos "$E2E_DIR/mapa.png" "${@:2}"
}
clic() { xdotool mousemove "$1" "$2" click 1; }

arrancar_juego --edit
esperar_ventana
esperar_pantalla "the editor on a new track" "$E2E_DIR/nuevo.png" panel_dice "New track" "Markers: 0"
ok "the editor opens on a new track"

# The start line runs down the middle of the view, its cars facing right: a square round it,
# clockwise from its top right corner.
for punto in "350 100" "350 400" "50 400" "50 100"; do
    clic $punto
done
esperar_pantalla "four markers" "$E2E_DIR/cuatro.png" panel_dice "Markers: 4"
# Tab takes the name; the first key typed replaces the whole of it.
xdotool key Tab
xdotool type --delay 60 "Square Test"
xdotool key Return
esperar_pantalla "the name typed" "$E2E_DIR/nombre.png" panel_dice "Square Test"
ok "four markers clicked and the name typed"

# The live test's verdict, within a few seconds of the last change.
veredicto_o_fin() { panel_dice "$1" "Ready" || panel_dice "$1" "Warning:" || panel_dice "$1" "Refused:"; }
esperar_pantalla "the live test's verdict" "$E2E_DIR/veredicto.png" veredicto_o_fin
panel_dice "$E2E_DIR/veredicto.png" "Finished: 8 of 8" || fallar "not every car finished the square"
ok "eight computer cars raced the square: $(tesseract "$E2E_DIR/panel.png" - 2>/dev/null | grep -E 'Ready|Warning|Refused')"

xdotool key Escape
esperar_pantalla "the question about unsaved changes" "$E2E_DIR/pregunta.png" mapa_dice "changes"
xdotool key Escape
sin_pregunta() { ! mapa_dice "$1" "changes"; }
esperar_pantalla "the editor again after Esc" "$E2E_DIR/sigue.png" sin_pregunta
[ ! -e "$FICHERO" ] || fallar "the track was saved before Ctrl+S"
ok "leaving with unsaved changes asks first; Esc goes on editing"

xdotool key ctrl+s
guardado() { [ -s "$FICHERO" ]; }
sondear "$E2E_ESPERA" guardado || fallar "no $FICHERO within $E2E_ESPERA s: $(ls -la "$PROPIAS" 2>&1)"
esperar_pantalla "the saved note" "$E2E_DIR/guardado.png" panel_dice "Saved:"
ls "$PROPIAS"/*.tmp* 2>/dev/null && fallar "a temporary file was left in $PROPIAS"
[ "$(grep -c . "$FICHERO")" -eq 7 ] || fallar "not a name, laps, start line and four markers: $(cat "$FICHERO")"
head -n 1 "$FICHERO" | grep -qx "Square_Test" || fallar "the name is not the first word: $(cat "$FICHERO")"
salida=$("$TRACKCHECK" --check "$FICHERO" 2>&1) && comprobado=ok || comprobado=failed
echo "$salida" | tail -n 4
if panel_dice "$E2E_DIR/veredicto.png" "Ready"; then
    [ "$comprobado" = ok ] || fallar "the panel said ready, trackcheck --check did not accept it"
else
    [ "$comprobado" = failed ] || fallar "the panel gave a warning, trackcheck --check accepted it"
fi
[ "$comprobado" = ok ] || fallar "trackcheck --check refuses the square: $salida"
ok "Ctrl+S wrote $FICHERO, which trackcheck --check accepts as the panel said"

# F5 races the track at once; Esc, held until the editor shows again, comes back to it as it
# was (and is not taken there as a request to leave).
pulsar_hasta F5 "a race on the track edited" "$E2E_DIR/f5.png" muestra_carrera
pulsar_hasta Escape "the editor after the race" "$E2E_DIR/vuelta.png" panel_dice "Square Test" "Markers: 4"
# A step after the Esc: once its answer shows, any repeat of the Esc before it has been taken.
caja_de_teclas() { muestra_textos "$1" "handle"; }
# The box gone: the map's lower part as it was before F1 (the box sits there).
sin_caja_de_teclas() { ! region_difiere "$1" "$E2E_DIR/vuelta.png" 0 300 400 180; }
tocar_hasta F1 "the keys' box after the race" "$E2E_DIR/ayuda.png" caja_de_teclas
tocar_hasta F1 "the keys' box gone" "$E2E_DIR/sin_ayuda.png" sin_caja_de_teclas
juego_vivo || fallar "the Esc that left the race also left the editor"
ok "F5 drives the track; Esc comes back to the editor as it was"

# Saved: Esc leaves at once, the game ends well.
xdotool key Escape
esperar_fin 20
comprobar_salida_limpia
ok "Esc leaves a saved track without asking"

# The title menu lists it after the shipped tracks (the menu starts on test.trk, the last of
# them): Right shows it, marked as the user's own; Enter races on it.
arrancar_juego
esperar_ventana
esperar_pantalla "the menu" "$E2E_DIR/menu.png" muestra_menu 0
menu_ofrece() { convert "$1" -resize 200% "$E2E_DIR/menu2.png" && muestra_textos "$E2E_DIR/menu2.png" "Your track" "Square Test"; }
pulsar_hasta Right "the user's track in the menu" "$E2E_DIR/propia.png" menu_ofrece
ok "the title menu offers the track, marked as the user's own"
pulsar_hasta Return "the race on the user's track" "$E2E_DIR/carrera.png" muestra_carrera
ok "a race on it starts"
cerrar_ventana
esperar_fin 20
