#!/bin/bash
# The title menu's Replays item: it lists the saved replays (the track's name, "Replays" at the
# top), Enter plays the one chosen in the viewer, Esc comes back to the list and Esc again to
# the menu.
source "$(dirname "$0")/lib.sh"
e2e_preparar

# A saved race, named as the game names the replays it saves.
mkdir -p "$XDG_DATA_HOME/vuelta/replays"
cp "${VUELTA_SOURCE_DIR:?}/tests/replays/test_1j.vrp" \
    "$XDG_DATA_HOME/vuelta/replays/2026-12-16_22-30-00_20.vrp"

hay_reloj() { [ "$(pixeles_cian "$1" $(region_reloj))" -gt 0 ]; }
lista() { muestra_textos "$1" Replays && ! hay_reloj "$1"; }

arrancar_juego
esperar_ventana
esperar_pantalla "the title menu" "$E2E_DIR/menu.png" muestra_menu 0
for ((item = 1; item <= MENU_ITEM_REPETICIONES; item++)); do
    pulsar_hasta Down "the frame on item $item" "$E2E_DIR/menu$item.png" muestra_menu $item
done
pulsar_hasta Return "the Replays screen listing the saved race" "$E2E_DIR/lista.png" lista
ok "the menu's Replays item lists the saved replays"

pulsar_hasta Return "the saved race playing" "$E2E_DIR/viendo.png" hay_reloj
ok "Enter plays the chosen replay"

pulsar_hasta Escape "the list again after Esc" "$E2E_DIR/lista2.png" lista
pulsar_hasta Escape "the title menu after Esc" "$E2E_DIR/menu2.png" muestra_menu 0
ok "Esc goes back to the list, then to the menu"

pulsar_hasta_fin Escape 30
echo "all e2e replays-screen checks passed"
