#!/bin/bash
# Window scaling on a 1280x960 screen: --windowed gives a 640x480 window, with the same
# pixels at --fps 100, which shows frames another way, also with the library's internals left
# alone; --scale 2 fills the screen with that same title screen enlarged pixel for pixel; the
# configuration's [game] keys do the same and switch on the frame-rate overlay; a race at
# scale 2 is laid out for 640x480 frames, its middle the same as at scale 1, enlarged;
# --scale 4, which the screen cannot show, falls back to 2.
E2E_PANTALLA=1280x960
source "$(dirname "$0")/lib.sh"
e2e_preparar
extraer_png title "$E2E_DIR/title.png"

# True when a picture, taken at the given scale, shows the title picture around the menu.
muestra_titulo() { pantalla_muestra_titulo "$1" "$E2E_DIR/title.png" "$2"; }

# Pixels that differ between two pictures of the same size.
diferencia() { compare -metric AE "$1" "$2" null: 2>&1 || true; }

# True when a region of a picture is, pixel for pixel, the reference picture.
#   recorte_igual PICTURE GEOMETRY REFERENCE
recorte_igual() {
    convert "$1" -crop "$2" +repage "$1.recorte.png" &&
        [ "$(diferencia "$1.recorte.png" "$3")" = 0 ]
}

# Share (0 to 1) of the pixels of a region that are black, or white.
parte_negra() { convert "$1" -crop "$2" +repage -fill white +opaque black -format '%[fx:1-mean]' info:; }
parte_blanca() { convert "$1" -crop "$2" +repage -fill black +opaque white -format '%[fx:mean]' info:; }

# Captures the game's window (not the whole screen, which may be larger) into a file until a
# check on it passes, at most E2E_ESPERA seconds.
#   esperar_ventana_muestra FILE CHECK [ARGS...]   (the check gets FILE as its first argument)
esperar_ventana_muestra() { sondear "$E2E_ESPERA" mirar_ventana "$@"; }

mirar_ventana() { # FILE CHECK [ARGS...]
    juego_vivo || fallar "the game ended while waiting for its screen"
    import -window "$(ventana_juego)" "$1" 2>/dev/null && "$2" "$1" "${@:3}"
}

# Holds a key until the window shows what the check expects, then releases it.
#   pulsar_y_esperar KEY FILE CHECK [ARGS...]
pulsar_y_esperar() {
    local tecla="$1" bien=0
    shift
    mantener "$tecla"
    esperar_ventana_muestra "$@" || bien=1
    soltar "$tecla"
    return $bien
}

salir() {
    pulsar_hasta_fin Escape 60
    comprobar_salida_limpia
    comprobar_sin_mensajes
}

# --windowed at scale 1: a 640x480 window, the reference for the enlarged screens.
E2E_VENTANA=640x480
arrancar_juego --windowed
esperar_ventana
esperar_ventana_muestra "$E2E_DIR/uno.png" muestra_titulo 1 ||
    fallar "the 640x480 window does not show the title screen"
ok "--windowed shows the title screen in a 640x480 window"
convert "$E2E_DIR/uno.png" -scale 200% "$E2E_DIR/uno_x2.png"

# The middle of a one-player race: the player's car, which nobody drives, centred in the view
# with the track around it; taken once two captures in a row agree (no other car passing).
CENTRO=100x100+270+190
convert "$E2E_DIR/uno.png" -crop $CENTRO +repage "$E2E_DIR/centro_menu.png"
centro_quieto() {
    convert "$1" -crop $CENTRO +repage "$E2E_DIR/centro_nuevo.png" || return 1
    local anterior="$E2E_DIR/centro_uno.png"
    mv "$E2E_DIR/centro_nuevo.png" "$E2E_DIR/centro_ahora.png"
    [ -f "$anterior" ] && [ "$(diferencia "$anterior" "$E2E_DIR/centro_ahora.png")" = 0 ] &&
        [ "$(diferencia "$E2E_DIR/centro_ahora.png" "$E2E_DIR/centro_menu.png")" != 0 ] &&
        return 0
    mv "$E2E_DIR/centro_ahora.png" "$anterior"
    return 1
}
pulsar_y_esperar Return "$E2E_DIR/carrera_uno.png" centro_quieto ||
    fallar "the middle of the race at scale 1 never settled"
convert "$E2E_DIR/centro_ahora.png" -scale 200% "$E2E_DIR/centro_x2.png"
pulsar_y_esperar Escape "$E2E_DIR/menu_uno.png" muestra_titulo 1 ||
    fallar "the menu did not come back after the race at scale 1"
salir

# --fps 100 shows its frames straight in the X window: the very same pixels, on the title
# screen and in the middle of the race.
iguales_uno() { [ "$(diferencia "$1" "$E2E_DIR/uno.png")" = 0 ]; }
centro_como_sin_limite() { recorte_igual "$1" $CENTRO "$E2E_DIR/centro_ahora.png"; }
arrancar_juego --windowed --fps 100
esperar_ventana
esperar_ventana_muestra "$E2E_DIR/fps.png" iguales_uno ||
    fallar "at --fps 100 the title screen differs from the one without a limit: " \
        "$(diferencia "$E2E_DIR/fps.png" "$E2E_DIR/uno.png") pixels"
