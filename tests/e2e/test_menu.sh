#!/bin/bash
# The title menu in a real window: moving the frame, changing the player count and the
# language, starting a race with that many viewports, coming back, and leaving.
source "$(dirname "$0")/lib.sh"
e2e_preparar

# Item rows of the menu: inside the frame around each item. The credit line: from the frame's
# left edge to past its right end, as high as a line of small text.
FILA_X=$((MENU_MARCO_IZQUIERDA + 1))
FILA_ANCHO=$((MENU_MARCO_DERECHA - MENU_MARCO_IZQUIERDA - 1))
fila_y() { echo $((MENU_MARCO_ARRIBA + 1 + MENU_SEPARACION_ITEMS * $1)); }
FILA_ALTO=$((MENU_MARCO_ABAJO - MENU_MARCO_ARRIBA - 1))
CREDITO=($MENU_MARCO_IZQUIERDA $MENU_CREDITO_Y $((MENU_CREDITO_DERECHA_X + 10 - MENU_MARCO_IZQUIERDA)) 20)

# Number of pixels that differ between the same region of two pictures.
diferencia() {
    local a="$1" b="$2" x="$3" y="$4" w="$5" h="$6"
    convert "$a" -crop "${w}x${h}+${x}+${y}" +repage "$E2E_DIR/a.png"
    convert "$b" -crop "${w}x${h}+${x}+${y}" +repage "$E2E_DIR/b.png"
    compare -metric AE -fuzz 3% "$E2E_DIR/a.png" "$E2E_DIR/b.png" null: 2>&1 | cut -d' ' -f1
}
fila_cambia() { [ "$(diferencia "$1" "$2" $FILA_X "$(fila_y "$3")" $FILA_ANCHO $FILA_ALTO)" -gt 0 ]; }
credito_cambia() { [ "$(diferencia "$1" "$2" "${CREDITO[@]}")" -gt 0 ]; }

# Waiting conditions on a fresh screenshot (first argument).
jugadores_cambian() { muestra_menu "$1" 1 && fila_cambia "$2" "$1" 1; }
# Every text of the menu in another language than the picture given.
idioma_cambia() {
    local item
    for item in 0 1 2 3; do
        fila_cambia "$2" "$1" $item || return 1
    done
    credito_cambia "$2" "$1"
}

# Two side-by-side viewports: the black frames meet on both sides of VISTAS_DOS_X, and nothing splits the
# screen across.
comprobar_dos_vistas() {
    es_negro "$1" $((VISTAS_DOS_X - 1)) 60 2 400 ||
        fallar "no border between two viewports at x $((VISTAS_DOS_X - 1))..$VISTAS_DOS_X"
    ! es_negro "$1" 10 $((PANTALLA_ALTO / 2 - 1)) 220 2 || fallar "a horizontal border: more than 2 viewports"
    ! es_negro "$1" 150 60 20 150 || fallar "the race screen is black"
}

arrancar_juego
esperar_ventana
esperar_pantalla "the menu on start" "$E2E_DIR/inicio.png" muestra_menu 0
extraer_png title "$E2E_DIR/title.png"
for ((item = 0; item < MENU_ITEMS; item++)); do
    fila_cambia "$E2E_DIR/title.png" "$E2E_DIR/inicio.png" $item || fallar "item $item shows no text"
done
credito_cambia "$E2E_DIR/title.png" "$E2E_DIR/inicio.png" || fallar "no credit line"
ok "the menu shows its $MENU_ITEMS items, the frame on start and the credit line"

pulsar_hasta Up "the frame on exit after Up" "$E2E_DIR/arriba.png" muestra_menu $MENU_ITEM_SALIR
pulsar_hasta Down "the frame on start after Up, Down" "$E2E_DIR/abajo.png" muestra_menu 0
pulsar_hasta Down "the frame on players after Up, Down, Down" "$E2E_DIR/jugadores1.png" muestra_menu 1
ok "Up wraps to exit, Down wraps to start and moves on to players"

