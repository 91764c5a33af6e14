#!/bin/bash
# A race started from the title menu runs on the game tick: holding the accelerator
# changes the speed readout, the clock counts, Esc returns to the menu. A two-player
# race splits the screen side by side and each player drives with their own keys.
source "$(dirname "$0")/lib.sh"
e2e_preparar

# The speed readout of the left (or only) viewport: x y w h.
VELOCIDAD=($JUGADOR_VELOCIDAD_X $((PANTALLA_ALTO - JUGADOR_VELOCIDAD_SOBRE_FONDO)) 150 30)
# Its x in the right viewport of two.
VELOCIDAD_DERECHA_X=$((VISTAS_DOS_X + JUGADOR_VELOCIDAD_X))
RELOJ=($(region_reloj))

# Fails unless the region holds some pixels of the clock's cyan.
comprobar_cian() {
    [ "$(pixeles_cian "$1" "$2" "$3" "$4" "$5")" -gt 0 ] ||
        fallar "$6: no clock-coloured pixel in ($2,$3) $4x$5"
}

# The menu's left part is the title picture, whatever its items show.
es_menu() {
    [ "$(firma "$1" 0 0 $TITULO_ITEMS_IZQUIERDA $PANTALLA_ALTO)" = \
        "$(firma "$E2E_DIR/menu.png" 0 0 $TITULO_ITEMS_IZQUIERDA $PANTALLA_ALTO)" ]
}
menu_en_inicio() { es_menu "$1" && muestra_menu "$1" 0; }

# Two side-by-side viewports: their black frames meet on both sides of VISTAS_DOS_X.
dos_vistas() { es_negro "$1" $((VISTAS_DOS_X - 1)) 60 2 420; }
carrera_de_dos() { muestra_carrera "$1" && dos_vistas "$1"; }

arrancar_juego
esperar_ventana
esperar_pantalla "the title menu" "$E2E_DIR/menu.png" muestra_menu 0

# Start is the menu's first item.
pulsar_hasta Return "the race" "$E2E_DIR/salida.png" muestra_carrera
! es_menu "$E2E_DIR/salida.png" || fallar "Enter on the start item left the menu on the screen"
comprobar_cian "$E2E_DIR/salida.png" "${VELOCIDAD[@]}" "speed readout"
ok "the race is on the screen with its clock and speed readout"

mantener Up
esperar_pantalla "a new speed readout while Up is held" "$E2E_DIR/acelerando1.png" \
    region_difiere "$E2E_DIR/salida.png" "${VELOCIDAD[@]}"
esperar_pantalla "a speed readout that keeps changing" "$E2E_DIR/acelerando2.png" \
    region_difiere "$E2E_DIR/acelerando1.png" "${VELOCIDAD[@]}"
soltar Up
ok "holding the accelerator changes the speed readout"

esperar_pantalla "the race clock counting" "$E2E_DIR/reloj.png" \
    region_difiere "$E2E_DIR/acelerando2.png" "${RELOJ[@]}"
ok "the race clock counts"

# Esc leaves the race at once, held until the menu shows: the menu that follows waits for
# the key to come up.
volver_al_menu() {
    pulsar_hasta Escape "the menu after Esc in the race" "$E2E_DIR/vuelta.png" menu_en_inicio
}
volver_al_menu
ok "Esc leaves the race for the title menu"

# Two players: Players is the second item; Enter on it counts 1 -> 2; back up to Start.
pulsar_hasta Down "the frame on players" "$E2E_DIR/jugadores1.png" muestra_menu 1
pulsar_hasta Return "2 players" "$E2E_DIR/jugadores2.png" region_difiere "$E2E_DIR/jugadores1.png" \
    $((MENU_MARCO_IZQUIERDA + 1)) $((MENU_MARCO_ARRIBA + 1 + MENU_SEPARACION_ITEMS)) \
    $((MENU_MARCO_DERECHA - MENU_MARCO_IZQUIERDA - 1)) $((MENU_MARCO_ABAJO - MENU_MARCO_ARRIBA - 1))
pulsar_hasta Up "the frame on start" "$E2E_DIR/inicio2.png" muestra_menu 0
pulsar_hasta Return "the two-player race" "$E2E_DIR/dos_salida.png" carrera_de_dos
# Player 1 accelerates with Up, player 2 with S: both readouts change.
dos_aceleran() {
    local x
    for x in $JUGADOR_VELOCIDAD_X $VELOCIDAD_DERECHA_X; do
        region_difiere "$1" "$E2E_DIR/dos_salida.png" $x "${VELOCIDAD[@]:1}" || return 1
    done
}
mantener Up
mantener s
esperar_pantalla "both speed readouts changing" "$E2E_DIR/dos.png" dos_aceleran
soltar s
soltar Up
dos_vistas "$E2E_DIR/dos.png" || fallar "no border between the two viewports"
for x in $JUGADOR_VELOCIDAD_X $VELOCIDAD_DERECHA_X; do
    comprobar_cian "$E2E_DIR/dos.png" $x "${VELOCIDAD[@]:1}" "speed readout at ($x, ${VELOCIDAD[1]})"
done
ok "two players share the screen side by side, each on their own keys"
if [ -n "${E2E_CAPTURA_DOS:-}" ]; then
    cp "$E2E_DIR/dos.png" "$E2E_CAPTURA_DOS"
fi

# Esc leaves the race for the menu, and a second press there ends the program.
volver_al_menu
pulsar_hasta_fin Escape 20
comprobar_salida_limpia
comprobar_sin_mensajes
ok "Esc ends the game cleanly"
