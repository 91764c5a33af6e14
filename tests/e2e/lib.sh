# End-to-end harness: the staged game in a real window under its own Xvfb.
# Source it from a test script; every function reports failure through `fallar`.
#
#   source "$(dirname "$0")/lib.sh"
#   e2e_preparar            # temp dir, Xvfb, a private copy of the game folder
#   arrancar_juego          # starts ./vuelta in the copy, in the background
#   esperar_ventana         # until its window is mapped
#   esperar_pantalla "the menu" "$E2E_DIR/menu.png" muestra_menu 0
#   pulsar_hasta Return "the race" "$E2E_DIR/carrera.png" muestra_carrera
#   esperar_fin 20          # until it ends; sets FIN_ESTADO / FIN_SENAL
#
# A step never sleeps a fixed time before it looks: it takes screenshots until the screen shows
# what it expects, for at most E2E_ESPERA seconds (default 30), and fails when time runs out.
# The layout numbers (MENU_..., RELOJ_...) are the game's own, printed by a helper built from
# base/Disposicion.h.
#
# Environment (set by CTest): VUELTA_GAME_DIR (staged game), VUELTA_SOURCE_DIR,
# VUELTA_E2E_HERRAMIENTAS (the built helpers).
#
# A test may set, before e2e_preparar, E2E_PANTALLA (Xvfb's screen, default 640x480) and, any
# time, E2E_VENTANA (the size of the game's window to look for, default 640x480).

set -u

source "$(dirname "${BASH_SOURCE[0]}")/../support/procesos.sh"

E2E_BIN="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/bin"
E2E_HERRAMIENTAS="${VUELTA_E2E_HERRAMIENTAS:-}"
E2E_ESPERA="${E2E_ESPERA:-30}" # seconds a step waits for the screen it expects
# Seconds between releasing a key and the next press, for the game's tick to see it up.
E2E_SOLTAR="${E2E_SOLTAR:-0.5}"
E2E_DIR=""      # private temp dir of this test
JUEGO=""        # the test's copy of the game folder; break its data files freely
JUEGO_PID=""
XVFB_PID=""
MENSAJES=""     # file where the stub xmessage records the message boxes
E2E_PANTALLA="${E2E_PANTALLA:-640x480}"
E2E_VENTANA="${E2E_VENTANA:-640x480}"
FIN_ESTADO=""   # exit status of the game, when it exited
FIN_SENAL=""    # signal number, when a signal ended it

fallar() {
    echo "FAIL: $*" >&2
    if [ -n "$E2E_DIR" ] && [ -s "${REGISTRO_JUEGO:-$E2E_DIR/juego.log}" ]; then
        echo "--- game output ---" >&2
        tail -n 20 "${REGISTRO_JUEGO:-$E2E_DIR/juego.log}" >&2
    fi
    if [ -n "$E2E_DIR" ] && [ -s "$MENSAJES" ]; then
        echo "--- message boxes ---" >&2
        mensajes >&2
    fi
    if [ -n "$E2E_DIR" ] && [ -s "$E2E_DIR/xvfb.log" ]; then
        echo "--- X server ---" >&2
        tail -n 5 "$E2E_DIR/xvfb.log" >&2
    fi
    exit 1
}

ok() { echo "ok: $*"; }

limpiar() {
    matar_hijos KILL "$JUEGO_PID"
    matar_hijos TERM "$XVFB_PID"
    if [ -n "$E2E_DIR" ] && [ -z "${E2E_CONSERVAR:-}" ]; then
        rm -rf "$E2E_DIR"
    fi
}

# Starts Xvfb on a display it picks itself (no clash with other tests or servers) with a
# 640x480x24 screen (or E2E_PANTALLA): the game's window then covers the root window exactly.
# Whether Xvfb wrote its display number, or ended without one.
numero_o_fin() { grep -q '^[0-9]' "$1" || ! hijo_vivo "$2"; }
pantalla_responde() { xdotool getdisplaygeometry >/dev/null 2>&1; }

