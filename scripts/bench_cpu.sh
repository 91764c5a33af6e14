#!/usr/bin/env bash
# Processor time of the game and of the X server during a one-player race under Xvfb, with
# the frame limit off, at 60 and at 100 frames a second, at 100 with sound (ALSA's default
# device made its `null` plugin, which takes whatever the game mixes: no sound card needed),
# and while it shows a replay at 60 frames a second (`--replay`, the golden one-player
# replay), each as a share of one core. The other runs have no sound device (ALSA's default
# names a card that does not exist), so the game runs silent, as on a machine without one.
#   scripts/bench_cpu.sh [game-dir] [seconds]
# game-dir defaults to build/game (the staged game); seconds to 20. Needs Xvfb and xdotool.
# The share is (user + system time, fields 14 and 15 of /proc/PID/stat) / wall time, measured
# over the same interval for both processes; the load average shows how busy the machine was.
set -euo pipefail

source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
juego="$(cd "${1:-$source_dir/build/game}" && pwd)"
segundos="${2:-20}"
[ -x "$juego/vuelta" ] || { echo "no game at $juego/vuelta (build it first)" >&2; exit 1; }
for h in Xvfb xdotool xwininfo; do
    command -v "$h" >/dev/null || { echo "missing tool: $h" >&2; exit 1; }
done

tmp="$(mktemp -d "${TMPDIR:-/tmp}/vuelta_bench_cpu.XXXXXX")"
xvfb_pid=""
juego_pid=""
limpiar() {
    [ -n "$juego_pid" ] && kill -KILL "$juego_pid" 2>/dev/null && wait "$juego_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$tmp"
}
trap limpiar EXIT

# -noreset: the server resets when its last client leaves (the probe below, or a game between
# runs), and a game connecting meanwhile has its connection cut and cannot start.
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp -noreset 3>"$tmp/display" >"$tmp/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n 1 "$tmp/display")"
for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done

# A private copy with no configuration file of its own, so only the option sets the limit;
# but for one key: the null device takes at once whatever it is sent, and Allegro's driver
# sends it a fragment each time its background thread runs (every 10 ms), so a fragment of
# 10 ms (441 frames at 44100 Hz) makes the game mix about as much as a sound card would
# play (measured: 0.84 to 1 times real time), where the default fragment mixes twice that.
cp -r "$juego" "$tmp/juego"
printf '[sound]\nalsa_fragsize = 441\n' >"$tmp/juego/allegro.cfg"

# ALSA's configuration for the runs without and with sound.
mkdir -p "$tmp/sin_sonido/alsa" "$tmp/con_sonido/alsa"
echo 'pcm.!default { type hw card 7 }' >"$tmp/sin_sonido/alsa/asoundrc"
echo 'pcm.!default { type null }' >"$tmp/con_sonido/alsa/asoundrc"
alsa="$tmp/sin_sonido"

tic=$(getconf CLK_TCK)
cpu_de() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# The game's main thread alone (menu, race, drawing, presentation); the rest of the game's
# time is spent by the library's timer and X input threads.
cpu_principal() { awk '{ print $14 + $15 }' "/proc/$1/task/$1/stat"; }
ahora() { date +%s.%N; }

ventana_visible() {
    local id
    for id in $(xwininfo -root -children 2>/dev/null | awk '/ 640x480\+0\+0 / { print $1 }'); do
        xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && return 0
    done
    return 1
}

pulsar() {
    xdotool mousemove 320 240 keydown "$1"
    sleep 0.15
    xdotool keyup "$1"
    sleep 0.15
}

# One race: prints "game% main-thread% xserver%" over the given seconds of racing.
medir() {
    (cd "$tmp/juego" && XDG_CONFIG_HOME="$alsa" exec ./vuelta "$@") >"$tmp/juego.log" 2>&1 &
    juego_pid=$!
    for _ in $(seq 200); do ventana_visible && break; sleep 0.1; done
    if ! ventana_visible; then
        if kill -0 "$juego_pid" 2>/dev/null; then
            echo "the game showed no window in 20 s" >&2
        else
            local estado
            wait "$juego_pid" && estado=0 || estado=$?
            juego_pid=""
            echo "the game ended (status $estado) before showing its window" >&2
        fi
        sed 's/^/  game: /' "$tmp/juego.log" >&2
        exit 1
    fi
    sleep 1
    local repeticion=0
    [ "${1:-}" = --replay ] && repeticion=1
    if [ $repeticion = 0 ]; then
        pulsar Return # Start: a race with one player
        sleep 2       # the race loads its track and picture
        xdotool mousemove 320 240 keydown Up # player 1 drives
    fi
    local j0 p0 x0 t0 j1 p1 x1 t1
    j0=$(cpu_de "$juego_pid"); p0=$(cpu_principal "$juego_pid"); x0=$(cpu_de "$xvfb_pid")
    t0=$(ahora)
    sleep "$segundos"
    j1=$(cpu_de "$juego_pid"); p1=$(cpu_principal "$juego_pid"); x1=$(cpu_de "$xvfb_pid")
    t1=$(ahora)
    if [ $repeticion = 0 ]; then
        xdotool keyup Up
        pulsar Escape # leave the race
    fi
    pulsar Escape # leave the game
    for _ in $(seq 100); do kill -0 "$juego_pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$juego_pid" 2>/dev/null || true
    wait "$juego_pid" 2>/dev/null || true
    juego_pid=""
    awk -v j=$((j1 - j0)) -v p=$((p1 - p0)) -v x=$((x1 - x0)) -v t0="$t0" -v t1="$t1" \
        -v hz="$tic" 'BEGIN { s = t1 - t0; f = 100 / hz / s; printf "%.1f %.1f %.1f\n", j * f, p * f, x * f }'
}

echo "Vuelta: processor time during a ${segundos} s one-player race under Xvfb 640x480x24"
echo "machine: $(nproc) cores; load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-12s %10s %14s %10s\n' "frame limit" "game" "(main thread)" "X server"
for limite in off 60 100 "100 sound" "replay 60"; do
    alsa="$tmp/sin_sonido"
    case "$limite" in
        off) medir >"$tmp/resultado" ;;
        "100 sound") alsa="$tmp/con_sonido"; medir --fps 100 >"$tmp/resultado" ;;
        replay*) medir --replay "$source_dir/tests/replays/test_1j.vrp" --fps 60 >"$tmp/resultado" ;;
        *) medir --fps "$limite" >"$tmp/resultado" ;;
    esac
    read -r j p x <"$tmp/resultado"
    printf '%-12s %9s%% %13s%% %9s%%\n' "$limite" "$j" "$p" "$x"
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