pulsar_y_esperar Return "$E2E_DIR/carrera_fps.png" centro_como_sin_limite ||
    fallar "at --fps 100 the middle of the race differs from the one without a limit"
pulsar_y_esperar Escape "$E2E_DIR/fps.png" iguales_uno || fallar "the menu did not come back"
ok "--fps 100 shows the title screen and the race pixel for pixel as without a limit"
salir

# With the library's private state left alone (VUELTA_SIN_INTERNOS=1) the frames at --fps 100
# go through the library and the grid through its translucent lines: the same pixels again,
# and one line on standard error says why.
export VUELTA_SIN_INTERNOS=1
arrancar_juego --windowed --fps 100
unset VUELTA_SIN_INTERNOS
esperar_ventana
esperar_ventana_muestra "$E2E_DIR/sin.png" iguales_uno ||
    fallar "without the library's internals the title screen differs: " \
        "$(diferencia "$E2E_DIR/sin.png" "$E2E_DIR/uno.png") pixels"
pulsar_y_esperar Return "$E2E_DIR/carrera_sin.png" centro_como_sin_limite ||
    fallar "without the library's internals the middle of the race differs"
pulsar_y_esperar Escape "$E2E_DIR/sin.png" iguales_uno || fallar "the menu did not come back"
[ "$(grep -c "public functions: VUELTA_SIN_INTERNOS is set" "$E2E_DIR/juego.log")" = 1 ] ||
    fallar "no single line on standard error about the library's internals left alone"
ok "without the library's internals the title screen and the race are pixel for pixel the same"
salir

iguales_x2() { [ "$(diferencia "$1" "$E2E_DIR/uno_x2.png")" = 0 ]; }

# --scale 2: the whole 1280x960 screen is the same title screen, each pixel doubled.
E2E_VENTANA=1280x960
arrancar_juego --scale 2
esperar_ventana
esperar_ventana_muestra "$E2E_DIR/dos.png" iguales_x2 ||
    fallar "at --scale 2 the screen is not the 640x480 title screen enlarged: " \
        "$(diferencia "$E2E_DIR/dos.png" "$E2E_DIR/uno_x2.png") pixels differ"
ok "--scale 2 fills 1280x960 with the title screen enlarged pixel for pixel"

# A race at scale 2 is laid out for 640x480 frames: the player's car is in the middle of the
# screen, with the same surroundings as at scale 1, enlarged.
centro_como_uno() { recorte_igual "$1" 200x200+540+380 "$E2E_DIR/centro_x2.png"; }
pulsar_y_esperar Return "$E2E_DIR/carrera_dos.png" centro_como_uno ||
    fallar "the middle of the race at scale 2 is not that of scale 1 enlarged"
pulsar_y_esperar Escape "$E2E_DIR/dos.png" iguales_x2 || fallar "the menu did not come back after the race"
ok "a race at scale 2 shows the middle of the scale-1 race enlarged, and returns to the menu"
salir

# The configuration's keys: a 1280x960 window with the frame-rate overlay at its top right,
# enlarged like the rest (black box, white letters, 5 frame pixels from the edges).
cat >"$JUEGO/allegro.cfg" <<'CFG'
[game]
scale = 2
windowed = 1
show_fps = 1
CFG
CAJA=144x16+1126+10
con_contador() {
    muestra_titulo "$1" 2 &&
        awk -v n="$(parte_negra "$1" $CAJA)" -v b="$(parte_blanca "$1" $CAJA)" \
            'BEGIN { exit !(n > 0.5 && b > 0.05) }'
}
awk -v n="$(parte_negra "$E2E_DIR/dos.png" $CAJA)" 'BEGIN { exit !(n < 0.5) }' ||
    fallar "the title screen itself is black where the overlay goes: the check would not see it"
arrancar_juego
esperar_ventana
esperar_ventana_muestra "$E2E_DIR/cfg.png" con_contador ||
    fallar "[game] scale/windowed/show_fps: no enlarged title screen with the overlay"
ok "[game] scale = 2, windowed = 1, show_fps = 1: enlarged window with the frame-rate overlay"
salir

# --scale 4 on this 1280x960 screen: the largest scale that fits, 2, the same enlarged title
# screen, and one line on standard error that says so.
rm "$JUEGO/allegro.cfg"
E2E_VENTANA=1280x960
arrancar_juego --scale 4 --windowed
esperar_ventana
esperar_ventana_muestra "$E2E_DIR/cuatro.png" iguales_x2 ||
    fallar "--scale 4 on a 1280x960 screen does not show the title screen at scale 2"
[ "$(grep -c "scale 4 needs a 2560x1920 screen, this one is 1280x960; using scale 2" "$E2E_DIR/juego.log")" = 1 ] ||
    fallar "no one line about the scale on standard error: $(cat "$E2E_DIR/juego.log")"
ok "--scale 4 on a 1280x960 screen falls back to scale 2: $(grep "using scale" "$E2E_DIR/juego.log")"
salir
