#!/bin/bash
# A race over the network as over the internet: a host (--host) and a joining game, each in
# its own X server, the joiner reaching the host through the impairment relay (retransmisor)
# at a 100 ms round trip (± 10 ms each way, 1 % of the datagrams lost). Both race; both race
# clocks keep time with the wall clock (tesseract reads each clock twice, some 10 s apart, and
# the time the clock ran must be the wall time that passed between the two screenshots); Esc
# on the host brings both back to their menus.
source "$(dirname "$0")/lib.sh"
e2e_preparar

RETRANSMISOR=${VUELTA_BUILD_DIR:-}/retransmisor
[ -x "$RETRANSMISOR" ] || fallar "no relay at $RETRANSMISOR (VUELTA_BUILD_DIR)"

source "$(dirname "$0")/red.sh"
RELE=""
trap 'matar_hijos KILL "$ANFITRION" "$UNIDO"; matar_hijos TERM "$RELE" "$XVFB_A"; limpiar' EXIT

# The relay in front of the host's port, on free ports.
rele_escucha() { grep -q '^relaying' "$E2E_DIR/rele.txt" || ! hijo_vivo "$RELE"; }
for intento in 1 2 3; do
    PUERTO=$((20000 + RANDOM % 30000))
    PUERTO_RELE=$((PUERTO + 1))
    "$RETRANSMISOR" --listen "$PUERTO_RELE" --to "127.0.0.1:$PUERTO" --rtt 100 --jitter 10 \
        --loss 1 --seconds 500 >"$E2E_DIR/rele.txt" 2>&1 &
    RELE=$!
    sondear 10 rele_escucha
    grep -q '^relaying' "$E2E_DIR/rele.txt" && break
    matar_hijos TERM "$RELE"
    [ "$intento" -lt 3 ] || fallar "the relay never listened: $(cat "$E2E_DIR/rele.txt")"
done

red_arrancar_anfitrion "$PUERTO"
red_arrancar_unido "127.0.0.1:$PUERTO_RELE"
red_listos
ok "the joiner connects through the relay and says ready"

pulsar_hasta Return "the race on the host" "$E2E_DIR/a_carrera.png" muestra_carrera
en_b
esperar_pantalla "the race on the joiner" "$E2E_DIR/b_carrera.png" muestra_carrera
ok "the host's Start begins the race on both machines"

