#!/bin/bash
# Closing the window ends the game cleanly, like choosing Exit: from the title menu and
# from a race. So does a request to stop (SIGTERM, as a desktop logging out sends, or
# SIGINT, Ctrl+C) during a race; and losing the X server ends it rather than leaving it hung.
source "$(dirname "$0")/lib.sh"
e2e_preparar

arrancar_juego
esperar_ventana
esperar_pantalla "the title menu" "$E2E_DIR/menu.png" muestra_menu 0
cerrar_ventana
esperar_fin 10
comprobar_salida_limpia
comprobar_sin_mensajes
ok "closing the window in the title menu ends the game"

# With a frame limit the window's events are read as they come rather than every 10 ms.
for limite in "" "--fps 100"; do
    # shellcheck disable=SC2086 # no option, or the option and its value
    arrancar_juego $limite
    esperar_ventana
    esperar_pantalla "the title menu" "$E2E_DIR/menu.png" muestra_menu 0
    pulsar_hasta Return "the race" "$E2E_DIR/carrera.png" muestra_carrera # Start
    cerrar_ventana
    esperar_fin 10
    comprobar_salida_limpia
    comprobar_sin_mensajes
    ok "closing the window during a race ends the game${limite:+ ($limite)}"
done

for senal in TERM INT; do
    arrancar_juego
    esperar_ventana
    esperar_pantalla "the title menu" "$E2E_DIR/menu.png" muestra_menu 0
    pulsar_hasta Return "the race" "$E2E_DIR/carrera.png" muestra_carrera # Start
    kill "-$senal" "$JUEGO_PID"
    esperar_fin 10
    comprobar_salida_limpia
    comprobar_sin_mensajes
    ok "SIG$senal during a race ends the game cleanly"
done

# Losing the display (the X server ends under it) ends the game as well; it must not be left
# waiting for itself. Last: the display is gone afterwards.
arrancar_juego
esperar_ventana
esperar_pantalla "the title menu" "$E2E_DIR/menu.png" muestra_menu 0
matar_hijos KILL "$XVFB_PID"
esperar_fin 10
ok "the game ends when its X server goes away (status ${FIN_ESTADO:-signal $FIN_SENAL})"
