# The game's layers: one static library per folder, each linking only the folders below it.
# The same table drives the include check (cmake/ComprobarCapas.cmake, a CTest test) and the
# linking of tests, tools, benchmarks and fuzz targets, so it is written only here.
#
#   app -> editor -> play -> replay -> race -> controls -> world -> base
#   play -> net -> base;  app -> frontend -> world, video, text -> base
#   race, frontend -> sonido -> world
#
#   race: one race's set-up, rules, loop and display; replay: the replay format, recording,
#   playback and folder; sonido: the sound effects, their logic and the library's voices; net: the
#   network session and its transport; play: the ways a race is played in the window (on this
#   machine, over the network, a replay watched); editor: the track editor with its live test,
#   above play so that it can race the track edited.

set(VUELTA_CAPAS "")

# vuelta_capa(NAME [DEPENDS lower layers...]): library vuelta_NAME from NAME/*.cpp.
function(vuelta_capa nombre)
    cmake_parse_arguments(C "" "" "DEPENDS" ${ARGN})
    file(GLOB fuentes CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${nombre}/*.cpp)
    list(REMOVE_ITEM fuentes ${CMAKE_SOURCE_DIR}/app/main.cpp)
    if(fuentes)
        add_library(vuelta_${nombre} STATIC ${fuentes})
        set(alcance PUBLIC)
    else()
        add_library(vuelta_${nombre} INTERFACE)
        set(alcance INTERFACE)
    endif()
    foreach(dep ${C_DEPENDS})
        target_link_libraries(vuelta_${nombre} ${alcance} vuelta_${dep})
    endforeach()
    string(REPLACE ";" "," deps "${C_DEPENDS}")
    set(VUELTA_CAPAS "${VUELTA_CAPAS}${nombre}=${deps}|" PARENT_SCOPE)
endfunction()

# Shared types, the bottom layer: the only place that names the outside libraries.
vuelta_capa(base)
get_target_property(tipo_base vuelta_base TYPE)
if(tipo_base STREQUAL "INTERFACE_LIBRARY")
    set(alcance_base INTERFACE)
else()
    set(alcance_base PUBLIC)
endif()
target_include_directories(vuelta_base ${alcance_base} ${CMAKE_SOURCE_DIR})
target_link_libraries(vuelta_base ${alcance_base}
    ${LOADPNG_LIB} ${ALLEGRO_LIB} ${ENET_LIB} X11 Xext png z m Threads::Threads)

vuelta_capa(text DEPENDS base)
vuelta_capa(world DEPENDS base)
vuelta_capa(controls DEPENDS world)
vuelta_capa(video DEPENDS base)
vuelta_capa(net DEPENDS base)
vuelta_capa(sonido DEPENDS world)
vuelta_capa(race DEPENDS world controls video text sonido)
vuelta_capa(replay DEPENDS race)
vuelta_capa(play DEPENDS replay net)
vuelta_capa(editor DEPENDS play)
vuelta_capa(frontend DEPENDS world video text sonido)
vuelta_capa(app DEPENDS editor frontend)
set(VUELTA_NOMBRES_CAPAS base text world controls video net sonido race replay play editor frontend app)

# Collects the quoted includes of a file and, one level at a time, of the project headers
# outside the layers that it includes (test support, fuzz and bench helpers).
function(_vuelta_includes fichero salida)
    set(pendientes ${fichero})
    set(vistos "")
    set(capas "")
    while(pendientes)
        list(POP_FRONT pendientes actual)
        if(actual IN_LIST vistos OR NOT EXISTS ${actual})
            continue()
        endif()
        list(APPEND vistos ${actual})
        set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${actual})
        file(STRINGS ${actual} lineas REGEX "^[ \t]*#[ \t]*include[ \t]+\"")
        foreach(linea ${lineas})
            string(REGEX MATCH "\"([^/\"]+)/([^\"]+)\"" _ "${linea}")
            set(carpeta ${CMAKE_MATCH_1})
            if(NOT carpeta)
                continue()
            endif()
            if(carpeta IN_LIST VUELTA_NOMBRES_CAPAS)
                list(APPEND capas ${carpeta})
            else()
                list(APPEND pendientes ${CMAKE_SOURCE_DIR}/${CMAKE_MATCH_1}/${CMAKE_MATCH_2})
            endif()
        endforeach()
    endwhile()
    list(REMOVE_DUPLICATES capas)
    set(${salida} ${capas} PARENT_SCOPE)
endfunction()

# Links a test, tool, benchmark or fuzz target with exactly the layers its sources include.
function(vuelta_enlazar destino)
    set(capas "")
    foreach(fuente ${ARGN})
        _vuelta_includes(${fuente} de_esta)
        list(APPEND capas ${de_esta})
    endforeach()
    list(REMOVE_DUPLICATES capas)
    target_link_libraries(${destino} PRIVATE vuelta_base)
    foreach(capa ${capas})
        target_link_libraries(${destino} PRIVATE vuelta_${capa})
    endforeach()
endfunction()