# The race clock of a picture in centiseconds (MM:SS:CC): tesseract reads the clock's region
# (its lit segments only, the unlit ones being dim, enlarged and thickened so that each digit
# is one stroke, dark on light), and the reading counts only when it is the one the lit
# segments themselves spell (herramientas/siete_segmentos.awk): tesseract now and then takes
# a seven-segment 7 for a 1, and a misread time must not be taken for the clock's. False when
# the two differ or nothing can be read.
leer_reloj() { # PICTURE
    local reloj=($(region_reloj)) texto segmentos
    convert "$1" -crop "${reloj[2]}x${reloj[3]}+${reloj[0]}+${reloj[1]}" +repage -colorspace Gray \
        -depth 8 "$E2E_DIR/reloj.png" || fallar "cannot crop $1"
    convert "$E2E_DIR/reloj.png" -filter point -resize 400% -threshold 45% \
        -morphology Dilate Disk:2 -negate -bordercolor white -border 20 "$E2E_DIR/reloj_ocr.png" ||
        fallar "cannot prepare $1 for tesseract"
    texto=$(tesseract "$E2E_DIR/reloj_ocr.png" - --psm 7 -c tessedit_char_whitelist=0123456789: \
        2>/dev/null) || fallar "tesseract failed"
    segmentos=$(convert "$E2E_DIR/reloj.png" txt:- | awk -f "$(dirname "$0")/herramientas/siete_segmentos.awk")
    [[ $texto =~ ^([0-9]{2}):([0-9]{2}):([0-9]{2})$ ]] || return 1
    [ "${BASH_REMATCH[1]}${BASH_REMATCH[2]}${BASH_REMATCH[3]}" = "$segmentos" ] || return 1
    echo $((10#${BASH_REMATCH[1]} * 6000 + 10#${BASH_REMATCH[2]} * 100 + 10#${BASH_REMATCH[3]}))
}

# A screenshot of the current display with the wall time just before and just after it (ms),
# and the clock it shows: sets LEIDO (centiseconds), ANTES and DESPUES. False while the clock
# cannot be read, or stands at 00:00:00 (the start lights).
mirar_reloj() { # FILE
    ANTES=$(date +%s%3N)
    captura "$1"
    DESPUES=$(date +%s%3N)
    LEIDO=$(leer_reloj "$1") && [ "$LEIDO" -gt 0 ]
}
reloj_legible() { juego_vivo || fallar "the game ended while its clock was read"; mirar_reloj "$1"; }

# Reads a machine's clock now: sets <PREFIX>_LEIDO, <PREFIX>_ANTES, <PREFIX>_DESPUES.
medir() { # PREFIX FILE
    sondear "$E2E_ESPERA" reloj_legible "$2" ||
        fallar "the clock of $2 could not be read within $E2E_ESPERA s"
    printf -v "$1_LEIDO" %s "$LEIDO"
    printf -v "$1_ANTES" %s "$ANTES"
    printf -v "$1_DESPUES" %s "$DESPUES"
}

# Time is kept from the race's first seconds on: the first readings once both clocks are
# past 5 s, when the machines have long had each other's inputs.
pasado_5s() { reloj_legible "$1" && [ "$LEIDO" -ge 500 ]; }
en_a
esperar_pantalla "the host's clock past 5 s" "$E2E_DIR/a_5s.png" pasado_5s
en_b
esperar_pantalla "the joiner's clock past 5 s" "$E2E_DIR/b_5s.png" pasado_5s
en_a
medir A1 "$E2E_DIR/a_reloj1.png"
en_b
medir B1 "$E2E_DIR/b_reloj1.png"
# Some ten seconds of racing: the longer, the finer the check.
diez_segundos() { [ $(($(date +%s%3N) - A1_DESPUES)) -ge 10000 ]; }
sondear 20 diez_segundos
en_a
medir A2 "$E2E_DIR/a_reloj2.png"
en_b
medir B2 "$E2E_DIR/b_reloj2.png"

# Between two screenshots of a machine the clock must have run the wall time that passed,
# taken between the middles of the screenshots. Allowed: half of each screenshot's span (the
# clock was caught somewhere in it), a centisecond and a frame (60 a second) of each reading,
# and 0.5 % of the time (a race at 99.5 steps a second instead of 100 fails; lockstep at
# 100 ms ran 40 a second).
comprobar_reloj() { # NAME PREFIX1 PREFIX2
    local l1=$2_LEIDO a1=$2_ANTES d1=$2_DESPUES l2=$3_LEIDO a2=$3_ANTES d2=$3_DESPUES
    local reloj=$(((${!l2} - ${!l1}) * 10))
    local pared=$(((${!a2} + ${!d2} - ${!a1} - ${!d1}) / 2))
    local margen=$(((${!d1} - ${!a1} + ${!d2} - ${!a2}) / 2 + 2 * (10 + 17) + pared / 200))
    local error=$((reloj > pared ? reloj - pared : pared - reloj))
    echo "$1: the clock ran $reloj ms (from $((${!l1} * 10)) ms to $((${!l2} * 10)) ms) in $pared ms of wall time (off by $error ms, allowed $margen)"
    [ "$error" -le "$margen" ] || fallar "$1's race clock does not keep time with the wall clock"
}
comprobar_reloj "the host" A1 A2
comprobar_reloj "the joiner" B1 B2
ok "both race clocks keep time with the wall clock"

red_esc_anfitrion
ok "Esc on the host brings both back to their menus"

matar_hijos TERM "$UNIDO" "$ANFITRION"
JUEGO_PID=""
matar_hijos TERM "$RELE" "$XVFB_A" "$XVFB_B"
echo "relayed through a 100 ms path: $(cat "$E2E_DIR/rele.txt" | tail -1)"
echo "all e2e internet race checks passed"
