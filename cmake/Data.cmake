# The game's data files, generated from the sources in assets/ by our own tools:
#   data.dat  - fonts "newtown", "small_font", "crystal" (grids rendered by
#               tools/fontgrid with FreeType, grabbed by Allegro's dat tool) and
#               PNG pictures "back" and "title" (drawn by tools/pinta), and the
#               sound effects as samples (synthesised by tools/sonidos, named
#               as sonido/Efecto.h lists them)
#   title.mid - the title music (tools/midi from assets/title.tune)
# Everything lands in ${VUELTA_GAME_DIR}; `dat -s1` keeps the datafile the same
# on every build.

find_program(VUELTA_DAT dat)
if(NOT VUELTA_DAT)
    message(FATAL_ERROR "Allegro's 'dat' tool was not found: install the Debian package liballegro4-dev")
endif()

# Finds a font file under the system font folders, or stops with the package to install.
function(vuelta_find_font var file package)
    foreach(root /usr/share/fonts /usr/local/share/fonts)
        file(GLOB_RECURSE found FOLLOW_SYMLINKS ${root}/${file})
        if(found)
            list(GET found 0 first)
            set(${var} ${first} PARENT_SCOPE)
            return()
        endif()
    endforeach()
    message(FATAL_ERROR "Font file ${file} not found under /usr/share/fonts: install the Debian package "
                        "${package} (apt-get install ${package}, or run scripts/deps.sh)")
endfunction()

