/*
 * Lays periodic presses over the computer's driving; numero 0 steers right for 12 of every 150
 * refreshes.
 */
#include "controls/ControlGuion.h"

void ControlGuion::Actualizar() {
    ControlIA::Actualizar();
    ++paso;
    if (paso % (150 + 17 * numero) < 12)
        (numero % 2 == 0 ? derecha : izquierda) = true;
    if (paso % (230 + 11 * numero) < 9)
        frenar = true;
}
