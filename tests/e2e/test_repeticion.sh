#!/bin/bash
# A race played from the menu is saved as a replay in the data folder when it is left; the
# headless check verifies it; `vuelta --replay` shows it (clock and speed moving, at a frame
# limit with the race's labels) and Esc ends the program. A replay whose state differs, or that is no replay, ends the game with a message
# naming the file and the problem; an unwritable data folder only costs the replay.
source "$(dirname "$0")/lib.sh"
e2e_preparar
TRACKCHECK="${VUELTA_BUILD_DIR:?}/trackcheck"
export XDG_DATA_HOME="$E2E_DIR/datos"
REPLAYS="$XDG_DATA_HOME/vuelta/replays"

# Signature of the w x h region at (x, y) of a picture: equal regions, equal signatures.
firma() {
    convert "$1" -crop "$4x$5+$2+$3" +repage -format '%#' info: || fallar "cannot read $1"
}

# Number of pixels of the clock's cyan (0, 224, 224) in a region.
cian() {
    convert "$1" -crop "$4x$5+$2+$3" +repage -fuzz 12% -fill black +opaque 'rgb(0,224,224)' \
        -fill white -opaque 'rgb(0,224,224)' -format '%[fx:int(mean*w*h+0.5)]' info:
}

hay_reloj() { [ "$(cian "$1" 263 10 125 30)" -gt 0 ]; }
cambio() { [ "$(firma "$@")" != "$ANTES" ]; } # PICTURE X Y W H

# Waits until region x y w h of the screen differs from what it shows now.
esperar_cambio() {
    local limite=$1 x=$2 y=$3 w=$4 h=$5 que=$6
    captura "$E2E_DIR/pantalla.png"
    ANTES=$(firma "$E2E_DIR/pantalla.png" "$x" "$y" "$w" "$h")
    E2E_ESPERA=$limite esperar_pantalla "$que" "$E2E_DIR/pantalla.png" cambio "$x" "$y" "$w" "$h"
    ok "$que"
}

# The user's own files in the replays folder, and twenty dated replays of an earlier year:
# the race's replay takes the place of the oldest of those twenty, and nothing else goes.
DORADA="${VUELTA_SOURCE_DIR:?}/tests/replays/test_1j.vrp"
SUYOS=("2024 championship final.vrp" "1-my-best-race.vrp" "0000-keep-forever.vrp" "9.vrp")
mkdir -p "$REPLAYS"
for n in "${SUYOS[@]}"; do echo "the user's $n" >"$REPLAYS/$n"; done
for i in $(seq -w 0 19); do cp "$DORADA" "$REPLAYS/2000-01-01_00-00-$i.vrp"; done

# --- a race from the menu, driven with keys, left with Esc ---
arrancar_juego
esperar_ventana
esperar_pantalla "the menu" "$E2E_DIR/menu.png" muestra_menu 0
pulsar_hasta Return "the race" "$E2E_DIR/pantalla.png" muestra_carrera
ok "the race is on"
mantener Up
esperar_cambio 10 10 450 150 30 "holding Up moves the speed readout"
xdotool keydown Left
esperar_cambio 10 263 10 125 30 "the clock moves while steering"
xdotool keyup Left
soltar Up
pulsar_hasta Escape "the menu after the race" "$E2E_DIR/menu.png" muestra_menu 0
sondear 10 test -s "$REPLAYS/last.vrp"
juego_vivo || fallar "the game ended when the race was left"
[ -s "$REPLAYS/last.vrp" ] || fallar "no replays/last.vrp within 10 s of leaving the race"
pulsar_hasta_fin Escape 30
comprobar_salida_limpia
comprobar_sin_mensajes
fechadas=()
for f in "$REPLAYS"/[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]_*.vrp; do
    [[ "$f" == */2000-01-01_* ]] || fechadas+=("$f")