iniciar_xvfb() {
    local numero intento
    for intento in 1 2 3; do
        # A file of its own for each server: a test may start two.
        numero=$(mktemp "$E2E_DIR/display.XXXXXX")
        Xvfb -displayfd 3 -screen 0 "${E2E_PANTALLA}x24" -nolisten tcp 3>"$numero" >"$E2E_DIR/xvfb.log" 2>&1 &
        XVFB_PID=$!
        sondear 10 numero_o_fin "$numero" "$XVFB_PID"
        grep -q '^[0-9]' "$numero" && break
        # Another server started at the same moment may have taken the display this one
        # picked ("server already running"): start it again, twice at most.
        matar_hijos TERM "$XVFB_PID"
        [ "$intento" -lt 3 ] || fallar "Xvfb gave no display number: $(cat "$E2E_DIR/xvfb.log")"
    done
    export DISPLAY=":$(head -n 1 "$numero")"
    # The number comes before the server answers; wait until a client gets through.
    sondear 10 pantalla_responde || fallar "Xvfb on $DISPLAY does not answer"
}

# Copies the staged game so that a test can remove or spoil its data files.
copiar_juego() {
    [ -n "${VUELTA_GAME_DIR:-}" ] || fallar "VUELTA_GAME_DIR is not set"
    [ -x "$VUELTA_GAME_DIR/vuelta" ] || fallar "no game at $VUELTA_GAME_DIR/vuelta"
    JUEGO="$E2E_DIR/juego"
    cp -r "$VUELTA_GAME_DIR" "$JUEGO"
}

# Sets the game's layout numbers as shell variables.
cargar_disposicion() {
    [ -x "$E2E_HERRAMIENTAS/disposicion" ] ||
        fallar "no layout helper at $E2E_HERRAMIENTAS/disposicion (VUELTA_E2E_HERRAMIENTAS)"
    local asignaciones
    asignaciones=$("$E2E_HERRAMIENTAS/disposicion") || fallar "the layout helper failed"
    eval "$asignaciones"
}

e2e_preparar() {
    for herramienta in Xvfb xdotool xwininfo import convert compare dat; do
        command -v "$herramienta" >/dev/null || fallar "missing tool: $herramienta"
    done
    cargar_disposicion
    E2E_DIR="$(mktemp -d "${TMPDIR:-/tmp}/vuelta_e2e.XXXXXX")"
    trap limpiar EXIT
    MENSAJES="$E2E_DIR/mensajes.txt"
    : >"$MENSAJES"
    : >"$MENSAJES.ventana"
    # What the game writes (replays, records) stays in the test's folder.
    export XDG_DATA_HOME="$E2E_DIR/datos"
    # Its settings too: a settings file of the user's would change what the tests see.
    export XDG_CONFIG_HOME="$E2E_DIR/config"
    iniciar_xvfb
    copiar_juego
}

# Puts the staged data files back into the test's copy and forgets earlier message boxes.
restaurar_juego() {
    rm -rf "$JUEGO"
    copiar_juego
    : >"$MENSAJES"
    : >"$MENSAJES.ventana"
}

# Starts the game in its folder with the stub xmessage first on PATH, its arguments passed
# on. What it writes (records) goes to a data folder of the test's own, never the user's.
arrancar_juego() {
    ARRANQUE=(arrancar_juego "$@")
    REGISTRO_JUEGO="$E2E_DIR/juego.log"
    (cd "$JUEGO" && PATH="$E2E_BIN:$PATH" VUELTA_XMESSAGE_LOG="$MENSAJES" \
        XDG_DATA_HOME="${DATOS_JUEGO:-$E2E_DIR/datos}" \
        XDG_CONFIG_HOME="${AJUSTES_JUEGO:-$E2E_DIR/config}" exec ./vuelta "$@") >"$E2E_DIR/juego.log" 2>&1 &
    JUEGO_PID=$!
}

juego_vivo() { hijo_vivo "$JUEGO_PID"; }
juego_terminado() { ! juego_vivo; }

# The id of the game's screen window, empty while none is mapped. Allegro's X11 full-screen
# driver shows a nameless 640x480 window (its named 320x200 one stays unmapped).
ventana_juego() {
    local id
    for id in $(xwininfo -root -children 2>/dev/null |
        awk -v g=" ${E2E_VENTANA}+0+0 " 'index($0, g) { print $1 }'); do
        if xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then
            echo "$id"
            return
        fi
    done
}

# Whether the game's window is mapped, or the game has ended.
ventana_o_fin() { [ -n "$(ventana_juego)" ] || juego_terminado; }

