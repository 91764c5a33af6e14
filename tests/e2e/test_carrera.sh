#!/bin/bash
# A race started from the title menu counts down with its start lights (the clock stands at
# 00:00:00 under red lights, then it runs; `[game] countdown = 0` starts at once), then runs on the game tick: holding the accelerator changes the speed readout,
# the clock counts, Esc returns to the menu. A two-player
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

# The start lights of a one-player race: the first light's centre, and the colour it shows.
LUZ=($((PANTALLA_ANCHO / 2 - JUGADOR_LUZ_SEPARACION))
    $((JUGADOR_LUCES_Y + JUGADOR_LUCES_ALTO / 2)))
luz_de_color() { colores_cercanos "$(color_en "$1" "${LUZ[@]}")" "$2" 40; }
luz_roja() { luz_de_color "$1" "230 30 30"; }
luz_verde() { luz_de_color "$1" "40 220 60"; }

# Start is the menu's first item.
pulsar_hasta Return "the race" "$E2E_DIR/salida.png" muestra_carrera
! es_menu "$E2E_DIR/salida.png" || fallar "Enter on the start item left the menu on the screen"
comprobar_cian "$E2E_DIR/salida.png" "${VELOCIDAD[@]}" "speed readout"
ok "the race is on the screen with its clock and speed readout"

luz_roja "$E2E_DIR/salida.png" || fallar "no red start light as the race shows"
captura "$E2E_DIR/luces.png"
if luz_roja "$E2E_DIR/luces.png"; then
    region_difiere "$E2E_DIR/luces.png" "$E2E_DIR/salida.png" "${RELOJ[@]}" &&
        fallar "the clock ran under the red lights"
fi
# Green shows for the race's first second only, too short to be sure of a screenshot of it.
esperar_pantalla "the clock running after the lights" "$E2E_DIR/tras_luces.png" \
    region_difiere "$E2E_DIR/salida.png" "${RELOJ[@]}"
! luz_roja "$E2E_DIR/tras_luces.png" || fallar "a red start light while the clock runs"
ok "the race counts down under red lights, then the clock runs"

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

# [game] countdown = 0: the race starts at once, with no lights.
printf '[game]\ncountdown = 0\n' >"$JUEGO/allegro.cfg"
arrancar_juego
esperar_ventana
esperar_pantalla "the title menu" "$E2E_DIR/menu.png" muestra_menu 0
pulsar_hasta Return "the race without lights" "$E2E_DIR/sin_luces.png" muestra_carrera
! luz_roja "$E2E_DIR/sin_luces.png" && ! luz_verde "$E2E_DIR/sin_luces.png" ||
    fallar "start lights with [game] countdown = 0"
pulsar_hasta_fin Escape 20
comprobar_salida_limpia
comprobar_sin_mensajes
ok "[game] countdown = 0 starts the race with no lights"
