#pragma once

#include <array>

#include "race/Carrera.h"

/// The results of a race as its table shows them: one row per car, the cars that finished in
/// finishing order, then the cars still racing in race order. Read again every frame: the
/// world goes on stepping behind the table and the cars still racing fill in as they finish.
class Resultados {
  public:
    struct Fila {
        int coche = 0;             ///< number in Carrera::cochesCarrera
        int puesto = 0;            ///< place, from 1
        bool terminado = false;    ///< finished: tiempo is its race time
        int tiempo = 0;            ///< finishing time, ticks
        int vueltas = 0;           ///< laps completed, at most the track's
        int mejorVuelta = -1;      ///< ticks; -1 before its first lap
        int numeroMejorVuelta = 0; ///< from 1: the first of equal best laps
        bool record = false;       ///< set a lap or race record in this race
    };
    using Filas = std::array<Fila, Carrera::NUM_COCHES>;

    static Filas DeCarrera(const Carrera& carrera);
};
