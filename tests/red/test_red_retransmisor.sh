#!/bin/bash
# Races over real ENet through the impairment relay (retransmisor) on 127.0.0.1, as over an
# internet path: every datagram delayed by half a 60 ms round trip, give or take 6 ms (so
# datagrams overtake each other), 2 % lost and 2 % duplicated. On a one-lap track two, three
# and four machines race to the end, and three machines race while one is killed from outside
# (SIGKILL) mid-race. Every machine still there must end with the same step count, state hash,
# finishing order and hand-overs, and write the same replay; trackcheck --replay re-runs that
# replay headless: every stored hash must match, and it must end with the same step count and
# finishing order. The killed machine's cars must be the computer's from one step on.
#   test_red_retransmisor.sh CARRERARED RETRANSMISOR TRACKCHECK TRACK
set -u
CARRERARED=$1
RETRANSMISOR=$2
TRACKCHECK=$3
DIR=$(mktemp -d "${TMPDIR:-/tmp}/red_retransmisor.XXXXXX")
pids=()
source "$(dirname "$0")/../support/procesos.sh"
trap 'matar_hijos TERM "${pids[@]}"; rm -rf "$DIR"' EXIT
source "$(dirname "$0")/comun.sh"
# The track, one lap: a race is a few seconds.
PISTA=$DIR/anillo.trk
sed '2s/.*/1/' "$4" >"$PISTA"


listo_o_fin() { grep -q "$1" "$2" || ! hijo_vivo "$3"; } # PATTERN OUTPUT PID

# A host on a free port and the relay in front of it: PUERTO (the relay's, where the joiners
# go), HOST and RELE are set. False when either never listened.
#   montar NAME MACHINES HOST_PLAYERS
montar() {
    local nombre=$1 n=$2 jh=$3 intento p
    for intento in 1 2 3; do
        p=$((20000 + RANDOM % 30000))
        PUERTO=$((p + 1))
        "$RETRANSMISOR" --listen "$PUERTO" --to "127.0.0.1:$p" --rtt 60 --jitter 6 --loss 2 \
            --dup 2 --seed "$intento" --seconds 200 >"$DIR/$nombre.rele.txt" 2>&1 &
        RELE=$!
        pids+=("$RELE")
        timeout 200 "$CARRERARED" --host "$p" --machines "$n" --players "$jh" --track "$PISTA" \
            --replay "$DIR/$nombre.0.vrp" >"$DIR/$nombre.0.txt" 2>&1 &
        HOST=$!
        pids+=("$HOST")
        # Until both listen, or one ends because its port is taken: at most 10 s each.
        sondear 10 listo_o_fin '^relaying' "$DIR/$nombre.rele.txt" "$RELE"
        sondear 10 listo_o_fin '^listening' "$DIR/$nombre.0.txt" "$HOST"
        grep -q '^relaying' "$DIR/$nombre.rele.txt" && grep -q '^listening' "$DIR/$nombre.0.txt" &&
            return 0
        matar_hijos TERM "$HOST" "$RELE"
    done
    falla "$nombre: no host and relay: $(cat "$DIR/$nombre.0.txt" "$DIR/$nombre.rele.txt")"
    return 1
}

# Starts joining machine I with P people through the relay: its PID is added to JS.
# (carrerared gives up by itself after 240 s; timeout stands in front of it but for a machine
# to be killed, which must be carrerared itself.)
#   unir NAME I P [EXTRA...]
unir() {
    local nombre=$1 i=$2 j=$3 limite=(timeout 200)
    shift 3
    [ "${1:-}" = --progress ] && limite=()
    "${limite[@]}" "$CARRERARED" --join "127.0.0.1:$PUERTO" --players "$j" "$@" \
        --replay "$DIR/$nombre.$i.vrp" >"$DIR/$nombre.$i.txt" 2>&1 &
    JS+=($!)
    pids+=($!)
}

# carrera NAME HOST_PLAYERS "JOINER_PLAYERS..."
carrera() {
    local nombre=$1 jh=$2 unidos=($3) i=1 j
    montar "$nombre" $((${#unidos[@]} + 1)) "$jh" || return
    JS=()
    for j in "${unidos[@]}"; do
        unir "$nombre" "$i" "$j"
        i=$((i + 1))
    done
    comprobar "$nombre"
}

carrera dos 1 "1"
carrera tres 2 "1 3"
carrera cuatro 1 "1 1 1"

# Three machines; the first joining machine, once it has shown 600 steps, is killed from
# here as if switched off: its cars must be the computer's on the others, which finish alike.
montar muerta 3 1 && {
    JS=()
    unir muerta 1 2 --progress 600
    unir muerta 2 1
    if sondear 60 listo_o_fin '^at step' "$DIR/muerta.1.txt" "${JS[0]}"; then
        kill -KILL "${JS[0]}"
    else
        falla "muerta: machine 1 never reached step 600: $(cat "$DIR/muerta.1.txt")"
    fi
    comprobar muerta 1
    # Its two cars (which two depends on the order the machines said hello), at one step.
    traspasos=$(sed -n 's/^handed car [0-9]* at step //p' "$DIR/muerta.0.txt" | sort -u)
    [ "$(grep -c '^handed car' "$DIR/muerta.0.txt")" -eq 2 ] && [ "$(wc -l <<<"$traspasos")" -eq 1 ] &&
        [ "$traspasos" -ge 600 ] ||
        falla "muerta: the killed machine's two cars were not handed at one step: $(final "$DIR/muerta.0.txt")"
}

[ $fallos -eq 0 ] && echo "all races through the relay ended alike"
exit $fallos
