#pragma once

#include <gtest/gtest.h>

#include <string>

#include "base/FicheroCircuito.h"

/// The whole text of the track file at ruta, read as the game reads it; a failure of the
/// calling test (and an empty text) when it cannot be read.
inline std::string TextoPista(const std::string& ruta) {
    std::string texto, error;
    if (!FicheroCircuito::Leer(ruta, texto, error))
        ADD_FAILURE() << error;
    return texto;
}
