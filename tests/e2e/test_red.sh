#!/bin/bash
# A race over the network on the loopback address: a host (--host) and a joining game
# (--join), each in its own X server. The joiner's Start says ready, the host's Start begins
# the race on both, both windows show the race with the same clock, and Esc on the host
# brings both back to their menus, the joiner's with the status line telling why. The host's
# menu lists the joining machine; F1 removes it, and the joiner's line tells it is cut off.
source "$(dirname "$0")/lib.sh"
e2e_preparar

# The host's panel of machines: its title and first machine's line.
PANEL=($MENU_MAQUINAS_RED_IZQUIERDA $MENU_MAQUINAS_RED_ARRIBA
    $((MENU_MAQUINAS_RED_DERECHA - MENU_MAQUINAS_RED_IZQUIERDA + 1)) $((2 * MENU_MAQUINAS_RED_LINEA)))
RELOJ=($(region_reloj))
# Minutes and seconds of the clock: the first five of its eight characters.
MINUTOS=(${RELOJ[0]} ${RELOJ[1]} $((RELOJ[2] * 5 / 8 - 2)) ${RELOJ[3]})

source "$(dirname "$0")/red.sh"
trap 'matar_hijos KILL "$ANFITRION" "$UNIDO"; matar_hijos TERM "$XVFB_A"; limpiar' EXIT
PUERTO=$((20000 + RANDOM % 30000))
red_arrancar_anfitrion "$PUERTO"
red_arrancar_unido "127.0.0.1:$PUERTO"
red_listos
ok "Start on the joiner says ready and keeps its menu"

# While connected, the joiner's track panel shows the track the host has chosen, read only.
en_a
pulsar_hasta Right "the host's next track" "$E2E_DIR/a_pista.png" muestra_textos Anillo
en_b
esperar_pantalla "the host's track on the joiner" "$E2E_DIR/b_pista.png" muestra_textos Anillo
# Left, then Down: once the frame has left Start, the game has seen Left too. (The network
# menu has fewer items than the title menu: only Start's frame sits where MENU_* say.)
fuera_de_inicio() { ! marco_en "$1" 0; }
mantener Left
soltar Left
pulsar_hasta Down "the joiner's frame moved after Left" "$E2E_DIR/b_pista_izquierda.png" \
    fuera_de_inicio
pulsar_hasta Up "the joiner's frame back on Start" "$E2E_DIR/b_arriba.png" marco_en 0
muestra_textos "$E2E_DIR/b_pista_izquierda.png" Anillo ||
    fallar "Left on the joiner changed the track the host has chosen"
ok "the joiner's track panel shows the host's choice"

en_a
captura "$E2E_DIR/a_antes.png"
pulsar_hasta Return "the race on the host" "$E2E_DIR/a_carrera.png" muestra_carrera
en_b
esperar_pantalla "the race on the joiner" "$E2E_DIR/b_carrera.png" muestra_carrera
ok "the host's Start begins the race on both machines"

# The same clock: after the first second, the joiner's window, captured right after the host's,
# shows the same minutes and seconds (a second may tick between the two: waited out).
mismo_reloj() { # HOST_PICTURE
    DISPLAY=$DISPLAY_B captura "$E2E_DIR/b_reloj.png"
    region_difiere "$1" "$E2E_DIR/a_carrera.png" "${MINUTOS[@]}" &&
        [ "$(firma "$1" "${MINUTOS[@]}")" = "$(firma "$E2E_DIR/b_reloj.png" "${MINUTOS[@]}")" ]
}
en_a
esperar_pantalla "the host's clock past the start" "$E2E_DIR/a_segundo.png" region_difiere \
    "$E2E_DIR/a_carrera.png" "${MINUTOS[@]}"
esperar_pantalla "the same race time in both windows" "$E2E_DIR/a_reloj.png" mismo_reloj
ok "both windows show the race with the same clock"

red_esc_anfitrion
ok "Esc on the host brings both back to their menus"

# The host lists the joining machine; F1 removes it: the list goes and the joiner is cut off.
region_como_sin_maquinas() { ! region_difiere "$1" "$E2E_DIR/a_menu.png" "${PANEL[@]}"; }
en_a
region_difiere "$E2E_DIR/a_vuelta.png" "$E2E_DIR/a_menu.png" "${PANEL[@]}" ||
    fallar "the host's menu does not list the joining machine"
pulsar_hasta F1 "the host's menu without the machine" "$E2E_DIR/a_quitada.png" \
    region_como_sin_maquinas
en_b
esperar_pantalla "the joiner's line telling it is cut off" "$E2E_DIR/b_quitada.png" region_difiere \
    "$E2E_DIR/b_vuelta.png" "${ESTADO[@]}"
grep -q "a network connection was closed: the machine at 127.0.0.1:[0-9]*: removed by the host" \
    "$E2E_DIR/juego.log" || fallar "the host did not tell on standard error that it removed the machine"
ok "F1 on the host removes the joining machine"

# Both recorded the race, and the replays hold the same inputs.
a=$(ls "$E2E_DIR"/datos/vuelta/replays/*.vrp 2>/dev/null | head -n 1)
b=$(ls "$E2E_DIR"/datos_b/vuelta/replays/*.vrp 2>/dev/null | head -n 1)
[ -n "$a" ] && [ -n "$b" ] || fallar "a machine saved no replay"
cmp -s "$a" "$b" || fallar "the two machines saved different replays"
ok "both machines saved the same replay"

matar_hijos TERM "$UNIDO" "$ANFITRION"
JUEGO_PID=""
matar_hijos TERM "$XVFB_A"
echo "all e2e network checks passed"
