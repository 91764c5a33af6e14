# Process and polling helpers shared by the test scripts (sourced by tests/e2e/lib.sh and
# tests/red/test_red_enet.sh).

# True while PID is a live child of this script. A child that has ended and been reaped
# leaves its number free, and with many tests starting processes at once the kernel soon
# gives it to another test's game: never take that for ours, never kill it.
hijo_vivo() {
    local estado
    estado=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
    estado=(${estado##*) }) # the state and the parent's PID follow the command's name
    [ "${estado[0]}" != Z ] && [ "${estado[1]}" = "$$" ]
}

# Kills those of the given PIDs that are still live children of this script, and reaps them.
#   matar_hijos SIGNAL PID...
matar_hijos() {
    local senal="$1" pid
    shift
    for pid in "$@"; do
        [ -n "$pid" ] && hijo_vivo "$pid" || continue
        kill "-$senal" "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
}

# Runs a condition about ten times a second until it holds or at least the seconds have
# passed; the status tells which. The one way the test scripts wait for something.
#   sondear SECONDS CONDITION [ARGS...]
sondear() {
    local fin=$((SECONDS + $1)) # SECONDS counts whole seconds: wait until it is past fin
    shift
    until "$@"; do
        [ "$SECONDS" -le "$fin" ] || return 1
        sleep 0.1
    done
}
