#!/bin/bash
# Closing the window ends the game cleanly, like choosing Exit: from the title menu and
# from a race. So does a request to stop (SIGTERM, as a desktop logging out sends, or
# SIGINT, Ctrl+C) during a race, and at any moment of the start-up, where the graphics
# library's own handlers would abort; and losing the X server ends it rather than leaving it hung.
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

# Whether the started game has taken charge of SIGTERM (holds it back or handles it): the
# moment from which a request must end it cleanly (before, the process is not the game yet).
senales_del_juego() {
    [[ "$(readlink "/proc/$JUEGO_PID/exe" 2>/dev/null)" == */vuelta ]] || return 1
    local bloqueadas atendidas
    bloqueadas=$(awk '/^SigBlk:/ { print $2 }' "/proc/$JUEGO_PID/status" 2>/dev/null) || return 1
    atendidas=$(awk '/^SigCgt:/ { print $2 }' "/proc/$JUEGO_PID/status" 2>/dev/null) || return 1
    (((0x$bloqueadas | 0x$atendidas) & (1 << (15 - 1))))
}

# A request to stop during the start-up, at delays spread over it (from the first instant
# the game runs to its window coming up), ends the game with status 0: never the library's
# abort() (a core dump, status 134), never death by the signal itself.
for retraso in 0 0.001 0.002 0.005 0.01 0.02 0.03 0.05 0.08 0.12 0.2 0.3; do
    for senal in TERM INT; do
        arrancar_juego
        sondear 10 senales_del_juego || juego_terminado ||
            fallar "the game never took charge of SIGTERM"
        sleep "$retraso" # varies the moment hit; what is checked is only how the game ends
        kill "-$senal" "$JUEGO_PID" 2>/dev/null
        esperar_fin 20
        comprobar_salida_limpia
        comprobar_sin_mensajes
    done
done
ok "SIGTERM and SIGINT at 12 moments of the start-up each end the game with status 0"

# Losing the display (the X server ends under it) ends the game as well; it must not be left
# waiting for itself. Last: the display is gone afterwards.
arrancar_juego
esperar_ventana
esperar_pantalla "the title menu" "$E2E_DIR/menu.png" muestra_menu 0
matar_hijos KILL "$XVFB_PID"
esperar_fin 10
ok "the game ends when its X server goes away (status ${FIN_ESTADO:-signal $FIN_SENAL})"
