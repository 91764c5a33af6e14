/*
 * Copies four keys' state into the outputs; a code outside Allegro's key[] array reads as not
 * pressed.
 */
#include "controls/ControlTeclado.h"

#include <allegro.h>

namespace {
bool Pulsada(int tecla) {
    return tecla >= 0 && tecla < KEY_MAX && key[tecla] != 0;
}
} // namespace

void ControlTeclado::Actualizar() {
    acelerar = Pulsada(teclaAcelerar);
    frenar = Pulsada(teclaFrenar);
    derecha = Pulsada(teclaDerecha);
    izquierda = Pulsada(teclaIzquierda);
}
