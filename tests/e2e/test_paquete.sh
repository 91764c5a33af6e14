#!/bin/bash
# `cpack -G DEB` makes a Debian package that lintian accepts without errors, whose
# dependencies dpkg-shlibdeps worked out (the Allegro and loadpng run-time libraries, no
# -dev package), with a valid desktop entry and a copyright file; extracted with
# `dpkg-deb -x`, its launcher started from another folder shows the title screen.
source "$(dirname "$0")/lib.sh"
[ -n "${VUELTA_BUILD_DIR:-}" ] || fallar "VUELTA_BUILD_DIR is not set"
for herramienta in cpack dpkg-deb dpkg-shlibdeps lintian desktop-file-validate; do
    command -v "$herramienta" >/dev/null || fallar "missing tool: $herramienta"
done
e2e_preparar

# The package lands in the test's own folder, not in the build.
cpack -G DEB --config "$VUELTA_BUILD_DIR/CPackConfig.cmake" -B "$E2E_DIR/cpack" \
    >"$E2E_DIR/cpack.log" 2>&1 || fallar "cpack failed: $(tail -n 10 "$E2E_DIR/cpack.log")"
PAQUETES=("$E2E_DIR"/cpack/*.deb)
[ ${#PAQUETES[@]} = 1 ] && [ -s "${PAQUETES[0]}" ] || fallar "cpack made no single .deb"
DEB="${PAQUETES[0]}"
ok "cpack made $(basename "$DEB")"

campo() { dpkg-deb -f "$DEB" "$1"; }
[ "$(campo Package)" = vuelta ] || fallar "the package is named $(campo Package)"
[ "$(campo Section)" = games ] || fallar "the package's section is $(campo Section)"
[ -n "$(campo Description | sed -n 2p)" ] || fallar "the package has no long description"
DEPENDS="$(campo Depends)"
for biblioteca in liballegro4.4 libloadpng4.4 libc6; do
    [[ ", $DEPENDS," == *", $biblioteca "* ]] || fallar "Depends lacks $biblioteca: $DEPENDS"
done
[[ "$DEPENDS" != *-dev* ]] || fallar "Depends names a -dev package: $DEPENDS"
ok "Depends: $DEPENDS"

# The contents: owned by root, the files a Debian game has, in their places.
dpkg-deb -c "$DEB" >"$E2E_DIR/contenido.txt" || fallar "dpkg-deb cannot list the package"
awk '$2 != "root/root" { print; malo = 1 } END { exit malo }' "$E2E_DIR/contenido.txt" ||
    fallar "files not owned by root"
for f in ./usr/games/vuelta ./usr/lib/games/vuelta/vuelta ./usr/share/games/vuelta/data.dat \
    ./usr/share/applications/vuelta.desktop ./usr/share/icons/hicolor/256x256/apps/vuelta.png \
    ./usr/share/man/man6/vuelta.6.gz ./usr/share/doc/vuelta/copyright ./usr/share/doc/vuelta/changelog.gz; do
    awk -v f="$f" '$6 == f { hay = 1 } END { exit !hay }' "$E2E_DIR/contenido.txt" ||
        fallar "the package lacks $f"
done
ok "the package holds launcher, game, data, desktop entry, icon, manual page, copyright, changelog"

# Debian's checker: no error. Warnings are shown for whoever reads the log.
# Its exit status is 1 when it found errors, 2 when it could not check at all.
estado=0
lintian --tag-display-limit 0 "$DEB" >"$E2E_DIR/lintian.txt" 2>&1 || estado=$?
cat "$E2E_DIR/lintian.txt"
[ "$estado" -le 1 ] || fallar "lintian could not check the package (status $estado)"
if [ "$estado" != 0 ] || grep -q '^E: ' "$E2E_DIR/lintian.txt"; then
    fallar "lintian reports errors: $(grep '^E: ' "$E2E_DIR/lintian.txt")"
fi
ok "lintian reports no error ($(grep -c '^W: ' "$E2E_DIR/lintian.txt") warnings)"

RAIZ="$E2E_DIR/raiz"
dpkg-deb -x "$DEB" "$RAIZ" || fallar "dpkg-deb -x failed"
desktop-file-validate "$RAIZ/usr/share/applications/vuelta.desktop" >"$E2E_DIR/validate.log" 2>&1 ||
    fallar "desktop-file-validate: $(cat "$E2E_DIR/validate.log")"
[ ! -s "$E2E_DIR/validate.log" ] || fallar "desktop-file-validate: $(cat "$E2E_DIR/validate.log")"
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    "$RAIZ/usr/share/doc/vuelta/copyright" || fallar "the copyright file is not machine-readable"
ok "the extracted desktop entry passes desktop-file-validate"

mkdir "$E2E_DIR/otra"
arrancar_en "$E2E_DIR/otra" "$RAIZ/usr/games/vuelta"
esperar_titulo "$RAIZ/usr/share/games/vuelta/data.dat"
ok "the extracted launcher, started from another folder, shows the title screen"
pulsar_hasta_fin Escape 60
comprobar_salida_limpia
comprobar_sin_mensajes
ok "Esc ends the extracted game with status 0"
