#pragma once

#include "controls/ControlIA.h"
#include "world/Circuito.h"
#include "world/Coche.h"

/// Eight cars, each driven by its own computer driver, added to one circuit as the race
/// adds them: ready for Cargar.
struct ParrillaIA {
    static constexpr int COCHES = 8;

    ParrillaIA() {
        for (int i = 0; i < COCHES; ++i) {
            coches[i].circuito = &circuito;
            pilotos[i].coche = &coches[i];
            pilotos[i].circuito = &circuito;
            coches[i].PonerControl(&pilotos[i]);
            circuito.AgregarCoche(&coches[i]);
        }
    }
    ParrillaIA(const ParrillaIA&) = delete;
    ParrillaIA& operator=(const ParrillaIA&) = delete;

    Coche coches[COCHES];
    ControlIA pilotos[COCHES];
    Circuito circuito; ///< declared last: destroyed first, as in a race
};
