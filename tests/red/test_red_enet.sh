#!/bin/bash
# Races over real ENet on 127.0.0.1 between headless instances (carrerared): two machines,
# three machines with eight people, and three machines of which one is killed mid-race.
# Every machine still there must end with the same step count, state hash and finishing
# order, and write the same replay, which trackcheck --replay verifies.
#   test_red_enet.sh CARRERARED TRACKCHECK TRACK
set -u
CARRERARED=$1
TRACKCHECK=$2
PISTA=$3
DIR=$(mktemp -d "${TMPDIR:-/tmp}/red_enet.XXXXXX")
pids=()
source "$(dirname "$0")/../support/procesos.sh"
trap 'matar_hijos TERM "${pids[@]}"; rm -rf "$DIR"' EXIT
fallos=0

falla() {
    echo "FAIL: $*"
    fallos=1
}

escucha_o_fin() { grep -q '^listening' "$1" || ! hijo_vivo "$2"; } # OUTPUT PID

# carrera NAME HOST_PLAYERS "JOINER_PLAYERS..." [DIE_INDEX DIE_STEP]
carrera() {
    local nombre=$1 jh=$2 unidos=($3) muere=${4:--1} paso=${5:-0}
    local n=$((${#unidos[@]} + 1)) puerto intento
    for intento in 1 2 3; do
        puerto=$((20000 + RANDOM % 30000))
        timeout 200 "$CARRERARED" --host "$puerto" --machines "$n" --players "$jh" \
            --track "$PISTA" --replay "$DIR/$nombre.0.vrp" >"$DIR/$nombre.0.txt" 2>&1 &
        local host=$!
        pids+=("$host")
        # Until the host listens, or ends because its port is taken: at most 10 s.
        sondear 10 escucha_o_fin "$DIR/$nombre.0.txt" "$host"
        grep -q '^listening' "$DIR/$nombre.0.txt" && break
        matar_hijos TERM "$host"
        wait "$host" 2>/dev/null
    done
    grep -q '^listening' "$DIR/$nombre.0.txt" ||
        { falla "$nombre: the host never listened: $(cat "$DIR/$nombre.0.txt")"; return; }
    local i=1 js=()
    for j in "${unidos[@]}"; do
        local extra=()
        [ "$i" -eq "$muere" ] && extra=(--die-at "$paso")
        timeout 200 "$CARRERARED" --join "127.0.0.1:$puerto" --players "$j" "${extra[@]}" \
            --replay "$DIR/$nombre.$i.vrp" >"$DIR/$nombre.$i.txt" 2>&1 &
        js+=($!)
        pids+=($!)
        i=$((i + 1))
    done
    wait "$host" || falla "$nombre: the host ended with status $?: $(cat "$DIR/$nombre.0.txt")"
    i=1
    for p in "${js[@]}"; do
        wait "$p"
        local rc=$?
        if [ "$i" -eq "$muere" ]; then
            [ $rc -eq 137 ] || falla "$nombre: machine $i was not killed (status $rc)"
        else
            [ $rc -eq 0 ] || falla "$nombre: machine $i ended with status $rc: $(cat "$DIR/$nombre.$i.txt")"
        fi
        i=$((i + 1))
    done
    local referencia
    referencia=$(grep -E '^(steps|hash|order|handed)' "$DIR/$nombre.0.txt")
    grep -q '^order \([0-9] \)\{7\}[0-9]$' <<<"$referencia" || falla "$nombre: not every car finished: $referencia"
    for ((i = 1; i < n; i++)); do
        [ "$i" -eq "$muere" ] && continue
        local este
        este=$(grep -E '^(steps|hash|order|handed)' "$DIR/$nombre.$i.txt")
        [ "$este" = "$referencia" ] || falla "$nombre: machine $i ended otherwise: $este vs $referencia"
        cmp -s "$DIR/$nombre.0.vrp" "$DIR/$nombre.$i.vrp" || falla "$nombre: machine $i wrote another replay"
    done
    "$TRACKCHECK" --replay "$DIR/$nombre.0.vrp" >"$DIR/$nombre.check" 2>&1 ||
        falla "$nombre: the replay does not verify: $(tail -2 "$DIR/$nombre.check")"
    echo "$nombre: $(tr '\n' ' ' <<<"$referencia")"
    [ "$muere" -lt 0 ] || echo "$referencia" | grep -q '^handed car' || falla "$nombre: no car was handed to the computer"
}

carrera dos 2 "2"
carrera tres 3 "1 4"
carrera muerta 1 "2 1" 1 2500
[ $fallos -eq 0 ] && echo "all network races ended alike"
exit $fallos
