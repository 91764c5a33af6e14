#!/bin/bash
# Races over real ENet on 127.0.0.1 between headless instances (carrerared): two machines,
# three machines with eight people, and three machines of which one is killed mid-race.
# Every machine still there must end with the same step count, state hash and finishing
# order, and write the same replay, which trackcheck --replay verifies. Then the host under
# siege from another loopback address (127.0.0.2): a flood of connection attempts dropped
# without a goodbye, and seven connections that say hello and idle; a genuine joining machine
# that comes during the siege and one that comes right after it both get a place and race.
#   test_red_enet.sh CARRERARED TRACKCHECK TRACK
set -u
CARRERARED=$1
TRACKCHECK=$2
PISTA=$3
DIR=$(mktemp -d "${TMPDIR:-/tmp}/red_enet.XXXXXX")
pids=()
source "$(dirname "$0")/../support/procesos.sh"
trap 'matar_hijos TERM "${pids[@]}"; rm -rf "$DIR"' EXIT
source "$(dirname "$0")/comun.sh"

escucha_o_fin() { grep -q '^listening' "$1" || ! hijo_vivo "$2"; } # OUTPUT PID

# Starts a host on a free port: PUERTO and HOST are set. False when it never listened.
#   anfitrion NAME MACHINES HOST_PLAYERS
anfitrion() {
    local nombre=$1 n=$2 jh=$3 intento
    for intento in 1 2 3; do
        PUERTO=$((20000 + RANDOM % 30000))
        timeout 200 "$CARRERARED" --host "$PUERTO" --machines "$n" --players "$jh" \
            --track "$PISTA" --replay "$DIR/$nombre.0.vrp" >"$DIR/$nombre.0.txt" 2>&1 &
        HOST=$!
        pids+=("$HOST")
        # Until the host listens, or ends because its port is taken: at most 10 s.
        sondear 10 escucha_o_fin "$DIR/$nombre.0.txt" "$HOST"
        grep -q '^listening' "$DIR/$nombre.0.txt" && return 0
        matar_hijos TERM "$HOST"
        wait "$HOST" 2>/dev/null
    done
    falla "$nombre: the host never listened: $(cat "$DIR/$nombre.0.txt")"
    return 1
}

# Starts joining machine I with P people: its PID is added to JS.
#   unir NAME I P [EXTRA...]
unir() {
    local nombre=$1 i=$2 j=$3
    shift 3
    timeout 200 "$CARRERARED" --join "127.0.0.1:$PUERTO" --players "$j" "$@" \
        --replay "$DIR/$nombre.$i.vrp" >"$DIR/$nombre.$i.txt" 2>&1 &
    JS+=($!)
    pids+=($!)
}

# carrera NAME HOST_PLAYERS "JOINER_PLAYERS..." [DIE_INDEX DIE_STEP]
carrera() {
    local nombre=$1 jh=$2 unidos=($3) muere=${4:--1} paso=${5:-0}
    anfitrion "$nombre" $((${#unidos[@]} + 1)) "$jh" || return
    local i=1 j
    JS=()
    for j in "${unidos[@]}"; do
        if [ "$i" -eq "$muere" ]; then unir "$nombre" "$i" "$j" --die-at "$paso"; else unir "$nombre" "$i" "$j"; fi
        i=$((i + 1))
    done
    comprobar "$nombre" "$muere"
}

linea_o_fin() { grep -q "$1" "$2" || ! hijo_vivo "$3"; } # PATTERN OUTPUT PID

# asedio NAME SIEGE_ARGS... (@PORT@ stands for the host's port): a host of three machines besieged from 127.0.0.2; the first
# joiner comes once the siege is under way, the second once the flood is over (or, for
# connections held, while they are still held).
asedio() {
    local nombre=$1
    shift
    anfitrion "$nombre" 3 1 || return
    timeout 200 "$CARRERARED" "${@//@PORT@/$PUERTO}" --from 127.0.0.2 >"$DIR/$nombre.asedio.txt" 2>&1 &
    local sitio=$!
    pids+=("$sitio")
    sondear 20 linea_o_fin '^\(flooding\|holding\)' "$DIR/$nombre.asedio.txt" "$sitio" ||
        { falla "$nombre: the siege never started"; return; }
    grep -q '^\(flooding\|holding\)' "$DIR/$nombre.asedio.txt" ||
        { falla "$nombre: the siege could not start: $(cat "$DIR/$nombre.asedio.txt")"; return; }
    JS=()
    unir "$nombre" 1 1
    if grep -q '^flooding' "$DIR/$nombre.asedio.txt"; then
        wait "$sitio" || falla "$nombre: the flood failed: $(cat "$DIR/$nombre.asedio.txt")"
    else
        sondear 20 linea_o_fin 'too many connections from its address' "$DIR/$nombre.0.txt" "$HOST"
    fi
    unir "$nombre" 2 1
    comprobar "$nombre"
    echo "$nombre: $(tr '\n' ' ' <"$DIR/$nombre.asedio.txt")"
    matar_hijos TERM "$sitio"
}

carrera dos 2 "2"
carrera tres 3 "1 4"
carrera muerta 1 "2 1" 1 2500
asedio inundada --flood 127.0.0.1:@PORT@ --count 400
asedio retenida --hold 7 --join 127.0.0.1:@PORT@ --seconds 60
[ $fallos -eq 0 ] && echo "all network races ended alike"
exit $fallos
