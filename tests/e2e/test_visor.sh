#!/bin/bash
# The replay viewer in the window: Space pauses (the state line says so, with the position);
# while paused Home, Right, '.', ',' and Left go to exactly the step they name (read back
# from the state line); Space plays on (the clock moves again), Up shows the speed, and Esc
# ends the program.
source "$(dirname "$0")/lib.sh"
e2e_preparar
DORADA="${VUELTA_SOURCE_DIR:?}/tests/replays/test_1j.vrp"

hay_reloj() { [ "$(pixeles_cian "$1" $(region_reloj))" -gt 0 ]; }
sin_texto() { ! muestra_textos "$@"; }

# Whether the viewer's state line (one line of text on black under the clock) holds every WORD
# given: read alone, enlarged, as one line, so that nothing else on the screen is in the way.
ESTADO_Y=90 # PantallaVisor::ESTADO_Y
estado_muestra() { # PICTURE WORD...
    local texto palabra
    convert "$1" -crop "560x40+40+$((ESTADO_Y - 8))" +repage -resize 200% "$E2E_DIR/estado.png" ||
        fallar "cannot crop $1"
    texto=$(tesseract "$E2E_DIR/estado.png" - --psm 7 2>/dev/null) || fallar "tesseract failed"
    for palabra in "${@:2}"; do
        grep -qF -- "$palabra" <<<"$texto" || { echo "state line read: $texto"; return 1; }
    done
}

# Waits, pressing KEY, until the state line holds every WORD given.
pulsar_hasta_texto() { # KEY WHAT WORD...
    pulsar_hasta "$1" "$2" "$E2E_DIR/pantalla.png" estado_muestra "${@:3}"
    ok "$2"
}

arrancar_juego --replay "$DORADA"
esperar_ventana
E2E_ESPERA=20 esperar_pantalla "the replay's clock" "$E2E_DIR/pantalla.png" hay_reloj
pulsar_hasta_texto space "Space pauses" "Paused"
pulsar_hasta_texto Home "Home goes to the start, still paused" "Paused" "00:00:00"
pulsar_hasta_texto Right "Right goes 5 s on" "Paused" "00:05:00"
pulsar_hasta_texto period "'.' steps forward" "Paused" "00:05:01"
pulsar_hasta_texto period "'.' again" "Paused" "00:05:02"
pulsar_hasta_texto comma "',' steps back" "Paused" "00:05:01"
pulsar_hasta_texto Left "Left goes 5 s back" "Paused" "00:00:01"

# Played on: the clock moves again and the word goes away.
pulsar_hasta space "playing again" "$E2E_DIR/pantalla.png" sin_texto "Paused"
region=($(region_reloj))
captura "$E2E_DIR/antes.png"
reloj_cambia() { region_difiere "$E2E_DIR/antes.png" "$1" "${region[@]}"; }
E2E_ESPERA=10 esperar_pantalla "the clock moving" "$E2E_DIR/pantalla.png" reloj_cambia
ok "Space plays on: the clock moves"
pulsar_hasta_texto Up "Up: twice as fast" "x2"
pulsar_hasta_fin Escape 30
comprobar_salida_limpia
comprobar_sin_mensajes
ok "Esc ends the replay and the program"