done
[ ${#fechadas[@]} = 1 ] && [ -f "${fechadas[0]}" ] || fallar "expected one dated replay, found: ${fechadas[*]}"
cmp -s "${fechadas[0]}" "$REPLAYS/last.vrp" || fallar "last.vrp is not the dated replay"
ok "the race was saved as $(basename "${fechadas[0]}") and last.vrp"
for n in "${SUYOS[@]}"; do
    [ "$(cat "$REPLAYS/$n" 2>&1)" = "the user's $n" ] || fallar "the user's \"$n\" was removed or changed"
done
antiguas=("$REPLAYS"/2000-01-01_*.vrp)
[ ! -e "$REPLAYS/2000-01-01_00-00-00.vrp" ] && [ ${#antiguas[@]} = 19 ] ||
    fallar "expected the oldest dated replay alone pruned, found: $(ls "$REPLAYS")"
ok "the user's own ${#SUYOS[@]} files are all kept; only the oldest dated replay went"

salida=$("$TRACKCHECK" --replay "$REPLAYS/last.vrp") || fallar "trackcheck --replay failed: $salida"
grep -q "state hashes checked: all match" <<<"$salida" || fallar "unexpected check output: $salida"
grep -q "1 player(s): keyb1" <<<"$salida" || fallar "the replay does not name player 1's keys: $salida"
ok "the headless check verifies it"

# --- the replay in the window ---
arrancar_juego --replay "$REPLAYS/last.vrp"
esperar_ventana
E2E_ESPERA=20 esperar_pantalla "the replay's clock" "$E2E_DIR/pantalla.png" hay_reloj
esperar_cambio 10 263 10 125 30 "the replay's clock moves"
esperar_cambio 10 10 450 150 30 "the replay's speed readout moves"
pulsar_hasta_fin Escape 30
comprobar_salida_limpia
comprobar_sin_mensajes
ok "Esc ends the replay and the program"

# --- at a frame limit, labelled in the configured language like a race ---
arrancar_juego --replay "$REPLAYS/last.vrp" --fps 60
esperar_ventana
E2E_ESPERA=20 esperar_pantalla "the replay's labels" "$E2E_DIR/pantalla.png" muestra_textos \
    "Lap:" "Position:"
esperar_cambio 10 263 10 125 30 "the replay's clock moves at --fps 60"
pulsar_hasta_fin Escape 30
comprobar_salida_limpia
comprobar_sin_mensajes
ok "--replay --fps 60 shows \"Lap:\" and \"Position:\""

# --- a replay that differs from its recording: the third stored hash is changed ---
u32() { od -An -tu4 -j "$2" -N4 "$1" | tr -d ' '; }
u16() { od -An -tu2 -j "$2" -N2 "$1" | tr -d ' '; }
u8() { od -An -tu1 -j "$2" -N1 "$1" | tr -d ' '; }
p=$((6 + 2 + $(u16 "$DORADA" 6)))
p=$((p + 2 + $(u16 "$DORADA" $p)))
p=$((p + 4 + $(u32 "$DORADA" $p)))
jugadores=$(u8 "$DORADA" $p)
p=$((p + 1))
for i in $(seq "$jugadores"); do p=$((p + 3 + $(u16 "$DORADA" $((p + 1))))); done
p=$((p + 4))
for i in $(seq "$jugadores"); do p=$((p + 4 + $(u32 "$DORADA" $p))); done
p=$((p + 4 + 2 * 8)) # the third hash, taken after step 300
DISTINTA="$E2E_DIR/distinta.vrp"
cp "$DORADA" "$DISTINTA"
printf '\377\377' | dd of="$DISTINTA" bs=1 seek=$p conv=notrunc status=none
arrancar_juego --replay "$DISTINTA"
esperar_fin 30
comprobar_salida_error
comprobar_mensaje "distinta.vrp" "differs from the recording at step 300 (race time 00:03:00)"
ok "a differing replay stops: $(mensajes)"
: >"$MENSAJES"

# --- a file that is no replay ---
echo "not a replay" >"$E2E_DIR/malo.vrp"
arrancar_juego --replay "$E2E_DIR/malo.vrp"
esperar_fin 30
comprobar_salida_error
comprobar_mensaje "malo.vrp" "not a replay"
comprobar_en_errores "malo.vrp" "not a replay"
ok "a bad file ends the game with: $(mensajes)"
: >"$MENSAJES"

# --- a FIFO nobody writes to: refused at once, never waited on ---
mkfifo "$E2E_DIR/fifo.vrp"
arrancar_juego --replay "$E2E_DIR/fifo.vrp"
esperar_fin 30
comprobar_salida_error
comprobar_mensaje "fifo.vrp" "not a regular file"
ok "a FIFO ends the game with: $(mensajes)"
: >"$MENSAJES"

# --- a data folder that cannot be written: the race is played, only the replay is lost ---
rm -rf "$XDG_DATA_HOME"
echo "a file where the folder should be" >"$XDG_DATA_HOME"
arrancar_juego
esperar_ventana
esperar_pantalla "the menu" "$E2E_DIR/menu.png" muestra_menu 0
pulsar_hasta Return "the race" "$E2E_DIR/pantalla.png" muestra_carrera
pulsar_hasta Escape "the menu after the race" "$E2E_DIR/menu.png" muestra_menu 0
sondear 10 grep -q "not saved as a replay" "$E2E_DIR/juego.log"
juego_vivo || fallar "the game ended when the race was left"
grep -q "not saved as a replay" "$E2E_DIR/juego.log" || fallar "no word on standard error"
[ "$(grep -c "not saved as a replay" "$E2E_DIR/juego.log")" = 1 ] || fallar "more than one line"
pulsar_hasta_fin Escape 30
comprobar_salida_limpia
comprobar_sin_mensajes
ok "an unwritable data folder: $(grep "not saved" "$E2E_DIR/juego.log")"
