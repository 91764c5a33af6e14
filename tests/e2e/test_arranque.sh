#!/bin/bash
# The game starts into the title menu showing the title picture, and Esc ends it cleanly.
source "$(dirname "$0")/lib.sh"
e2e_preparar

arrancar_juego
esperar_ventana
esperar_pantalla "the title menu" "$E2E_DIR/pantalla.png" muestra_menu 0

extraer_png title "$E2E_DIR/title.png"
pantalla_muestra_titulo "$E2E_DIR/pantalla.png" "$E2E_DIR/title.png" ||
    fallar "the screen does not show the title picture around the menu"
ok "the title picture is on the screen"

pulsar_hasta_fin Escape 20
comprobar_salida_limpia
comprobar_sin_mensajes
ok "Esc ends the game with status 0 and no message"
