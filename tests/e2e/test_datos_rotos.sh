#!/bin/bash
# Missing or spoilt data files end the game through its one error report: a message box that
# names what is missing, after leaving the graphics mode, the same line on standard error, and
# exit status 1; never a crash.
source "$(dirname "$0")/lib.sh"
e2e_preparar

rm "$JUEGO/data.dat"
caso "no data.dat" "" "data.dat"

echo "not a datafile" >"$JUEGO/data.dat"
caso "data.dat not a datafile" "" "data.dat" "newtown"

dat -d "$JUEGO/data.dat" small_font >/dev/null
caso "no small_font font" "" "data.dat" "small_font"

# An object of the wrong type under a font's name must not be used as a font.
dat -d "$JUEGO/data.dat" crystal >/dev/null
cp "$VUELTA_SOURCE_DIR/tests/fixtures/pngsuite/basn2c08.png" "$E2E_DIR/crystal.png"
dat -a -t PNG "$JUEGO/data.dat" "$E2E_DIR/crystal.png" >/dev/null
dat "$JUEGO/data.dat" CRYSTAL_PNG NAME=crystal >/dev/null
dat -l "$JUEGO/data.dat" | grep -q 'PNG  - crystal' || fallar "could not spoil crystal"
caso "crystal is not a font" "" "data.dat" "crystal"

dat -d "$JUEGO/data.dat" title >/dev/null
caso "no title picture" "" "Error al cargar el png data.dat#title"

# The race's background is loaded when a race starts: Enter on the first item, Start.
dat -d "$JUEGO/data.dat" back >/dev/null
caso "no race background" "Return" "Error al cargar el png data.dat#back"
