#!/bin/bash
# A race started from the title menu runs on the game tick: holding the accelerator
# changes the speed readout, the clock counts, Esc returns to the menu. A two-player
# race splits the screen side by side and each player drives with their own keys.
source "$(dirname "$0")/lib.sh"
e2e_preparar

# Signature of the w x h region at (x, y) of a picture: equal regions, equal signatures.
firma() {
    convert "$1" -crop "$4x$5+$2+$3" +repage -format '%#' info: || fallar "cannot read $1"
}

# Fails unless the region's mean colour is close to black.
comprobar_negro() {
    local visto
    visto=$(color_medio "$1" "$2" "$3" "$4" "$5")
    colores_cercanos "$visto" "0 0 0" 8 || fallar "$6: region ($2,$3) $4x$5 is ($visto), not black"
}

# Fails unless the region holds some pixels of the clock's cyan (0, 224, 224).
comprobar_cian() {
    local n
    n=$(convert "$1" -crop "$4x$5+$2+$3" +repage -fuzz 12% -fill black +opaque 'rgb(0,224,224)' \
        -fill white -opaque 'rgb(0,224,224)' -format '%[fx:int(mean*w*h+0.5)]' info:)
    [ "$n" -gt 0 ] || fallar "$6: no clock-coloured pixel in ($2,$3) $4x$5"
}

# The menu's left part is the title picture, whatever its items show.
es_menu() { [ "$(firma "$1" 0 0 280 480)" = "$(firma "$E2E_DIR/menu.png" 0 0 280 480)" ]; }

# Starts the game and waits for its menu, remembered in menu.png.
arrancar_en_menu() {
    arrancar_juego
    esperar_ventana
    sleep 1.5
    captura "$E2E_DIR/menu.png"
}

arrancar_en_menu
# Start is the menu's first item.
pulsar Return
sleep 1.5
juego_vivo || fallar "the game ended when the race was started"
captura "$E2E_DIR/salida.png"
! es_menu "$E2E_DIR/salida.png" || fallar "Enter on the start item left the menu on the screen"
# The clock panel: black box at the top centre with the cyan time in it.
comprobar_negro "$E2E_DIR/salida.png" 250 0 12 40 "clock panel"
comprobar_cian "$E2E_DIR/salida.png" 263 10 125 30 "clock"
comprobar_cian "$E2E_DIR/salida.png" 10 450 150 30 "speed readout"
ok "the race is on the screen with its clock and speed readout"

mantener Up
sleep 1.5
captura "$E2E_DIR/acelerando1.png"
sleep 1
captura "$E2E_DIR/acelerando2.png"
soltar Up

velocidad_salida=$(firma "$E2E_DIR/salida.png" 10 450 150 30)
velocidad1=$(firma "$E2E_DIR/acelerando1.png" 10 450 150 30)
velocidad2=$(firma "$E2E_DIR/acelerando2.png" 10 450 150 30)
[ "$velocidad_salida" != "$velocidad1" ] || fallar "holding Up did not change the speed readout"
[ "$velocidad1" != "$velocidad2" ] || fallar "the speed readout did not change while accelerating"
ok "holding the accelerator changes the speed readout"

[ "$(firma "$E2E_DIR/acelerando1.png" 263 10 125 30)" != \
    "$(firma "$E2E_DIR/acelerando2.png" 263 10 125 30)" ] || fallar "the race clock stands still"
ok "the race clock counts"

# Esc leaves the race at once, pressed as long as a person presses it; the menu that
# follows waits for the key to come up.
volver_al_menu() {
    local i
    pulsar Escape
    for i in $(seq 25); do
        juego_vivo || fallar "Esc in the race ended the game instead of returning to the menu"
        captura "$E2E_DIR/vuelta.png"
        es_menu "$E2E_DIR/vuelta.png" && return 0
        sleep 0.2
    done
    fallar "Esc did not leave the race"
}
volver_al_menu
ok "Esc leaves the race for the title menu"

# Two players: Players is the second item; Enter on it counts 1 -> 2; back up to Start.
pulsar Down Return Up Return
sleep 1.5
juego_vivo || fallar "the game ended when the two-player race was started"
captura "$E2E_DIR/dos_salida.png"
# Player 1 accelerates with Up, player 2 with S.
mantener Up
xdotool keydown s
sleep 2
captura "$E2E_DIR/dos.png"
xdotool keyup s
soltar Up
# Each viewport has a black frame: columns 319 and 320 are black below the clock panel.
comprobar_negro "$E2E_DIR/dos.png" 319 60 2 420 "border between the two viewports"
for x in 10 330; do
    comprobar_cian "$E2E_DIR/dos.png" $x 450 150 30 "speed readout at ($x, 450)"
    [ "$(firma "$E2E_DIR/dos_salida.png" $x 450 150 30)" != "$(firma "$E2E_DIR/dos.png" $x 450 150 30)" ] ||
        fallar "the speed readout at ($x, 450) did not change while accelerating"
done
ok "two players share the screen side by side, each on their own keys"
if [ -n "${E2E_CAPTURA_DOS:-}" ]; then
    cp "$E2E_DIR/dos.png" "$E2E_CAPTURA_DOS"
fi

# Esc leaves the race for the menu, and a second press there ends the program.
volver_al_menu
pulsar Escape
esperar_fin 20
comprobar_salida_limpia
comprobar_sin_mensajes
ok "Esc ends the game cleanly"
