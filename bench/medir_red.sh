#!/bin/bash
# Races over the network measured in real time: headless machines (carrerared --realtime, 60
# frames and 100 steps a second, one person each) race through the impairment relay
# (retransmisor) on the loopback address, two and four machines at round trips of 0, 50, 100
# and 200 ms, each one-way delay varying by a tenth of the round trip either side, 1 % of the
# datagrams lost. Prints one table (Markdown, as in the README) with a row per race: steps a
# second shown (the host's, from its first step to its last), then the largest of any machine:
# the longest stall, rollbacks a second, their average and largest depth and the processor
# time they add per frame; bytes a second per person (every machine's
# bytes, ENet's headers and 28 bytes of UDP/IP per datagram counted, over every person), and
# whether every machine ended with the same state hash. Then the goals, met or missed.
#
#   bench/medir_red.sh [--build DIR] [--steps N] [--machines "2 4"] [--rtt "0 50 100 200"]
#                      [--loss PCT] [-- CARRERARED OPTIONS...]
#
# DIR is the build folder (default build/), N the steps of each race (default 1500: 15 s).
# Options after "--" go to every machine, e.g. "-- --window 0 --delay 4" races in lockstep,
# as before rollback.
set -u
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$ROOT/build
PASOS=1500
MAQUINAS="2 4"
IDAS="0 50 100 200"
PERDIDA=1
while [ $# -gt 0 ]; do
    case $1 in
    --build) BUILD=$2; shift 2 ;;
    --steps) PASOS=$2; shift 2 ;;
    --machines) MAQUINAS=$2; shift 2 ;;
    --rtt) IDAS=$2; shift 2 ;;
    --loss) PERDIDA=$2; shift 2 ;;
    --) shift; break ;;
    *) echo "usage: $0 [--build DIR] [--steps N] [--machines LIST] [--rtt LIST] [--loss PCT] [-- OPTIONS...]" >&2; exit 2 ;;
    esac
done
CARRERARED=$BUILD/carrerared
RETRANSMISOR=$BUILD/retransmisor
PISTA=$ROOT/tracks/anillo.trk
for b in "$CARRERARED" "$RETRANSMISOR"; do
    [ -x "$b" ] || { echo "medir_red.sh: no $b (build the tools first)" >&2; exit 1; }
done
DIR=$(mktemp -d "${TMPDIR:-/tmp}/medir_red.XXXXXX")
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; rm -rf "$DIR"' EXIT

valor() { sed -n "s|^$2 ||p" "$1" | head -1; } # FILE KEY
mayor() { awk -v a="$1" -v b="$2" 'BEGIN { print (b + 0 > a + 0) ? b : a }'; }

