# Two games racing over the network, each in its own X server: source it after lib.sh and
# e2e_preparar, in place of starting the game.
#   red_arrancar_anfitrion PORT     the host (--host PORT) on the first X server, at its menu
#   red_arrancar_unido ADDRESS      a second X server and the joining game (--join ADDRESS),
#                                   with its own data folder, at its menu
#   en_a / en_b                     what follows looks at and sends keys to the host / joiner
#   red_listos                      the joiner connects and says ready, as both status lines tell
#   red_esc_anfitrion               Esc on the host: both back at their menus, the joiner's
#                                   status line telling why
# ANFITRION and UNIDO hold the games' processes; the caller's EXIT trap ends them.

ESTADO=(0 $((MENU_ESTADO_RED_Y - 2)) 640 20) # the status line's rows: x y w h
ANFITRION="" UNIDO=""

red_arrancar_anfitrion() { # PORT
    DISPLAY_A=$DISPLAY
    XVFB_A=$XVFB_PID
    arrancar_juego --host "$1"
    esperar_ventana
    ANFITRION=$JUEGO_PID
    esperar_pantalla "the host's menu" "$E2E_DIR/a_menu.png" muestra_menu 0
}

# Started like arrancar_juego, so that esperar_ventana can start it again the same way.
arrancar_unido() {
    ARRANQUE=(arrancar_unido)
    REGISTRO_JUEGO="$E2E_DIR/unido.log"
    (cd "$JUEGO" && PATH="$E2E_BIN:$PATH" VUELTA_XMESSAGE_LOG="$MENSAJES" \
        XDG_DATA_HOME="$E2E_DIR/datos_b" exec ./vuelta --join "$DIRECCION_UNIDO") \
        >"$REGISTRO_JUEGO" 2>&1 &
    UNIDO=$!
    JUEGO_PID=$UNIDO
}

red_arrancar_unido() { # ADDRESS
    DIRECCION_UNIDO=$1
    iniciar_xvfb
    DISPLAY_B=$DISPLAY
    XVFB_B=$XVFB_PID
    arrancar_unido
    esperar_ventana
    esperar_pantalla "the joiner's menu" "$E2E_DIR/b_menu.png" muestra_menu 0
}

en_a() { DISPLAY=$DISPLAY_A; JUEGO_PID=$ANFITRION; REGISTRO_JUEGO="$E2E_DIR/juego.log"; }
en_b() { DISPLAY=$DISPLAY_B; JUEGO_PID=$UNIDO; REGISTRO_JUEGO="$E2E_DIR/unido.log"; }

# The host's status line tells when the joiner is connected, and again when it is ready.
red_listos() {
    en_a
    esperar_pantalla "the host's line telling of the joiner" "$E2E_DIR/a_conectado.png" \
        region_difiere "$E2E_DIR/a_menu.png" "${ESTADO[@]}"
    en_b
    captura "$E2E_DIR/b_conectado.png"
    pulsar_hasta Return "the joiner's ready line" "$E2E_DIR/b_listo.png" region_difiere \
        "$E2E_DIR/b_conectado.png" "${ESTADO[@]}"
    muestra_menu "$E2E_DIR/b_listo.png" 0 || fallar "Start on a joining machine left its menu"
    en_a
    esperar_pantalla "the host's line telling the joiner is ready" "$E2E_DIR/a_listo.png" \
        region_difiere "$E2E_DIR/a_conectado.png" "${ESTADO[@]}"
}

red_esc_anfitrion() {
    en_a
    pulsar_hasta Escape "the host's menu after Esc" "$E2E_DIR/a_vuelta.png" muestra_menu 0
    en_b
    esperar_pantalla "the joiner's menu after the host's Esc" "$E2E_DIR/b_vuelta.png" muestra_menu 0
    region_difiere "$E2E_DIR/b_vuelta.png" "$E2E_DIR/b_listo.png" "${ESTADO[@]}" ||
        fallar "the joiner's status line does not tell that the host ended the race"
}