# Whether the text tesseract reads on a picture holds every word given (case-sensitive).
muestra_textos() { # PICTURE WORD...
    local texto palabra
    texto=$(tesseract "$1" - 2>/dev/null) || fallar "tesseract cannot read $1"
    for palabra in "${@:2}"; do
        grep -qF -- "$palabra" <<<"$texto" || return 1
    done
}

# Waits until the game's window is mapped; fails if the game ends first. On a heavily loaded
# machine the library now and then cannot open the fresh Xvfb display although it answers, or
# cannot set its graphics mode there (the game then says so and ends cleanly): the game is
# started again the same way (ARRANQUE, REGISTRO_JUEGO), twice at most.
esperar_ventana() {
    local limite="${1:-20}" intento
    for intento in 1 2 3; do
        sondear "$limite" ventana_o_fin
        [ -n "$(ventana_juego)" ] && return 0
        juego_vivo && fallar "no game window within $limite s"
        local estado=0
        wait "$JUEGO_PID" || estado=$?
        { grep -q "no display to open" "${REGISTRO_JUEGO:-$E2E_DIR/juego.log}" ||
            mensajes | grep -q "graphics mode"; } && [ "$intento" -lt 3 ] ||
            fallar "the game ended before showing its window (status $estado)"
        echo "the game could not open $DISPLAY (attempt $intento): $(mensajes); starting it again"
        : >"$MENSAJES"
        : >"$MENSAJES.ventana"
        "${ARRANQUE[@]}" # the same start: folder, command and options
    done
}

# Keys go where the pointer is (there is no window manager).
apuntar() { xdotool mousemove 320 240; }

mantener() { apuntar; xdotool keydown "$1"; }
# Releases a key and gives the game's tick time to see it up before another press.
soltar() {
    apuntar
    xdotool keyup "$1"
    sleep "$E2E_SOLTAR"
}

# Takes screenshots into a file until a condition on it holds, at most E2E_ESPERA seconds;
# fails, saying what it waited for, when time runs out or the game ends first.
#   esperar_pantalla WHAT FILE CONDITION [ARGS...]      (runs CONDITION FILE ARGS...)
esperar_pantalla() {
    sondear "$E2E_ESPERA" mirar_pantalla "$@" || fallar "$1 did not show within $E2E_ESPERA s"
}

# One look of esperar_pantalla; fails at once when the game has ended.
mirar_pantalla() { # WHAT FILE CONDITION [ARGS...]
    juego_vivo || fallar "the game ended while waiting for $1"
    captura "$2"
    "$3" "$2" "${@:4}"
}

# Holds a key down until the screen shows the step's result, then releases it. The game's
# menu and race act when a key goes down, never again while it is held, so the hold lasts as
# long as the game needs to see it, however slow the game runs.
#   pulsar_hasta KEY WHAT FILE CONDITION [ARGS...]
pulsar_hasta() {
    local tecla="$1"
    shift
    mantener "$tecla"
    esperar_pantalla "$@"
    soltar "$tecla"
}

# Taps a key (down and up at once, so that X's auto-repeat cannot add presses) and waits a
# few seconds for the screen to show its result; taps again only when it did not, for screens
# that read the key buffer, where a held key repeats, and may drop a press while busy.
#   tocar_hasta KEY WHAT FILE CONDITION [ARGS...]
tocar_hasta() {
    local tecla="$1" fin=$((SECONDS + E2E_ESPERA))
    shift
    while [ "$SECONDS" -le "$fin" ]; do
        apuntar
        xdotool key "$tecla"
        sondear 3 mirar_pantalla "$@" && return 0
    done
    fallar "$1 did not show within $E2E_ESPERA s"
}

# Presses a key again and again (a second down, a second up) until the game ends, at most the
# given seconds. Ending is the last thing the game does, so a second press cannot overshoot;
# and a press right after an earlier release of the same key, which a slow game may not have
# seen, still gets through.
pulsar_hasta_fin() { # KEY SECONDS
    local fin=$((SECONDS + $2)) abajo=1 i
    while [ "$SECONDS" -lt "$fin" ]; do
        if [ "$abajo" = 1 ]; then mantener "$1"; else apuntar; xdotool keyup "$1"; fi
        abajo=$((1 - abajo))
        for i in $(seq 10); do
            juego_vivo || break 2
            sleep 0.1
        done
    done
    apuntar
    xdotool keyup "$1"
    esperar_fin 10
}

