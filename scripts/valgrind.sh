#!/bin/bash
# Runs the staged game under valgrind memcheck in a real window under its own Xvfb through a
# scripted play-through: menu, two players, a two-player race of about 30 s with Up and S
# held, Esc to the menu, a second race, Esc, Esc to leave. Fails unless valgrind reports no
# error and no block definitely lost outside the library's own (tests/valgrind.supp).
#   scripts/valgrind.sh [BUILD_DIR]     (default: build; the game is BUILD_DIR/game)
# The full log is kept in BUILD_DIR/valgrind.log; VALGRIND_OPCIONES adds options (for instance
# --show-leak-kinds=all to list what the libraries keep).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${1:-$ROOT/build}" && pwd)
export VUELTA_GAME_DIR="$BUILD/game" VUELTA_SOURCE_DIR="$ROOT"
LOG="$BUILD/valgrind.log"
command -v valgrind >/dev/null || { echo "valgrind is not installed (scripts/deps.sh)" >&2; exit 1; }

set +e # lib.sh reports failures itself through fallar
source "$ROOT/tests/e2e/lib.sh"
e2e_preparar

# Valgrind slows the game some 20-50 times: a frame can take a good part of a second, so
# every key is held for seconds, long enough for a menu or race turn to see it down.
ESPERA=${VALGRIND_ESPERA:-5}
tecla() {
    apuntar
    xdotool keydown "$1"
    sleep "$ESPERA"
    xdotool keyup "$1"
    sleep "$ESPERA"
}

# valgrind runs the game in its own process, so JUEGO_PID is the game's for lib.sh.
arrancar_bajo_valgrind() {
    (cd "$JUEGO" && PATH="$E2E_BIN:$PATH" VUELTA_XMESSAGE_LOG="$MENSAJES" exec valgrind \
        --tool=memcheck --leak-check=full --show-leak-kinds=definite --errors-for-leak-kinds=definite \
        --track-origins=yes --num-callers=30 --suppressions="$ROOT/tests/valgrind.supp" \
        --log-file="$LOG" ${VALGRIND_OPCIONES:-} ./vuelta) >"$E2E_DIR/juego.log" 2>&1 &
    JUEGO_PID=$!
}

# Under valgrind on a busy machine the library now and then fails to open the fresh Xvfb
# display (the game then says so and ends): start again, a few times at most.
for intento in 1 2 3; do
    echo "waiting for the window on $DISPLAY, attempt $intento (valgrind log: $LOG)"
    arrancar_bajo_valgrind
    for i in $(seq 3000); do
        [ -n "$(ventana_juego)" ] && break
        juego_vivo || break
        sleep 0.1
    done
    [ -n "$(ventana_juego)" ] && break
    juego_vivo && fallar "no game window within 300 s"
    grep -q "no display to open" "$E2E_DIR/juego.log" || fallar "the game ended before showing its window"
    wait "$JUEGO_PID"
    JUEGO_PID=""
    sleep 5
done
[ -n "$(ventana_juego)" ] || fallar "the game never opened the display"
sleep 10
juego_vivo || fallar "the game ended in the menu"
captura "$E2E_DIR/menu.png"

# The menu shows the title picture on its left; a race does not.
firma() { convert "$1" -crop 280x480+0+0 +repage -format '%#' info:; }
en_menu() {
    captura "$E2E_DIR/ahora.png"
    [ "$(firma "$E2E_DIR/ahora.png")" = "$(firma "$E2E_DIR/menu.png")" ]
}
# Two side-by-side viewports: their black frames meet at x 319..320.
dos_vistas() {
    captura "$E2E_DIR/ahora.png"
    colores_cercanos "$(color_medio "$E2E_DIR/ahora.png" 319 60 2 400)" "0 0 0" 8
}

# Start is the item under the frame: Enter until the race is on the screen.
empezar_carrera() {
    local i
    for i in 1 2 3 4 5; do
        tecla Return
        en_menu || break
    done
    ! en_menu || fallar "$1: the race did not start"
    dos_vistas || fallar "$1: not two viewports"
}

# Up and S held: both players accelerate (player 2's accelerator is S).
conducir() { # seconds
    apuntar
    xdotool keydown Up keydown s
    sleep "$1"
    xdotool keyup Up keyup s
    juego_vivo || fallar "the game ended during a race"
}

volver_al_menu() {
    local i
    for i in 1 2 3 4 5; do
        tecla Escape
        ! en_menu || return 0
    done
    fallar "Esc did not bring the menu back"
}

echo "menu: players to 2"
tecla Down
tecla Return # players 1 -> 2
tecla Up
echo "first race: Up and S held for 30 s"
empezar_carrera "first race"
conducir 30
volver_al_menu
echo "second race"
empezar_carrera "second race"
conducir 15
volver_al_menu

echo "leaving"
for i in 1 2 3 4 5; do
    juego_vivo || break
    tecla Escape
done
esperar_fin 300
comprobar_salida_limpia
comprobar_sin_mensajes

grep -E 'ERROR SUMMARY|definitely lost|indirectly lost|possibly lost|still reachable|suppressed:' "$LOG"
grep -q 'ERROR SUMMARY: 0 errors' "$LOG" || fallar "valgrind reported errors: see $LOG"
ok "valgrind: no errors, no definite leaks outside the library"
