#!/bin/bash
# `cmake --install` into a temporary prefix gives a game that starts from anywhere: the
# launcher, started from another folder, shows the title screen; the launcher hands its
# arguments and the folder it was started from to the game and runs it in the data folder,
# so a replay named with a relative path is found; the desktop entry, the icons and the
# manual page are in place and valid, the manual naming every option.
source "$(dirname "$0")/lib.sh"
[ -n "${VUELTA_BUILD_DIR:-}" ] || fallar "VUELTA_BUILD_DIR is not set"
for herramienta in cmake desktop-file-validate identify man; do
    command -v "$herramienta" >/dev/null || fallar "missing tool: $herramienta"
done
e2e_preparar

PREFIJO="$E2E_DIR/prefijo con espacios"
cmake --install "$VUELTA_BUILD_DIR" --prefix "$PREFIJO" >"$E2E_DIR/install.log" 2>&1 ||
    fallar "cmake --install failed: $(tail -n 5 "$E2E_DIR/install.log")"
DATOS="$PREFIJO/share/games/vuelta"
for f in games/vuelta lib/games/vuelta/vuelta share/games/vuelta/data.dat \
    share/games/vuelta/title.mid share/games/vuelta/tracks/test.trk share/games/vuelta/lang/en.txt \
    share/games/vuelta/licenses/fonts-dejavu-core.txt share/applications/vuelta.desktop \
    share/man/man6/vuelta.6.gz share/doc/vuelta/copyright; do
    [ -s "$PREFIJO/$f" ] || fallar "the install lacks $f"
done
[ -x "$PREFIJO/games/vuelta" ] || fallar "the launcher is not executable"
ok "the game, its data, launcher, desktop entry, manual page and copyright are installed"

for lado in 64 256; do
    icono="$PREFIJO/share/icons/hicolor/${lado}x${lado}/apps/vuelta.png"
    [ -s "$icono" ] || fallar "no ${lado}x${lado} icon"
    medida=$(identify -format '%wx%h %[channels]' "$icono") || fallar "the ${lado}x${lado} icon is no picture"
    [[ "$medida" == "${lado}x${lado} srgba"* ]] ||
        fallar "the ${lado}x${lado} icon is $medida, not ${lado}x${lado} with alpha"
done
ok "icons 64x64 and 256x256 with transparency"

desktop-file-validate "$PREFIJO/share/applications/vuelta.desktop" >"$E2E_DIR/validate.log" 2>&1 ||
    fallar "desktop-file-validate: $(cat "$E2E_DIR/validate.log")"
[ ! -s "$E2E_DIR/validate.log" ] || fallar "desktop-file-validate: $(cat "$E2E_DIR/validate.log")"
ok "the desktop entry passes desktop-file-validate"

MANWIDTH=80 man --warnings -l "$PREFIJO/share/man/man6/vuelta.6.gz" >"$E2E_DIR/man.txt" 2>"$E2E_DIR/man.err" ||
    fallar "man cannot show the manual page: $(cat "$E2E_DIR/man.err")"
[ ! -s "$E2E_DIR/man.err" ] || fallar "the manual page warns: $(cat "$E2E_DIR/man.err")"
grep -q 'vuelta - top-down car racing' "$E2E_DIR/man.txt" || fallar "the manual page has no NAME line"
ok "the manual page renders without warnings"
# Every option --help lists is in the manual page too.
opciones=$("$PREFIJO/lib/games/vuelta/vuelta" --help | grep -oE -- '^ +(-[a-z], )?--[a-z]+' | grep -oE -- '--[a-z]+')
[ -n "$opciones" ] || fallar "--help lists no option"
for opcion in $opciones; do
    grep -qF -- "$opcion" "$E2E_DIR/man.txt" || fallar "the manual page lacks $opcion"
done
for palabra in data.dat title.mid tracks lang allegro.cfg records replays last.vrp \
    player1 language track scale windowed frame_limit show_fps countdown results; do
    grep -qF -- "$palabra" "$E2E_DIR/man.txt" || fallar "the manual page does not name $palabra"
done
ok "the manual page names every option of --help ($(echo $opciones)), the files and the keys"

# The launcher from another folder.
mkdir "$E2E_DIR/otra"
arrancar_en "$E2E_DIR/otra" "$PREFIJO/games/vuelta"
esperar_titulo "$DATOS/data.dat"
[ "$(readlink -f "/proc/$JUEGO_PID/cwd")" = "$(readlink -f "$DATOS")" ] ||
    fallar "the game runs in $(readlink -f "/proc/$JUEGO_PID/cwd"), not in $DATOS"
ok "the launcher started from another folder shows the title screen, the game runs in its data folder"
pulsar_hasta_fin Escape 60
comprobar_salida_limpia
comprobar_sin_mensajes
ok "Esc ends the installed game with status 0"

# A replay named relative to the folder the launcher is started from: the game, running in
# its data folder, finds it there, shows it and ends with Esc.
REPLAYS="$E2E_DIR/mis carreras"
mkdir -p "$REPLAYS/sub"
cp "${VUELTA_SOURCE_DIR:?}/tests/replays/test_1j.vrp" "$REPLAYS/sub/carrera.vrp"
arrancar_en "$REPLAYS" "$PREFIJO/games/vuelta" --replay sub/carrera.vrp
esperar_ventana
[ "$(readlink -f "/proc/$JUEGO_PID/cwd")" = "$(readlink -f "$DATOS")" ] ||
    fallar "the replay runs in $(readlink -f "/proc/$JUEGO_PID/cwd"), not in $DATOS"
pulsar_hasta_fin Escape 60
comprobar_salida_limpia
comprobar_sin_mensajes
ok "the launcher started in a folder finds --replay sub/carrera.vrp there"

# Arguments reach the game unchanged: a stand-in for the game prints where it runs, the
# folder it was started from and what it was given (the real game's options are its own
# business).
COPIA="$E2E_DIR/copia"
cp -r "$PREFIJO" "$COPIA"
cat >"$COPIA/lib/games/vuelta/vuelta" <<'FIN'
#!/bin/sh
pwd
echo "$VUELTA_CALLER_DIR"
for a in "$@"; do echo "[$a]"; done
FIN
esperada=$(printf '%s\n' "$(cd "$COPIA/share/games/vuelta" && pwd -P)" "$(cd "$E2E_DIR/otra" && pwd -P)" \
    "[uno]" "[dos tres]" "[]" "[*]")
# Directly, and through a symbolic link elsewhere (as from a bin folder on the path).
ln -s "$COPIA/games/vuelta" "$E2E_DIR/otra/enlace"
for lanzador in "$COPIA/games/vuelta" "$E2E_DIR/otra/enlace"; do
    salida=$(cd "$E2E_DIR/otra" && "$lanzador" uno "dos tres" "" '*') ||
        fallar "$lanzador failed with the stand-in game"
    [ "$salida" = "$esperada" ] || fallar "$lanzador gave the game: $salida"
done
ok "the launcher passes its arguments and its folder on unchanged and runs the game in its data folder"
