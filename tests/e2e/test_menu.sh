#!/bin/bash
# The title menu in a real window: moving the frame, changing the player count and the
# language, starting a race with that many viewports, coming back, and leaving.
source "$(dirname "$0")/lib.sh"
e2e_preparar

# Item rows of the menu (frame y from 215 + 40 * item, 31 rows high, x 300..600) and the
# credit line (right-aligned at 620, y 450).
FILA_X=301
FILA_ANCHO=299
fila_y() { echo $((216 + 40 * $1)); }
FILA_ALTO=29
CREDITO=(300 450 330 20)

# Number of pixels that differ between the same region of two pictures.
diferencia() {
    local a="$1" b="$2" x="$3" y="$4" w="$5" h="$6"
    convert "$a" -crop "${w}x${h}+${x}+${y}" +repage "$E2E_DIR/a.png"
    convert "$b" -crop "${w}x${h}+${x}+${y}" +repage "$E2E_DIR/b.png"
    compare -metric AE -fuzz 3% "$E2E_DIR/a.png" "$E2E_DIR/b.png" null: 2>&1 | cut -d' ' -f1
}
fila_cambia() { [ "$(diferencia "$1" "$2" $FILA_X "$(fila_y "$3")" $FILA_ANCHO $FILA_ALTO)" -gt 0 ]; }
credito_cambia() { [ "$(diferencia "$1" "$2" "${CREDITO[@]}")" -gt 0 ]; }

es_blanco() { colores_cercanos "$(color_en "$1" "$2" "$3")" "255 255 255" 12; }
es_negro() { colores_cercanos "$(color_medio "$1" "$2" "$3" "$4" "$5")" "0 0 0" 8; }

# The frame sits around one item only.
comprobar_marco() {
    local foto="$1" elegido="$2" item
    for item in 0 1 2 3; do
        if [ "$item" = "$elegido" ]; then
            es_blanco "$foto" 450 $((215 + 40 * item)) && es_blanco "$foto" 300 $((230 + 40 * item)) ||
                fallar "$3: no frame around item $item"
        else
            ! es_blanco "$foto" 450 $((215 + 40 * item)) || fallar "$3: a frame around item $item too"
        fi
    done
}

# Two side-by-side viewports: the black frames meet at x 319..320, and nothing splits the
# screen across.
comprobar_dos_vistas() {
    es_negro "$1" 319 60 2 400 || fallar "no border between two viewports at x 319..320"
    ! es_negro "$1" 10 239 220 2 || fallar "a horizontal border: more than 2 viewports"
    ! es_negro "$1" 150 60 20 150 || fallar "the race screen is black"
}

# Waits until the screen shows the menu with the frame on the given item.
esperar_menu() {
    local i
    for i in $(seq 50); do
        juego_vivo || fallar "the game ended instead of showing the menu"
        captura "$1"
        es_blanco "$1" 450 $((215 + 40 * $2)) && es_blanco "$1" 300 $((230 + 40 * $2)) && return 0
        sleep 0.2
    done
    fallar "the menu did not show with item $2 selected"
}

arrancar_juego
esperar_ventana
esperar_menu "$E2E_DIR/inicio.png" 0
extraer_png title "$E2E_DIR/title.png"
for item in 0 1 2 3; do
    fila_cambia "$E2E_DIR/title.png" "$E2E_DIR/inicio.png" $item || fallar "item $item shows no text"
done
credito_cambia "$E2E_DIR/title.png" "$E2E_DIR/inicio.png" || fallar "no credit line"
comprobar_marco "$E2E_DIR/inicio.png" 0 "at start"
ok "the menu shows four items, the frame on start and the credit line"

pulsar Up
captura "$E2E_DIR/arriba.png"
comprobar_marco "$E2E_DIR/arriba.png" 3 "after Up"
pulsar Down Down
captura "$E2E_DIR/jugadores1.png"
comprobar_marco "$E2E_DIR/jugadores1.png" 1 "after Up, Down, Down"
ok "Up wraps to exit, Down wraps to start and moves on to players"

# Enter held for a while changes the count once: 1 -> 2, then 2 -> 3 with a second press.
mantener Return
sleep 0.5
soltar Return
sleep 0.3
captura "$E2E_DIR/jugadores2.png"
fila_cambia "$E2E_DIR/jugadores1.png" "$E2E_DIR/jugadores2.png" 1 || fallar "Enter did not change the player count"
for item in 0 2 3; do
    ! fila_cambia "$E2E_DIR/jugadores1.png" "$E2E_DIR/jugadores2.png" $item || fallar "Enter on players changed item $item"
done
comprobar_marco "$E2E_DIR/jugadores2.png" 1 "after Enter on players"
pulsar Return
captura "$E2E_DIR/jugadores3.png"
fila_cambia "$E2E_DIR/jugadores2.png" "$E2E_DIR/jugadores3.png" 1 || fallar "a second Enter did not change the count"
# Two more presses go round 3 -> 4 -> 1 -> 2 (checked against the picture of 2 players).
pulsar Return Return Return
captura "$E2E_DIR/jugadores2b.png"
! fila_cambia "$E2E_DIR/jugadores2.png" "$E2E_DIR/jugadores2b.png" 1 || fallar "four presses did not bring back 2 players"
ok "Enter on players changes the count in place, once per press, 4 wraps to 1"

pulsar Down
captura "$E2E_DIR/idioma1.png"
comprobar_marco "$E2E_DIR/idioma1.png" 2 "on language"
pulsar Return
captura "$E2E_DIR/idioma2.png"
for item in 0 1 2 3; do
    fila_cambia "$E2E_DIR/idioma1.png" "$E2E_DIR/idioma2.png" $item || fallar "item $item kept its text in the new language"
done
credito_cambia "$E2E_DIR/idioma1.png" "$E2E_DIR/idioma2.png" || fallar "the credit line kept its language"
comprobar_marco "$E2E_DIR/idioma2.png" 2 "after Enter on language"
ok "Enter on language changes every text on the screen"

# Start a race with 2 players: two side-by-side viewports, each with its black frame.
pulsar Up Up Return
sleep 2
juego_vivo || fallar "the game ended instead of running the race"
captura "$E2E_DIR/carrera.png"
comprobar_dos_vistas "$E2E_DIR/carrera.png"
ok "start runs a race with 2 viewports"
# Esc held from the race into the menu: the race ends, the menu opens and ignores the key
# until it has been released.
mantener Escape
sleep 1.5
soltar Escape
juego_vivo || fallar "Esc held from the race ended the game instead of showing the menu"
esperar_menu "$E2E_DIR/vuelta.png" 0
ok "Esc held from the race comes back to the menu"

for item in 0 3; do
    ! fila_cambia "$E2E_DIR/inicio.png" "$E2E_DIR/vuelta.png" $item || fallar "item $item not in the configured language after the race"
done
! credito_cambia "$E2E_DIR/inicio.png" "$E2E_DIR/vuelta.png" || fallar "credit line not in the configured language after the race"
fila_cambia "$E2E_DIR/inicio.png" "$E2E_DIR/vuelta.png" 1 || fallar "the player count went back to 1"
comprobar_marco "$E2E_DIR/vuelta.png" 0 "back from the race"
ok "Esc leaves the race back to the menu, in the configured language with 2 players"

pulsar Escape
esperar_fin 20
comprobar_salida_limpia
comprobar_sin_mensajes
ok "Esc in the menu ends the game with status 0 and no message"