# Enter changes the count once per press, however long it is held: held on well past the
# change, then released, the count still reads 2 (a repeat would also spoil the count of four
# presses below).
mantener Return
esperar_pantalla "a new player count after Enter" "$E2E_DIR/jugadores2.png" \
    jugadores_cambian "$E2E_DIR/jugadores1.png"
sleep 0.5
soltar Return
captura "$E2E_DIR/jugadores2_soltado.png"
! fila_cambia "$E2E_DIR/jugadores2.png" "$E2E_DIR/jugadores2_soltado.png" 1 ||
    fallar "Enter held on players changed the count more than once"
for item in 0 2 3; do
    ! fila_cambia "$E2E_DIR/jugadores1.png" "$E2E_DIR/jugadores2.png" $item || fallar "Enter on players changed item $item"
done
pulsar_hasta Return "3 players" "$E2E_DIR/jugadores3.png" jugadores_cambian "$E2E_DIR/jugadores2.png"
# Three more presses go round 3 -> 4 -> 1 -> 2 (checked against the picture of 2 players).
pulsar_hasta Return "4 players" "$E2E_DIR/jugadores4.png" jugadores_cambian "$E2E_DIR/jugadores3.png"
pulsar_hasta Return "1 player" "$E2E_DIR/jugadores1b.png" jugadores_cambian "$E2E_DIR/jugadores4.png"
! fila_cambia "$E2E_DIR/jugadores1.png" "$E2E_DIR/jugadores1b.png" 1 || fallar "4 players did not wrap to 1"
pulsar_hasta Return "2 players again" "$E2E_DIR/jugadores2b.png" jugadores_cambian "$E2E_DIR/jugadores1b.png"
! fila_cambia "$E2E_DIR/jugadores2.png" "$E2E_DIR/jugadores2b.png" 1 || fallar "four presses did not bring back 2 players"
ok "Enter on players changes the count in place, once per press, 4 wraps to 1"

pulsar_hasta Down "the frame on language" "$E2E_DIR/idioma1.png" muestra_menu 2
pulsar_hasta Return "every text in the next language" "$E2E_DIR/idioma2.png" idioma_cambia "$E2E_DIR/idioma1.png"
muestra_menu "$E2E_DIR/idioma2.png" 2 || fallar "the frame left language after Enter on it"
ok "Enter on language changes every text on the screen"

# Start a race with 2 players: two side-by-side viewports, each with its black frame.
pulsar_hasta Up "the frame on players" "$E2E_DIR/subir1.png" muestra_menu 1
pulsar_hasta Up "the frame on start" "$E2E_DIR/subir0.png" muestra_menu 0
pulsar_hasta Return "the race" "$E2E_DIR/carrera.png" muestra_carrera
comprobar_dos_vistas "$E2E_DIR/carrera.png"
ok "start runs a race with 2 viewports"

# Esc held from the race into the menu: the race ends, the menu opens and ignores the key
# until it has been released. Held on past the menu's arrival, then released: the menu
# still answers (Down moves the frame), so the held key did not end the game.
mantener Escape
esperar_pantalla "the menu after Esc held in the race" "$E2E_DIR/vuelta.png" muestra_menu 0
sleep 0.5
soltar Escape
pulsar_hasta Down "the menu answering after Esc was released" "$E2E_DIR/vuelta1.png" muestra_menu 1
pulsar_hasta Up "the frame back on start" "$E2E_DIR/vuelta0.png" muestra_menu 0
ok "Esc held from the race comes back to the menu"

for item in 0 3; do
    ! fila_cambia "$E2E_DIR/inicio.png" "$E2E_DIR/vuelta.png" $item || fallar "item $item not in the configured language after the race"
done
! credito_cambia "$E2E_DIR/inicio.png" "$E2E_DIR/vuelta.png" || fallar "credit line not in the configured language after the race"
fila_cambia "$E2E_DIR/inicio.png" "$E2E_DIR/vuelta.png" 1 || fallar "the player count went back to 1"
ok "Esc leaves the race back to the menu, in the configured language with 2 players"

pulsar_hasta_fin Escape 20
comprobar_salida_limpia
comprobar_sin_mensajes
ok "Esc in the menu ends the game with status 0 and no message"