# Clicks the window's close button, as a window manager would: WM_DELETE_WINDOW to the
# game's top-level window (the named one; the full-screen driver leaves it unmapped).
cerrar_ventana() {
    local herramienta="$E2E_HERRAMIENTAS/cerrar_ventana"
    [ -x "$herramienta" ] || fallar "no window closer at $herramienta"
    local id
    id=$(xdotool search --name '^vuelta$' 2>/dev/null | head -n 1)
    [ -n "$id" ] || fallar "no window named vuelta to close"
    "$herramienta" "$id" || fallar "cannot send WM_DELETE_WINDOW"
}

captura() { import -window root "$1" || fallar "screenshot failed"; }

# "r g b" (0-255) of one pixel of a picture.
color_en() {
    convert "$1" -format "%[fx:int(255*p{$2,$3}.r+0.5)] %[fx:int(255*p{$2,$3}.g+0.5)] %[fx:int(255*p{$2,$3}.b+0.5)]" info:
}

# "r g b" (0-255), the mean colour of the w x h region at (x, y) of a picture.
color_medio() {
    convert "$1" -crop "$4x$5+$2+$3" +repage \
        -format '%[fx:int(255*mean.r+0.5)] %[fx:int(255*mean.g+0.5)] %[fx:int(255*mean.b+0.5)]' info:
}

# Signature of the w x h region at (x, y) of a picture: equal regions, equal signatures.
firma() {
    convert "$1" -crop "$4x$5+$2+$3" +repage -format '%#' info: || fallar "cannot read $1"
}

# True when the w x h region at (x, y) differs between two pictures.
#   region_difiere PICTURE OTHER X Y W H
region_difiere() { [ "$(firma "$1" "$3" "$4" "$5" "$6")" != "$(firma "$2" "$3" "$4" "$5" "$6")" ]; }

# True when two "r g b" colours differ by at most the tolerance in every channel.
colores_cercanos() {
    local a=($1) b=($2) tolerancia="$3" i d
    for i in 0 1 2; do
        d=$((a[i] - b[i]))
        [ "${d#-}" -le "$tolerancia" ] || return 1
    done
}

es_blanco() { colores_cercanos "$(color_en "$1" "$2" "$3")" "255 255 255" 12; }
es_negro() { colores_cercanos "$(color_medio "$1" "$2" "$3" "$4" "$5")" "0 0 0" 8; }

# Number of pixels of the region near the clock's cyan (0, 224, 224).
pixeles_cian() { # PICTURE X Y W H
    convert "$1" -crop "$4x$5+$2+$3" +repage -fuzz 12% -fill black +opaque 'rgb(0,224,224)' \
        -fill white -opaque 'rgb(0,224,224)' -format '%[fx:int(mean*w*h+0.5)]' info:
}

# True when the menu's frame is drawn around the given item (0 start .. MENU_ITEMS - 1): its top edge
# at the items' centre, its left edge halfway down.
marco_en() { # PICTURE ITEM
    local arriba=$((MENU_MARCO_ARRIBA + MENU_SEPARACION_ITEMS * $2))
    local medio=$(((MENU_MARCO_ARRIBA + MENU_MARCO_ABAJO) / 2 + MENU_SEPARACION_ITEMS * $2))
    es_blanco "$1" "$MENU_CENTRO_ITEMS_X" "$arriba" && es_blanco "$1" "$MENU_MARCO_IZQUIERDA" "$medio"
}

# True when the screen shows the menu with its frame around the given item and no other.
muestra_menu() { # PICTURE ITEM
    local item
    for ((item = 0; item < MENU_ITEMS; item++)); do
        if [ "$item" = "$2" ]; then
            marco_en "$1" "$item" || return 1
        else
            ! marco_en "$1" "$item" || return 1
        fi
    done
}

# True when the screen shows the race's clock panel: black, with the time in cyan.
muestra_carrera() { # PICTURE
    es_negro "$1" $((RELOJ_PANEL_IZQUIERDA + 1)) $((RELOJ_PANEL_ARRIBA + 1)) \
        $((RELOJ_TEXTO_X - RELOJ_PANEL_IZQUIERDA - 2)) $((RELOJ_PANEL_ABAJO - RELOJ_PANEL_ARRIBA - 1)) &&
        [ "$(pixeles_cian "$1" $RELOJ_TEXTO_X $RELOJ_TEXTO_Y $((RELOJ_PANEL_DERECHA - RELOJ_TEXTO_X)) \
            $((RELOJ_PANEL_ABAJO - RELOJ_TEXTO_Y)))" -gt 0 ]
}

