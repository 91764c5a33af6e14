#!/bin/bash
# The game starts into the title menu showing the title picture, and Esc ends it cleanly.
source "$(dirname "$0")/lib.sh"
e2e_preparar

arrancar_juego
esperar_ventana
esperar_pantalla "the title menu" "$E2E_DIR/pantalla.png" muestra_menu 0

# The menu draws its items on the right and the chosen track's panel on the left (x 14..278,
# y 142..436); around that panel the left part of the screen is the title picture.
extraer_png title "$E2E_DIR/title.png"
regiones=()
for x in 0 70 140 210; do
    regiones+=("$x 0 70 120" "$x 437 70 43") # above and below the track panel
done
for y in 120 240 360; do
    regiones+=("0 $y 14 120") # left of it
done
for region in "${regiones[@]}"; do
    esperado=$(color_medio "$E2E_DIR/title.png" $region)
    visto=$(color_medio "$E2E_DIR/pantalla.png" $region)
    # 16-bit colour rounds each channel by a few units.
    colores_cercanos "$esperado" "$visto" 10 ||
        fallar "region ($region) shows ($visto), the title picture has ($esperado)"
done
ok "the title picture is on the screen"

pulsar_hasta_fin Escape 20
comprobar_salida_limpia
comprobar_sin_mensajes
ok "Esc ends the game with status 0 and no message"
