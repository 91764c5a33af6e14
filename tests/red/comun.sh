# What the headless network tests share: source it after setting DIR (their scratch folder)
# and TRACKCHECK. The host's process is HOST, the joining machines' JS (in joining order);
# machine I's output is $DIR/NAME.I.txt and its replay $DIR/NAME.I.vrp (the host is 0).
fallos=0

falla() {
    echo "FAIL: $*"
    fallos=1
}

# What a machine told of the race's end.
final() { grep -E '^(steps|hash|order|handed)' "$1"; }

# Waits for the host and the joiners of JS, compares what they told and wrote, and re-runs
# the host's replay headless: every stored hash must match, with the race's step count and
# finishing order. A relay (RELE, when set) is stopped once the machines have ended.
#   comprobar NAME [KILLED_INDEX]
comprobar() {
    local nombre=$1 muerta=${2:--1} i p rc
    local n=$((${#JS[@]} + 1))
    wait "$HOST" || falla "$nombre: the host ended with status $?: $(cat "$DIR/$nombre.0.txt")"
    i=1
    for p in "${JS[@]}"; do
        wait "$p"
        rc=$?
        if [ "$i" -eq "$muerta" ]; then
            [ $rc -eq 137 ] || falla "$nombre: machine $i was not killed (status $rc)"
        else
            [ $rc -eq 0 ] || falla "$nombre: machine $i ended with status $rc: $(cat "$DIR/$nombre.$i.txt")"
        fi
        i=$((i + 1))
    done
    [ -z "${RELE:-}" ] || matar_hijos TERM "$RELE"
    local referencia
    referencia=$(final "$DIR/$nombre.0.txt")
    grep -q '^order \([0-9] \)\{7\}[0-9]$' <<<"$referencia" || falla "$nombre: not every car finished: $referencia"
    for ((i = 1; i < n; i++)); do
        [ "$i" -eq "$muerta" ] && continue
        local este
        este=$(final "$DIR/$nombre.$i.txt")
        [ "$este" = "$referencia" ] || falla "$nombre: machine $i ended otherwise: $este vs $referencia"
        cmp -s "$DIR/$nombre.0.vrp" "$DIR/$nombre.$i.vrp" || falla "$nombre: machine $i wrote another replay"
    done
    "$TRACKCHECK" --replay "$DIR/$nombre.0.vrp" >"$DIR/$nombre.check" 2>&1 ||
        falla "$nombre: the replay does not verify: $(tail -2 "$DIR/$nombre.check")"
    # The re-run: its steps and finishing order ("1. car 3 ...") are the race's.
    local pasos orden
    pasos=$(sed -n 's/^replay .*, \([0-9]*\) steps (.*/\1/p' "$DIR/$nombre.check")
    orden=$(sed -n 's/^[0-9]*\. car \([0-9]*\).*/\1/p' "$DIR/$nombre.check" | tr '\n' ' ')
    [ "steps $pasos" = "$(grep '^steps' <<<"$referencia")" ] ||
        falla "$nombre: the replay re-run has $pasos steps: $referencia"
    [ "order ${orden% }" = "$(grep '^order' <<<"$referencia")" ] ||
        falla "$nombre: the replay re-run finishes in another order: $orden vs $referencia"
    local rele=""
    [ -s "$DIR/$nombre.rele.txt" ] && rele="($(tail -1 "$DIR/$nombre.rele.txt"))"
    echo "$nombre: $(tr '\n' ' ' <<<"$referencia")$rele"
    [ "$muerta" -lt 0 ] || grep -q '^handed car' <<<"$referencia" ||
        falla "$nombre: no car was handed to the computer"
}
