# `cmake --install build --prefix P` lays the game out as Debian does for games
# (Debian Policy 11.11: programs in /usr/games, their data in /usr/share/games):
#   P/games/vuelta                       launcher, on the path of every Debian user
#   P/lib/games/vuelta/vuelta            the executable (machine code stays out of share/)
#   P/share/games/vuelta/                data.dat, title.mid, tracks/, lang/, licenses/
#   P/share/applications/vuelta.desktop  desktop entry
#   P/share/icons/hicolor/NxN/apps/vuelta.png
#   P/share/man/man6/vuelta.6.gz, P/share/doc/vuelta/{copyright,changelog.gz}
# The launcher finds the other folders relative to itself, so any prefix works.

set(VUELTA_INSTALL_LAUNCHER games)
set(VUELTA_INSTALL_EXE lib/games/vuelta)
set(VUELTA_INSTALL_DATA share/games/vuelta)
set(VUELTA_ICON_SIZES 48 64 128 256)

# Every folder the install creates is world-readable, whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(PACKAGING_SOURCE ${CMAKE_SOURCE_DIR}/packaging)
set(PACKAGING_WORK ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${PACKAGING_WORK})

file(RELATIVE_PATH VUELTA_LAUNCHER_TO_DATA /${VUELTA_INSTALL_LAUNCHER} /${VUELTA_INSTALL_DATA})
file(RELATIVE_PATH VUELTA_LAUNCHER_TO_EXE /${VUELTA_INSTALL_LAUNCHER} /${VUELTA_INSTALL_EXE})
configure_file(${PACKAGING_SOURCE}/vuelta.sh.in ${PACKAGING_WORK}/vuelta @ONLY)

# Icons drawn by tools/icono; the manual page and changelog compressed without
# names or dates, so they are the same on every build.
set(packaging_outputs)
foreach(size ${VUELTA_ICON_SIZES})
    set(icon ${PACKAGING_WORK}/icons/${size}x${size}/vuelta.png)
    add_custom_command(
        OUTPUT ${icon}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${PACKAGING_WORK}/icons/${size}x${size}
        COMMAND icono ${size} ${icon}
        DEPENDS icono
        COMMENT "Drawing the ${size}x${size} icon"
        VERBATIM)
    list(APPEND packaging_outputs ${icon})
endforeach()
foreach(name vuelta.6 changelog)
    configure_file(${PACKAGING_SOURCE}/${name}.in ${PACKAGING_WORK}/${name} @ONLY)
    add_custom_command(
        OUTPUT ${PACKAGING_WORK}/${name}.gz
        COMMAND gzip -9nc ${PACKAGING_WORK}/${name} > ${PACKAGING_WORK}/${name}.gz
        DEPENDS ${PACKAGING_WORK}/${name}
        VERBATIM)
    list(APPEND packaging_outputs ${PACKAGING_WORK}/${name}.gz)
endforeach()
add_custom_target(packaging ALL DEPENDS ${packaging_outputs})

install(PROGRAMS ${PACKAGING_WORK}/vuelta DESTINATION ${VUELTA_INSTALL_LAUNCHER})
install(TARGETS vuelta RUNTIME DESTINATION ${VUELTA_INSTALL_EXE})
install(FILES ${VUELTA_GAME_DIR}/data.dat ${VUELTA_GAME_DIR}/title.mid
        DESTINATION ${VUELTA_INSTALL_DATA})
install(DIRECTORY ${VUELTA_GAME_DIR}/tracks ${VUELTA_GAME_DIR}/lang ${VUELTA_GAME_DIR}/licenses
        DESTINATION ${VUELTA_INSTALL_DATA})
install(FILES ${PACKAGING_SOURCE}/vuelta.desktop DESTINATION share/applications)
foreach(size ${VUELTA_ICON_SIZES})
    install(FILES ${PACKAGING_WORK}/icons/${size}x${size}/vuelta.png
            DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${PACKAGING_WORK}/vuelta.6.gz DESTINATION share/man/man6)
install(FILES ${PACKAGING_SOURCE}/copyright ${PACKAGING_WORK}/changelog.gz DESTINATION share/doc/vuelta)
