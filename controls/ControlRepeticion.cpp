/*
 * Plays recorded inputs back one per refresh; a refresh before Leer counts as exhausted and leaves
 * the outputs off.
 */
#include "controls/ControlRepeticion.h"

#include "base/Entradas.h"

void ControlRepeticion::Leer(const FlujoEntradas& flujo) {
    lector.emplace(flujo);
    agotado = false;
}

void ControlRepeticion::Actualizar() {
    std::uint8_t entradas = 0;
    if (!lector || !lector->Siguiente(entradas)) {
        entradas = 0;
        agotado = true;
    }
    Entradas::Aplicar(entradas, *this);
}