fallos=0
objetivos=()
echo "| round trip (± jitter, loss) | machines | steps/s | longest stall | rollbacks/s | rollback depth, average / largest | rollback ms/frame | bytes/s a person | same hash |"
echo "|---|---:|---:|---:|---:|---:|---:|---:|---|"
for rtt in $IDAS; do
    for n in $MAQUINAS; do
        rm -f "$DIR"/*.txt
        listo=0
        for intento in 1 2 3; do # a free pair of ports
            P=$((20000 + RANDOM % 30000))
            R=$((P + 1))
            "$RETRANSMISOR" --listen "$R" --to "127.0.0.1:$P" --rtt "$rtt" --jitter $((rtt / 10)) \
                --loss "$PERDIDA" --seconds 300 --seed "$intento" >"$DIR/relay.txt" 2>&1 &
            relay=$!
            pids=("$relay")
            timeout 280 "$CARRERARED" --host "$P" --machines "$n" --track "$PISTA" --realtime \
                --end-at "$PASOS" "$@" >"$DIR/0.txt" 2>&1 &
            pids+=($!)
            for ((t = 0; t < 100; t++)); do # until both listen or one ended, 10 s at most
                grep -q '^listening' "$DIR/0.txt" && grep -q '^relaying' "$DIR/relay.txt" && break
                kill -0 "${pids[1]}" 2>/dev/null && kill -0 "$relay" 2>/dev/null || break
                sleep 0.1
            done
            if grep -q '^listening' "$DIR/0.txt" && grep -q '^relaying' "$DIR/relay.txt"; then
                listo=1
                break
            fi
            for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
            wait 2>/dev/null
        done
        [ $listo -eq 1 ] || { echo "medir_red.sh: no free ports" >&2; exit 1; }
        for ((i = 1; i < n; i++)); do
            timeout 280 "$CARRERARED" --join "127.0.0.1:$R" --realtime "$@" >"$DIR/$i.txt" 2>&1 &
            pids+=($!)
        done
        for p in "${pids[@]:1}"; do wait "$p"; done
        kill -TERM "$relay"
        wait "$relay"
        bytes=0 personas=0 parada=0 cpu=0 mayorProf=0 vueltas=0 media=0
        for ((i = 0; i < n; i++)); do
            bytes=$((bytes + $(valor "$DIR/$i.txt" bytes/s || echo 0)))
            personas=$((personas + $(valor "$DIR/$i.txt" people)))
            parada=$(mayor "$parada" "$(valor "$DIR/$i.txt" "longest stall ms")")
            cpu=$(mayor "$cpu" "$(valor "$DIR/$i.txt" "rollback ms/frame")")
            prof=$(valor "$DIR/$i.txt" "rollback depth average")
            mayorProf=$(mayor "$mayorProf" "${prof#* largest }")
            media=$(mayor "$media" "${prof%% largest*}")
            vueltas=$(mayor "$vueltas" "$(valor "$DIR/$i.txt" rollbacks/s)")
        done
        hashes=$(cat "$DIR"/[0-9]*.txt | sed -n 's/^hash //p' | sort -u | wc -l)
        finales=$(grep -l '^hash ' "$DIR"/[0-9]*.txt | wc -l)
        igual=yes
        if [ "$hashes" -ne 1 ] || [ "$finales" -ne "$n" ]; then
            igual=NO
            fallos=1
            grep -H -v '^\(rollback\|bytes\|people\|shown/s\|longest\)' "$DIR"/[0-9]*.txt >&2
        fi
        porPersona=$((bytes / (personas > 0 ? personas : 1)))
        ritmo=$(valor "$DIR/0.txt" shown/s)
        printf '| %d ms (± %d ms, %s %%) | %d | %s | %s ms | %s | %s / %s | %s | %s | %s |\n' \
            "$rtt" $((rtt / 10)) "$PERDIDA" "$n" "$ritmo" "$parada" \
            "$vueltas" "$media" "$mayorProf" "$cpu" "$porPersona" "$igual"
        # The goals: 100 steps a second (within half a step) up to 200 ms, going back under
        # 0.3 ms a frame at 200 ms, under 2 KB/s a person.
        awk -v r="$ritmo" 'BEGIN { exit !(r + 0 >= 99.5) }' ||
            objetivos+=("$rtt ms, $n machines: $ritmo steps/s (goal 100)")
        if [ "$rtt" -ge 200 ]; then
            awk -v c="$cpu" 'BEGIN { exit !(c + 0 < 0.3) }' ||
                objetivos+=("$rtt ms, $n machines: going back costs $cpu ms a frame (goal < 0.3)")
        fi
        [ "$porPersona" -lt 2048 ] ||
            objetivos+=("$rtt ms, $n machines: $porPersona bytes/s a person (goal < 2048)")
    done
done
echo
echo "($PASOS steps a race, one person a machine, track anillo; $(nproc) processors, load $(cut -d' ' -f1-3 /proc/loadavg) at the end.)"
if [ ${#objetivos[@]} -eq 0 ]; then
    echo "every goal met: 100 steps/s, rollbacks under 0.3 ms a frame at 200 ms, under 2 KB/s a person"
else
    printf 'goal missed: %s\n' "${objetivos[@]}"
fi
exit $fallos
