#pragma once

#include <string>
#include <vector>

#include "world/Marcas.h"

/// What the menu shows of one listed track: its file, name, laps, outline and records key.
struct FichaCircuito {
    struct Punto {
        double x, y; ///< world units
    };

    std::string fichero; ///< file name inside tracks/ ("test.trk"), or a path (the user's)
    std::string nombre;  ///< display name (Circuito::nombre)
    int vueltas = 0;
    Punto salida1{0, 0}; ///< ends of the start line
    Punto salida2{0, 0};
    std::vector<Punto> balizas; ///< markers in the order they are passed
    Marcas::Clave clave;        ///< the track's key in the records
    bool propia = false;        ///< one of the user's own tracks (made in the editor)
};