# True when the screen shows the results table after a race: its white frame on both sides,
# the dark panel inside, and no race clock panel.
muestra_resultados() { # PICTURE
    es_blanco "$1" "$RESULTADOS_PANEL_IZQUIERDA" 240 && es_blanco "$1" "$RESULTADOS_PANEL_DERECHA" 240 &&
        es_blanco "$1" 320 "$RESULTADOS_PANEL_ARRIBA" &&
        colores_cercanos "$(color_en "$1" $((RESULTADOS_PANEL_IZQUIERDA + 4)) 240)" "16 20 32" 8
}

# The region of the race clock's time: "X Y W H".
region_reloj() {
    echo "$RELOJ_TEXTO_X $RELOJ_TEXTO_Y $((RELOJ_PANEL_DERECHA - RELOJ_TEXTO_X)) $((RELOJ_PANEL_ABAJO - RELOJ_TEXTO_Y))"
}

# Waits until the game ends, at most the given seconds (then kills it and fails).
# Sets FIN_ESTADO to its exit status, or FIN_SENAL to the signal that ended it.
esperar_fin() {
    local limite="${1:-20}"
    sondear "$limite" juego_terminado
    if juego_vivo; then
        matar_hijos KILL "$JUEGO_PID"
        JUEGO_PID=""
        fallar "the game did not end within $limite s"
    fi
    local estado=0
    wait "$JUEGO_PID" || estado=$?
    JUEGO_PID=""
    FIN_ESTADO=""
    FIN_SENAL=""
    # bash reports death by signal N as 128+N; the game itself returns 0, 1 or 2.
    if [ "$estado" -gt 128 ]; then
        FIN_SENAL=$((estado - 128))
    else
        FIN_ESTADO=$estado
    fi
}

# Fails unless the game exited by itself with status 0.
comprobar_salida_limpia() {
    [ -z "$FIN_SENAL" ] || fallar "the game was killed by signal $FIN_SENAL ($(kill -l "$FIN_SENAL"))"
    [ "$FIN_ESTADO" = 0 ] || fallar "the game exited with status $FIN_ESTADO"
}

# Fails unless the game exited by itself with status 1, as after an error that ends it.
comprobar_salida_error() {
    [ -z "$FIN_SENAL" ] || fallar "the game was killed by signal $FIN_SENAL ($(kill -l "$FIN_SENAL"))"
    [ "$FIN_ESTADO" = 1 ] || fallar "the game exited with status $FIN_ESTADO, not 1 for an error"
}

# The text of every message box shown, one per line.
mensajes() {
    awk 'prev == "-center" { print } { prev = $0 }' "$MENSAJES"
}

comprobar_sin_mensajes() {
    [ ! -s "$MENSAJES" ] || fallar "unexpected message box: $(mensajes)"
}

# Fails unless every message box came after the game had left the graphics mode: the stub
# xmessage records, for each box, whether the game's window was still mapped.
comprobar_mensajes_sin_ventana() {
    [ -s "$MENSAJES.ventana" ] || fallar "the stub xmessage recorded no window state"
    ! grep -qv '^closed$' "$MENSAJES.ventana" ||
        fallar "a message box came while the game's window was still mapped"
}

# Fails unless exactly one message box was shown and it contains every given text.
comprobar_mensaje() {
    local n
    n=$(grep -c -x -- '--' "$MENSAJES")
    [ "$n" = 1 ] || fallar "expected one message box, got $n: $(mensajes)"
    local texto
    for texto in "$@"; do
        mensajes | grep -qF -- "$texto" || fallar "message \"$(mensajes)\" lacks \"$texto\""
    done
}

# Fails unless the game's standard error holds one "vuelta: " line with every given text.
comprobar_en_errores() {
    local linea texto
    linea=$(grep '^vuelta: ' "${REGISTRO_JUEGO:-$E2E_DIR/juego.log}" | tail -n 1)
    for texto in "$@"; do
        grep -qF -- "$texto" <<<"$linea" || fallar "standard error \"$linea\" lacks \"$texto\""
    done
}

