/*
 * Copies one joystick's state into the outputs; an index outside joy[] turns them all off.
 */
#include "controls/ControlJoystick.h"

#include <allegro.h>

void ControlJoystick::Actualizar() {
    // Allegro refreshes joy[] only when polled.
    poll_joystick();
    if (indice < 0 || indice >= MAX_JOYSTICKS) {
        acelerar = frenar = derecha = izquierda = false;
        return;
    }
    const JOYSTICK_INFO& j = joy[indice];
    acelerar = j.button[0].b != 0;
    frenar = j.button[1].b != 0;
    derecha = j.stick[0].axis[0].d2 != 0;
    izquierda = j.stick[0].axis[0].d1 != 0;
}