# Every face the font list names must be installed before anything is built.
set(VUELTA_FONT_LIST ${CMAKE_SOURCE_DIR}/assets/fonts.txt)
file(STRINGS ${VUELTA_FONT_LIST} face_lines REGEX "^[ \t]*face[ \t]")
foreach(line ${face_lines})
    string(REGEX MATCH "face[ \t]+([^ \t]+)[ \t]+([^ \t]+)" _ "${line}")
    vuelta_find_font(_unused ${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
endforeach()
vuelta_find_font(VUELTA_TITLE_FACE BebasNeue-Bold.otf fonts-bebas-neue)

set(DATA_WORK ${CMAKE_BINARY_DIR}/data)
set(FONT_WORK ${DATA_WORK}/fonts)
set(FONT_NAMES newtown small_font crystal)
file(MAKE_DIRECTORY ${FONT_WORK})

set(font_outputs)
foreach(name ${FONT_NAMES})
    list(APPEND font_outputs ${FONT_WORK}/${name}.txt)
endforeach()
add_custom_command(
    OUTPUT ${font_outputs}
    COMMAND fontgrid ${VUELTA_FONT_LIST} ${FONT_WORK}
    DEPENDS fontgrid ${VUELTA_FONT_LIST}
    COMMENT "Rendering the font grids"
    VERBATIM)

add_custom_command(
    OUTPUT ${DATA_WORK}/back.png ${DATA_WORK}/title.png
    COMMAND pinta ${VUELTA_TITLE_FACE} ${DATA_WORK}/back.png ${DATA_WORK}/title.png
    DEPENDS pinta
    COMMENT "Drawing the background and title pictures"
    VERBATIM)

set(SOUND_WORK ${DATA_WORK}/sonidos)
# The effects' names, from the one list the game reads them by.
file(READ ${CMAKE_SOURCE_DIR}/sonido/Efecto.h efecto_h)
string(REGEX MATCH "NOMBRES\\[NUM_EFECTOS\\] = {[^}]*}" efecto_lista "${efecto_h}")
string(REGEX MATCHALL "\"[a-z_]+\"" SOUND_NAMES "${efecto_lista}")
string(REPLACE "\"" "" SOUND_NAMES "${SOUND_NAMES}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/sonido/Efecto.h)
file(MAKE_DIRECTORY ${SOUND_WORK})
set(sound_outputs ${SOUND_WORK}/efectos.txt)
foreach(name ${SOUND_NAMES})
    list(APPEND sound_outputs ${SOUND_WORK}/${name}.wav)
endforeach()
add_custom_command(
    OUTPUT ${sound_outputs}
    COMMAND sonidos ${SOUND_WORK}
    DEPENDS sonidos
    COMMENT "Synthesising the sound effects"
    VERBATIM)

# Fonts are added from their grabber scripts (several ranges each), pictures as
# raw PNG objects; each object is then renamed from its file name.
set(dat_commands COMMAND ${CMAKE_COMMAND} -E rm -f ${DATA_WORK}/data.dat)
foreach(name ${FONT_NAMES})
    string(TOUPPER "${name}_TXT" object)
    list(APPEND dat_commands
        COMMAND ${VUELTA_DAT} -s1 -c1 -a -t FONT ${DATA_WORK}/data.dat ${FONT_WORK}/${name}.txt
        COMMAND ${VUELTA_DAT} -s1 ${DATA_WORK}/data.dat ${object} NAME=${name})
endforeach()
foreach(name back title)
    string(TOUPPER "${name}_PNG" object)
    list(APPEND dat_commands
        COMMAND ${VUELTA_DAT} -s1 -c0 -a -t PNG ${DATA_WORK}/data.dat ${DATA_WORK}/${name}.png
        COMMAND ${VUELTA_DAT} -s1 ${DATA_WORK}/data.dat ${object} NAME=${name})
endforeach()

foreach(name ${SOUND_NAMES})
    string(TOUPPER "${name}_WAV" object)
    list(APPEND dat_commands
        COMMAND ${VUELTA_DAT} -s1 -c1 -a -t SAMP ${DATA_WORK}/data.dat ${SOUND_WORK}/${name}.wav
        COMMAND ${VUELTA_DAT} -s1 ${DATA_WORK}/data.dat ${object} NAME=${name})
endforeach()

add_custom_command(
    OUTPUT ${VUELTA_GAME_DIR}/data.dat
    ${dat_commands}
    COMMAND ${CMAKE_COMMAND} -E copy ${DATA_WORK}/data.dat ${VUELTA_GAME_DIR}/data.dat
    DEPENDS ${font_outputs} ${DATA_WORK}/back.png ${DATA_WORK}/title.png ${sound_outputs}
    WORKING_DIRECTORY ${FONT_WORK}
    COMMENT "Assembling data.dat"
    VERBATIM)

add_custom_command(
    OUTPUT ${VUELTA_GAME_DIR}/title.mid
    COMMAND midi ${CMAKE_SOURCE_DIR}/assets/title.tune ${VUELTA_GAME_DIR}/title.mid
    DEPENDS midi ${CMAKE_SOURCE_DIR}/assets/title.tune
    COMMENT "Writing title.mid"
    VERBATIM)

# The fonts' licences (OFL 1.1, Bitstream Vera) ask that their notices travel
# with anything made from them: the game folder carries the packages' copyright files.
set(font_packages fonts-bebas-neue)
foreach(line ${face_lines})
    string(REGEX MATCH "face[ \t]+([^ \t]+)[ \t]+([^ \t]+)" _ "${line}")
    list(APPEND font_packages ${CMAKE_MATCH_2})
endforeach()
list(REMOVE_DUPLICATES font_packages)
set(licence_files)
foreach(package ${font_packages})
    set(notice /usr/share/doc/${package}/copyright)
    if(EXISTS ${notice})
        add_custom_command(
            OUTPUT ${VUELTA_GAME_DIR}/licenses/${package}.txt
            COMMAND ${CMAKE_COMMAND} -E copy ${notice} ${VUELTA_GAME_DIR}/licenses/${package}.txt
            DEPENDS ${notice}
            VERBATIM)
        list(APPEND licence_files ${VUELTA_GAME_DIR}/licenses/${package}.txt)
    endif()
endforeach()

add_custom_target(data ALL
    DEPENDS ${VUELTA_GAME_DIR}/data.dat ${VUELTA_GAME_DIR}/title.mid ${licence_files})
