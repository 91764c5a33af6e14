#pragma once

#include <string>
#include <vector>

/// A track as its text writes it: the name word, the lap count, the start line and the
/// markers with their gates in degrees. Leer is the loader's reading of a track text (every
/// refusal of Circuito::Cargar is made here); Escribir writes the text Leer reads back to the
/// same values, number for number.
struct PlanoCircuito {
    struct Poste {
        double x = 0.0, y = 0.0; ///< world units
        double grados = 0.0;     ///< direction of the gate, degrees (90: down the screen)
    };

    std::string palabra; ///< the name as written: one word, underscores for spaces
    int vueltas = 0;
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0; ///< ends of the start line, world units
    std::vector<Poste> postes;                     ///< in race order

    /// Reads a track text; throws Excepcion(origen + ": " + the reason) when the loader
    /// refuses it.
    static PlanoCircuito Leer(const std::string& texto, const std::string& origen);

    /// The track's text: name, laps and start line on lines of their own, then one marker a
    /// line, every number in the fewest digits that read back exactly.
    std::string Escribir() const;

    bool operator==(const PlanoCircuito& o) const;
    bool operator!=(const PlanoCircuito& o) const { return !(*this == o); }
};
