/*
 * Spends the due ticks, then checks the replay for divergence; a turn that leaves skips that
 * check.
 */
#include "play/ModoRepeticion.h"

#include "base/Excepcion.h"
#include "race/Carrera.h"
#include "replay/Reproduccion.h"

bool ModoRepeticion::Turno(const TeclasCarrera& teclas, std::atomic<int>& ticks) {
    if (!carrera.Turno(teclas.salir || teclas.enter, false, ticks))
        return false;
    if (reproduccion.Diverge())
        throw Excepcion(reproduccion.MensajeDivergencia());
    return true;
}
