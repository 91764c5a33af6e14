# End-to-end harness: the staged game in a real window under its own Xvfb.
# Source it from a test script; every function reports failure through `fallar`.
#
#   source "$(dirname "$0")/lib.sh"
#   e2e_preparar            # temp dir, Xvfb, a private copy of the game folder
#   arrancar_juego          # starts ./vuelta in the copy, in the background
#   esperar_ventana         # until its window is mapped
#   pulsar Escape           # a key press the game's tick can see
#   esperar_fin 20          # until it ends; sets FIN_ESTADO / FIN_SENAL
#
# Environment (set by CTest): VUELTA_GAME_DIR (staged game), VUELTA_SOURCE_DIR.

set -u

E2E_BIN="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/bin"
E2E_DIR=""      # private temp dir of this test
JUEGO=""        # the test's copy of the game folder; break its data files freely
JUEGO_PID=""
XVFB_PID=""
MENSAJES=""     # file where the stub xmessage records the message boxes
FIN_ESTADO=""   # exit status of the game, when it exited
FIN_SENAL=""    # signal number, when a signal ended it

fallar() {
    echo "FAIL: $*" >&2
    if [ -n "$E2E_DIR" ] && [ -s "$E2E_DIR/juego.log" ]; then
        echo "--- game output ---" >&2
        tail -n 20 "$E2E_DIR/juego.log" >&2
    fi
    exit 1
}

ok() { echo "ok: $*"; }

limpiar() {
    if [ -n "$JUEGO_PID" ] && kill -0 "$JUEGO_PID" 2>/dev/null; then
        kill -KILL "$JUEGO_PID" 2>/dev/null
        wait "$JUEGO_PID" 2>/dev/null
    fi
    if [ -n "$XVFB_PID" ]; then
        kill "$XVFB_PID" 2>/dev/null
        wait "$XVFB_PID" 2>/dev/null
    fi
    if [ -n "$E2E_DIR" ] && [ -z "${E2E_CONSERVAR:-}" ]; then
        rm -rf "$E2E_DIR"
    fi
}

# Starts Xvfb on a display it picks itself (no clash with other tests or servers) with a
# 640x480x24 screen: the game's window then covers the root window exactly.
iniciar_xvfb() {
    local numero="$E2E_DIR/display"
    Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$numero" >"$E2E_DIR/xvfb.log" 2>&1 &
    XVFB_PID=$!
    local i
    for i in $(seq 100); do
        [ -s "$numero" ] && break
        kill -0 "$XVFB_PID" 2>/dev/null || fallar "Xvfb did not start: $(cat "$E2E_DIR/xvfb.log")"
        sleep 0.1
    done
    [ -s "$numero" ] || fallar "Xvfb gave no display number"
    export DISPLAY=":$(head -n 1 "$numero")"
    # The number comes before the server answers; wait until a client gets through.
    for i in $(seq 100); do
        xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    fallar "Xvfb on $DISPLAY does not answer"
}

# Copies the staged game so that a test can remove or spoil its data files.
copiar_juego() {
    [ -n "${VUELTA_GAME_DIR:-}" ] || fallar "VUELTA_GAME_DIR is not set"
    [ -x "$VUELTA_GAME_DIR/vuelta" ] || fallar "no game at $VUELTA_GAME_DIR/vuelta"
    JUEGO="$E2E_DIR/juego"
    cp -r "$VUELTA_GAME_DIR" "$JUEGO"
}

e2e_preparar() {
    for herramienta in Xvfb xdotool xwininfo import convert dat; do
        command -v "$herramienta" >/dev/null || fallar "missing tool: $herramienta"
    done
    E2E_DIR="$(mktemp -d "${TMPDIR:-/tmp}/vuelta_e2e.XXXXXX")"
    trap limpiar EXIT
    MENSAJES="$E2E_DIR/mensajes.txt"
    : >"$MENSAJES"
    # What the game writes (replays, records) stays in the test's folder.
    export XDG_DATA_HOME="$E2E_DIR/datos"
    iniciar_xvfb
    copiar_juego
}

# Puts the staged data files back into the test's copy and forgets earlier message boxes.
restaurar_juego() {
    rm -rf "$JUEGO"
    copiar_juego
    : >"$MENSAJES"
}

# Starts the game in its folder with the stub xmessage first on PATH.
arrancar_juego() {
    (cd "$JUEGO" && PATH="$E2E_BIN:$PATH" VUELTA_XMESSAGE_LOG="$MENSAJES" \
        exec ./vuelta) >"$E2E_DIR/juego.log" 2>&1 &
    JUEGO_PID=$!
}

