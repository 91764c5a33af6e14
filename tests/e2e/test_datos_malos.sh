#!/bin/bash
# Bad data files as a user would meet them: a cut datafile, pictures that are not PNG or are
# smaller than the screen, a broken track, missing or useless translations, no music. Each ends
# through the game's one error report (a message box naming the file and the problem, exit
# status 1) and never by a signal or a hang; without music the game simply runs silent.
# (Missing data.dat, a non-datafile, missing fonts and pictures are covered by
# test_datos_rotos.sh.)
source "$(dirname "$0")/lib.sh"
e2e_preparar

# Replaces a PNG object of the datafile with the bytes of a file, keeping name and type.
reemplazar_png() { # object file
    # Its own folder: dat asks before overwriting a file that extraer_png might reuse.
    rm -rf "$E2E_DIR/malo"
    mkdir -p "$E2E_DIR/malo"
    cp "$2" "$E2E_DIR/malo/$1.png"
    dat -d "$JUEGO/data.dat" "$1" >/dev/null
    (cd "$E2E_DIR/malo" && dat -a -t PNG "$JUEGO/data.dat" "$1.png" >/dev/null)
    dat "$JUEGO/data.dat" "$(echo "$1" | tr a-z A-Z)_PNG" NAME="$1" >/dev/null
    dat -l "$JUEGO/data.dat" | grep -q "PNG  - $1 " || fallar "could not replace $1"
}

# Replaces a PNG object of the datafile with bytes that are not a PNG.
estropear_png() { # object
    printf 'this is not a PNG picture\n' >"$E2E_DIR/no_png"
    reemplazar_png "$1" "$E2E_DIR/no_png"
}

# --- data.dat cut short ----------------------------------------------------------------------
# Inside the first object ("back"): no font can be found any more.
truncate -s 1000 "$JUEGO/data.dat"
caso "data.dat cut inside its first object" "" "data.dat" "newtown"

# Inside the last object ("title"): the fonts load, the title picture does not.
truncate -s $(($(stat -c %s "$JUEGO/data.dat") - 1000)) "$JUEGO/data.dat"
caso "data.dat cut inside its last object" "" "Error al cargar el png data.dat#title"

# --- pictures that are not PNG ---------------------------------------------------------------
estropear_png title
caso "title is not a PNG" "" "Error al cargar el png data.dat#title"

estropear_png back
caso "back is not a PNG" "Return" "Error al cargar el png data.dat#back"

# --- pictures smaller than the screen --------------------------------------------------------
# A 32x32 PNG where a 640x480 one belongs would leave stale pixels around it: refused.
PEQUENA="$VUELTA_SOURCE_DIR/tests/fixtures/pngsuite/basn2c08.png"
reemplazar_png title "$PEQUENA"
caso "title smaller than the screen" "" "Error al cargar el png data.dat#title: mide 32x32" \
    "al menos 640x480"

reemplazar_png back "$PEQUENA"
caso "back smaller than the screen" "Return" "Error al cargar el png data.dat#back: mide 32x32" \
    "al menos 640x480"

# --- the track: listed by the menu, then spoilt before Start is chosen --------------------------
# The menu offers only tracks that load; a file that changes or vanishes while the menu is up
# makes the race refuse it with the loader's message.
PISTA="tracks/test.trk"
# caso_pista NAME "command that spoils the track" TEXT...: the command runs once the menu shows.
caso_pista() {
    local nombre="$1"
    ESTROPEAR_EN_MENU="$2"
    shift 2
    caso "$nombre" "Return" "$@"
    ESTROPEAR_EN_MENU=""
}
caso_pista "no track file" 'rm "$JUEGO/$PISTA"' "$PISTA" "cannot be opened"
caso_pista "empty track file" ': >"$JUEGO/$PISTA"' "$PISTA" "header"
caso_pista "track without markers" \
    'printf "prueba\n3\n200 -200 200 250\n" >"$JUEGO/$PISTA"' "$PISTA" "no marker"
caso_pista "start line ends coincide" \
    'printf "prueba\n3\n200 -200 200 -200\n1000 -200 90\n1800 -200 90\n" >"$JUEGO/$PISTA"' \
    "$PISTA" "start line" "coincide"
caso_pista "track with no lap to race" \
    'printf "prueba\n0\n200 -200 200 250\n1000 -200 90\n" >"$JUEGO/$PISTA"' "$PISTA" "lap count"
# Opened without waiting for a writer, and refused.
caso_pista "a FIFO in place of the track" 'rm "$JUEGO/$PISTA" && mkfifo "$JUEGO/$PISTA"' \
    "$PISTA" "not a regular file"
# Committed bytes (not /dev/urandom) so that a failure can be repeated, the same in every build.
caso_pista "track of random bytes" \
    'cp "$VUELTA_SOURCE_DIR/tests/fixtures/pista_bytes_aleatorios.trk" "$JUEGO/$PISTA"' "$PISTA"

# No track the loader accepts: the menu cannot offer one.
rm "$JUEGO"/tracks/*.trk
caso "no track files" "" "No valid track files found in tracks/"

for f in "$VUELTA_GAME_DIR"/tracks/*.trk; do
    printf 'broken\n' >"$JUEGO/tracks/$(basename "$f")"
done
caso "only refused track files" "" "No valid track files found in tracks/"

# --- translations: the menu lists them when it opens -----------------------------------------
rm -r "$JUEGO/lang"
caso "no lang folder" "" "No valid language files found!"

rm "$JUEGO"/lang/*
caso "empty lang folder" "" "No valid language files found!"

for f in "$JUEGO"/lang/*.txt; do
    printf 'language_name=Broken\nthis line has no equals sign\n' >"$f"
done
caso "only invalid translation files" "" "No valid language files found!"

# --- no music: the game runs silent and works ------------------------------------------------
rm "$JUEGO/title.mid"
arrancar_juego
esperar_ventana
extraer_png title "$E2E_DIR/title.png"
IZQUIERDA=(0 0 $TITULO_ITEMS_IZQUIERDA $PANTALLA_ALTO) # the title picture, left of the items
esperado=$(color_medio "$E2E_DIR/title.png" "${IZQUIERDA[@]}")
muestra_titulo() { colores_cercanos "$esperado" "$(color_medio "$1" "${IZQUIERDA[@]}")" 10; }
esperar_pantalla "no title.mid: the title picture" "$E2E_DIR/silencio.png" muestra_titulo
esperar_pantalla "no title.mid: the menu" "$E2E_DIR/silencio.png" muestra_menu 0
pulsar_hasta_fin Escape 20
comprobar_salida_limpia
comprobar_sin_mensajes
ok "no title.mid: the menu shows and Esc ends the game"

# --- no display to open: a message on standard error instead of a crash ----------------------
estado=0
(cd "$JUEGO" && env -u DISPLAY timeout 20 ./vuelta >"$E2E_DIR/salida.txt" 2>"$E2E_DIR/errores.txt") ||
    estado=$?
salida=$(cat "$E2E_DIR/salida.txt" "$E2E_DIR/errores.txt")
[ "$estado" = 1 ] || fallar "without a display the game ended with status $estado: $salida"
grep -q "no display" "$E2E_DIR/errores.txt" || fallar "without a display the game said: $salida"
[ ! -s "$E2E_DIR/salida.txt" ] || fallar "without a display the game wrote on standard output: $salida"
ok "no display: \"$(echo "$salida" | grep 'no display')\""