# Extracts a raw PNG object of the game's datafile into a file.
extraer_png() {
    dat -e -o "$2" "$JUEGO/data.dat" "$1" >/dev/null 2>&1 || fallar "cannot extract $1 from data.dat"
    [ -s "$2" ] || fallar "extracting $1 from data.dat gave nothing"
}

# Runs the game as prepared, optionally pressing keys once its window is up, and checks that it
# ends through its error report (status 1, window gone) with exactly one message holding every
# given text, also on standard error; then puts the game folder back as it was.
#   caso NAME "KEY" TEXT...     (KEY, if any, is held from the menu until the game ends)
caso() {
    local nombre="$1" teclas="$2"
    shift 2
    arrancar_juego
    if [ -n "$teclas" ]; then
        esperar_ventana
        esperar_pantalla "$nombre: the menu" "$E2E_DIR/caso.png" muestra_menu 0
        # A file spoilt while the menu is up (ESTROPEAR_EN_MENU, a command to eval).
        if [ -n "${ESTROPEAR_EN_MENU:-}" ]; then eval "$ESTROPEAR_EN_MENU"; fi
        pulsar_hasta_fin "$teclas" 30
    else
        esperar_fin 30
    fi
    comprobar_salida_error
    comprobar_mensaje "$@"
    comprobar_mensajes_sin_ventana
    comprobar_en_errores "$@"
    [ -z "$(ventana_juego)" ] || fallar "$nombre: the game window is still up"
    ok "$nombre: \"$(mensajes)\""
    restaurar_juego
}

# Starts a program (the game, or a launcher that execs it) in a given folder, in the
# background, as arrancar_juego starts the game in its copy.
#   arrancar_en FOLDER PROGRAM [ARGS...]
arrancar_en() {
    ARRANQUE=(arrancar_en "$@")
    REGISTRO_JUEGO="$E2E_DIR/juego.log"
    local carpeta="$1"
    shift
    (cd "$carpeta" && PATH="$E2E_BIN:$PATH" VUELTA_XMESSAGE_LOG="$MENSAJES" \
        exec "$@") >"$E2E_DIR/juego.log" 2>&1 &
    JUEGO_PID=$!
}

# The regions of the screen where the title picture shows through, as "x y w h" lines: the
# menu draws its items on the right and the chosen track's panel on the left, so above,
# below and left of that panel.
regiones_titulo() {
    local ancho=$(((TITULO_CIRCUITO_DERECHA + 2) / 4)) abajo=$((TITULO_CIRCUITO_ABAJO + 1))
    local alto=$(((TITULO_CIRCUITO_ABAJO - TITULO_CIRCUITO_ARRIBA + 1) / 3)) i
    for i in 0 1 2 3; do
        echo "$((i * ancho)) 0 $ancho $TITULO_CIRCUITO_ARRIBA"
        echo "$((i * ancho)) $abajo $ancho $((PANTALLA_ALTO - abajo))"
    done
    for i in 0 1 2; do
        echo "0 $((TITULO_CIRCUITO_ARRIBA + i * alto)) $TITULO_CIRCUITO_IZQUIERDA $alto"
    done
}

# True when the screenshot, taken at the given scale (default 1), shows the picture "title"
# it was given wherever the menu leaves it visible.
pantalla_muestra_titulo() {
    local pantalla="$1" titulo="$2" n="${3:-1}" x y w h esperado visto
    while read -r x y w h; do
        esperado=$(color_medio "$titulo" $x $y $w $h)
        visto=$(color_medio "$pantalla" $((x * n)) $((y * n)) $((w * n)) $((h * n)))
        # 16-bit colour rounds each channel by a few units.
        colores_cercanos "$esperado" "$visto" 10 || return 1
    done < <(regiones_titulo)
}

# Waits until the screen shows the title picture of the given datafile, at most the given
# seconds; fails if the game ends first.
#   esperar_titulo DATAFILE [SECONDS]
esperar_titulo() {
    local datos="$1" limite="${2:-20}" titulo="$E2E_DIR/titulo_esperado.png"
    dat -e -o "$titulo" "$datos" title >/dev/null 2>&1 && [ -s "$titulo" ] ||
        fallar "cannot extract the picture title from $datos"
    esperar_ventana "$limite"
    E2E_ESPERA=$limite esperar_pantalla "the title picture" "$E2E_DIR/pantalla.png" \
        pantalla_muestra_titulo "$titulo"
}
