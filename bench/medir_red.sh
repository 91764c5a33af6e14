#!/bin/bash
# Races of headless machines (carrerared) through the impairment relay (retransmisor) on the
# loopback address, at round trips of 0, 20, 50, 100 and 200 ms (jitter a tenth of it, 1 %
# loss from 20 ms on), and prints one line per race: steps a second shown, the longest stall,
# the rollbacks, and bytes a second per person (all machines' bytes over all people, UDP/IP
# headers counted).
#   medir_red.sh CARRERARED RETRANSMISOR TRACK [MACHINES] [STEPS] [CARRERARED OPTIONS...]
# e.g. "... 2 1000 --window 0 --delay 4" races in lockstep, as before rollback; without
# --realtime among the options the machines run as fast as the network lets them.
set -u
CARRERARED=$1
RETRANSMISOR=$2
PISTA=$3
MAQUINAS=${4:-2}
PASOS=${5:-1000}
shift 5 2>/dev/null || shift $#
DIR=$(mktemp -d "${TMPDIR:-/tmp}/medir_red.XXXXXX")
trap 'rm -rf "$DIR"' EXIT

valor() { sed -n "s|^$2 ||p" "$1" | head -1; } # FILE KEY

for rtt in 0 20 50 100 200; do
    perdida=1
    [ "$rtt" -eq 0 ] && perdida=0
    P=$((20000 + RANDOM % 30000))
    R=$((P + 1))
    "$RETRANSMISOR" --listen "$R" --to "127.0.0.1:$P" --rtt "$rtt" --jitter $((rtt / 10)) \
        --loss "$perdida" --seconds 300 >"$DIR/relay.txt" &
    relay=$!
    timeout 280 "$CARRERARED" --host "$P" --machines "$MAQUINAS" --track "$PISTA" \
        --end-at "$PASOS" "$@" >"$DIR/0.txt" 2>&1 &
    pids=($!)
    for ((t = 0; t < 100; t++)); do # until the host listens, 10 s at most
        grep -q '^listening' "$DIR/0.txt" && break
        sleep 0.1
    done
    for ((i = 1; i < MAQUINAS; i++)); do
        timeout 280 "$CARRERARED" --join "127.0.0.1:$R" "$@" >"$DIR/$i.txt" 2>&1 &
        pids+=($!)
    done
    wait "${pids[@]}"
    kill -TERM "$relay"
    wait "$relay"
    bytes=0
    personas=0
    parada=0
    for ((i = 0; i < MAQUINAS; i++)); do
        bytes=$((bytes + $(valor "$DIR/$i.txt" bytes/s)))
        personas=$((personas + $(valor "$DIR/$i.txt" people)))
        p=$(valor "$DIR/$i.txt" "longest stall ms")
        [ "${p:-0}" -gt "$parada" ] && parada=$p
    done
    printf '%3d ms: %s steps/s, longest stall %s ms, %s rollbacks/s, depth %s, rollback ms/frame %s, %d bytes/s per person, hashes %s\n' \
        "$rtt" "$(valor "$DIR/0.txt" shown/s)" "$parada" "$(valor "$DIR/0.txt" rollbacks/s)" \
        "$(valor "$DIR/0.txt" "rollback depth")" "$(valor "$DIR/0.txt" "rollback ms/frame")" \
        $((bytes / (personas > 0 ? personas : 1))) \
        "$(cat "$DIR"/[0-9]*.txt | sed -n 's/^hash //p' | sort -u | tr '\n' ' ')"
    if [ "$(cat "$DIR"/[0-9]*.txt | sed -n 's/^hash //p' | sort -u | wc -l)" -ne 1 ]; then
        grep -H -v '^\(rollback\|bytes\|people\|shown/s\|longest\)' "$DIR"/[0-9]*.txt
    fi
done
