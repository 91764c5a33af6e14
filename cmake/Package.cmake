# `cpack -G DEB` in the build folder makes a Debian package of what cmake/Install.cmake
# installs, under /usr. dpkg-shlibdeps (dpkg-dev) works out the library dependencies.

set(CPACK_PACKAGE_NAME vuelta)
set(CPACK_PACKAGE_VERSION ${VUELTA_VERSION})
set(CPACK_PACKAGE_VENDOR "Vuelta maintainers")
set(CPACK_PACKAGE_CONTACT "Vuelta maintainers <maintainers@users.noreply.c-seed-a29fa105.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "top-down car racing for one to four players on one screen")
set(CPACK_PACKAGE_DESCRIPTION
    "Vuelta is a top-down 2D car racing game on the Allegro 4 library. Eight
cars race three laps around a track; every car that no person drives is
driven by the computer. Each player gets a split-screen viewport with the
scrolling track, speed, lap, position, an engine-power bar and a minimap,
under a digital race clock. Keyboards and joysticks can drive the cars.")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