juego_vivo() { kill -0 "$JUEGO_PID" 2>/dev/null; }

# The id of the game's screen window, empty while none is mapped. Allegro's X11 full-screen
# driver shows a nameless 640x480 window (its named 320x200 one stays unmapped).
ventana_juego() {
    local id
    for id in $(xwininfo -root -children 2>/dev/null | awk '/ 640x480\+0\+0 / { print $1 }'); do
        if xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then
            echo "$id"
            return
        fi
    done
}

# Waits until the game's window is mapped; fails if the game ends first.
esperar_ventana() {
    local limite="${1:-20}" i
    for i in $(seq $((limite * 10))); do
        [ -n "$(ventana_juego)" ] && return 0
        juego_vivo || fallar "the game ended before showing its window"
        sleep 0.1
    done
    fallar "no game window within $limite s"
}

# Keys go where the pointer is (there is no window manager).
apuntar() { xdotool mousemove 320 240; }

# Presses and releases keys (xdotool names: Escape, Return, Up, ...), each held long
# enough for the game's 100 Hz tick to see it down.
pulsar() {
    apuntar
    local tecla
    for tecla in "$@"; do
        xdotool keydown "$tecla"
        sleep 0.15
        xdotool keyup "$tecla"
        sleep 0.15
    done
}

mantener() { apuntar; xdotool keydown "$1"; }
soltar() { apuntar; xdotool keyup "$1"; }

# Clicks the window's close button, as a window manager would: WM_DELETE_WINDOW to the
# game's top-level window (the named one; the full-screen driver leaves it unmapped).
cerrar_ventana() {
    local herramienta="$E2E_DIR/cerrar_ventana"
    if [ ! -x "$herramienta" ]; then
        cc -o "$herramienta" "$(dirname "$E2E_BIN")/herramientas/cerrar_ventana.c" -lX11 ||
            fallar "cannot build cerrar_ventana"
    fi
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

# True when two "r g b" colours differ by at most the tolerance in every channel.
colores_cercanos() {
    local a=($1) b=($2) tolerancia="$3" i d
    for i in 0 1 2; do
        d=$((a[i] - b[i]))
        [ "${d#-}" -le "$tolerancia" ] || return 1
    done
}

# Waits until the game ends, at most the given seconds (then kills it and fails).
# Sets FIN_ESTADO to its exit status, or FIN_SENAL to the signal that ended it.
esperar_fin() {
    local limite="${1:-20}" i
    for i in $(seq $((limite * 10))); do
        juego_vivo || break
        sleep 0.1
    done
    if juego_vivo; then
        kill -KILL "$JUEGO_PID" 2>/dev/null
        wait "$JUEGO_PID" 2>/dev/null
        JUEGO_PID=""
        fallar "the game did not end within $limite s"
    fi
    local estado=0
    wait "$JUEGO_PID" || estado=$?
    JUEGO_PID=""
    FIN_ESTADO=""
    FIN_SENAL=""
    # bash reports death by signal N as 128+N; the game itself only returns 0.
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

# The text of every message box shown, one per line.
mensajes() {
    awk 'prev == "-center" { print } { prev = $0 }' "$MENSAJES"
}

comprobar_sin_mensajes() {
    [ ! -s "$MENSAJES" ] || fallar "unexpected message box: $(mensajes)"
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

# Extracts a raw PNG object of the game's datafile into a file.
extraer_png() {
    dat -e -o "$2" "$JUEGO/data.dat" "$1" >/dev/null 2>&1 || fallar "cannot extract $1 from data.dat"
    [ -s "$2" ] || fallar "extracting $1 from data.dat gave nothing"
}

# Runs the game as prepared, optionally pressing keys once its window is up, and checks that it
# ends cleanly (status 0, window gone) with exactly one message holding every given text; then
# puts the game folder back as it was.
#   caso NAME "KEYS" TEXT...
caso() {
    local nombre="$1" teclas="$2"
    shift 2
    arrancar_juego
    if [ -n "$teclas" ]; then
        esperar_ventana
        sleep 1
        pulsar $teclas
    fi
    esperar_fin 30
    comprobar_salida_limpia
    comprobar_mensaje "$@"
    [ -z "$(ventana_juego)" ] || fallar "$nombre: the game window is still up"
    ok "$nombre: \"$(mensajes)\""
    restaurar_juego
}
