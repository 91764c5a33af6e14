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
# Valgrind slows the game some 20-50 times: a frame can take a good part of a second. Every
# step still waits for the screen it expects (as long as 300 s), and a released key is left up
# for seconds before the next press so that a menu or race turn sees it up.
export E2E_ESPERA=${VALGRIND_ESPERA:-300} E2E_SOLTAR=${VALGRIND_SOLTAR:-3}
export VUELTA_E2E_HERRAMIENTAS="$BUILD/e2e"
source "$ROOT/tests/e2e/lib.sh"
e2e_preparar

# valgrind runs the game in its own process, so JUEGO_PID is the game's for lib.sh.
arrancar_bajo_valgrind() {
    ARRANQUE=(arrancar_bajo_valgrind)
    REGISTRO_JUEGO="$E2E_DIR/juego.log"
    (cd "$JUEGO" && PATH="$E2E_BIN:$PATH" VUELTA_XMESSAGE_LOG="$MENSAJES" exec valgrind \
        --tool=memcheck --leak-check=full --show-leak-kinds=definite --errors-for-leak-kinds=definite \
        --track-origins=yes --num-callers=30 --suppressions="$ROOT/tests/valgrind.supp" \
        --log-file="$LOG" ${VALGRIND_OPCIONES:-} ./vuelta) >"$REGISTRO_JUEGO" 2>&1 &
    JUEGO_PID=$!
}

# Under valgrind on a busy machine the library now and then fails to open the fresh Xvfb
# display (the game then says so and ends): esperar_ventana starts it again the same way.
echo "waiting for the window on $DISPLAY (valgrind log: $LOG)"
arrancar_bajo_valgrind
esperar_ventana 300
esperar_pantalla "the title menu" "$E2E_DIR/menu.png" muestra_menu 0

# Two side-by-side viewports: their black frames meet on both sides of VISTAS_DOS_X.
carrera_de_dos() { muestra_carrera "$1" && es_negro "$1" $((VISTAS_DOS_X - 1)) 60 2 400; }
jugadores_cambian() { muestra_menu "$1" 1 && region_difiere "$1" "$E2E_DIR/jugadores1.png" \
    $((MENU_MARCO_IZQUIERDA + 1)) $((MENU_MARCO_ARRIBA + 1 + MENU_SEPARACION_ITEMS)) \
    $((MENU_MARCO_DERECHA - MENU_MARCO_IZQUIERDA - 1)) $((MENU_MARCO_ABAJO - MENU_MARCO_ARRIBA - 1)); }

# Up and S held: both players accelerate (player 2's accelerator is S). The time is how long
# the game is played, not a wait for something to check.
conducir() { # seconds
    mantener Up
    mantener s
    sleep "$1"
    soltar s
    soltar Up
    juego_vivo || fallar "the game ended during a race"
}

echo "menu: players to 2"
pulsar_hasta Down "the frame on players" "$E2E_DIR/jugadores1.png" muestra_menu 1
pulsar_hasta Return "2 players" "$E2E_DIR/jugadores2.png" jugadores_cambian
pulsar_hasta Up "the frame on start" "$E2E_DIR/inicio.png" muestra_menu 0
echo "first race: Up and S held for 30 s"
pulsar_hasta Return "the first race" "$E2E_DIR/carrera1.png" carrera_de_dos
conducir 30
pulsar_hasta Escape "the menu after the first race" "$E2E_DIR/menu1.png" muestra_menu 0
echo "second race"
pulsar_hasta Return "the second race" "$E2E_DIR/carrera2.png" carrera_de_dos
conducir 15
pulsar_hasta Escape "the menu after the second race" "$E2E_DIR/menu2.png" muestra_menu 0

echo "leaving"
pulsar_hasta_fin Escape 300
comprobar_salida_limpia
comprobar_sin_mensajes

grep -E 'ERROR SUMMARY|definitely lost|indirectly lost|possibly lost|still reachable|suppressed:' "$LOG"
grep -q 'ERROR SUMMARY: 0 errors' "$LOG" || fallar "valgrind reported errors: see $LOG"
ok "valgrind: no errors, no definite leaks outside the library"
