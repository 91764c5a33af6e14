/*
 * Derives the lights from the clock: 150 ticks waited give 3 - 1 = 2.
 */
#include "race/CuentaAtras.h"

int CuentaAtras::Luz(int reloj) const {
    if (Parada())
        return LUCES - Transcurridos() / TICKS_POR_LUZ;
    return activa && reloj < TICKS_POR_LUZ ? 0 : -1;
}
