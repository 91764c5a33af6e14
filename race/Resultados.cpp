#include "race/Resultados.h"

#include <algorithm>

namespace {

Resultados::Fila FilaDe(const Carrera& carrera, int coche) {
    Resultados::Fila fila;
    fila.coche = coche;
    const Coche& c = carrera.cochesCarrera[coche];
    fila.vueltas = std::min(c.vueltas, carrera.circuito.numeroVueltas);
    const std::vector<int>& tiempos = carrera.tiemposVuelta[coche];
    const auto mejor = std::min_element(tiempos.begin(), tiempos.end());
    // min_element returns the first of equal minima: laps of 500, 480 and 480 give 480 and lap 2.
    // With no laps the defaults stay.
    if (mejor != tiempos.end()) {
        fila.mejorVuelta = *mejor;
        fila.numeroMejorVuelta = static_cast<int>(mejor - tiempos.begin()) + 1;
    }
    fila.record = carrera.PusoRecord(coche);
    return fila;
}

} // namespace

Resultados::Filas Resultados::DeCarrera(const Carrera& carrera) {
    Filas filas;
    bool puesta[Carrera::NUM_COCHES] = {};
    int n = 0;
    // The car's row in the next place; false when it has one already.
    auto poner = [&](int coche) {
        if (coche < 0 || puesta[coche] || n >= Carrera::NUM_COCHES)
            return false;
        puesta[coche] = true;
        filas[n] = FilaDe(carrera, coche);
        filas[n].puesto = n + 1;
        ++n;
        return true;
    };
    auto tiempo = carrera.tiemposLlegada.begin();
    for (const Coche* c : carrera.llegadas) {
        if (tiempo == carrera.tiemposLlegada.end())
            break;
        if (poner(carrera.NumeroCoche(c))) {
            filas[n - 1].terminado = true;
            filas[n - 1].tiempo = *tiempo;
        }
        ++tiempo;
    }
    for (const Coche* c : carrera.circuito.clasificacion)
        poner(carrera.NumeroCoche(c));
    // Before the first step there is no race order: the grid's.
    for (int coche = 0; coche < carrera.CochesEnPista(); ++coche)
        poner(coche);
    return filas;
}
