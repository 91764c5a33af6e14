/*
 * Stores the replay and cuts the path it gets back down to the file name.
 */
#include "play/GuardarRepeticion.h"

#include <cstdio>
#include <ctime>
#include <string>

#include "replay/CarpetaRepeticiones.h"
#include "replay/Repeticion.h"

std::string GuardarRepeticion(const Repeticion& repeticion) {
    static bool avisado = false;
    std::string ruta, error;
    // Without a '/', npos + 1 wraps to 0 and the whole path is returned.
    if (CarpetaRepeticiones::Guardar(CarpetaRepeticiones::Ruta(), repeticion, std::time(nullptr),
                                     ruta, error))
        return ruta.substr(ruta.find_last_of('/') + 1);
    if (!avisado)
        std::fprintf(stderr, "vuelta: the race was not saved as a replay: %s\n", error.c_str());
    avisado = true;
    return "";
}
