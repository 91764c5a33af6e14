#include "play/ModoVisor.h"

#include <allegro.h>

#include <utility>

#include "replay/VisorRepeticion.h"

static_assert(KEY_MAX <= 128, "ModoVisor keeps the state of every scancode");

ModoVisor::ModoVisor(VisorRepeticion& visor, std::function<bool(int)> abajo,
                     std::function<int()> pulsada)
    : visor(visor), abajo(std::move(abajo)), pulsada(std::move(pulsada)) {
    // Keys still held from the screen before (the Enter that chose the replay) do nothing.
    for (int k = 1; k < KEY_MAX; ++k)
        antes[k] = this->abajo(k);
    while (this->pulsada() != 0) {
    }
}

bool ModoVisor::Turno(const TeclasCarrera& teclas, std::atomic<int>& ticks) {
    if (teclas.salir || (teclas.enter && !antes[KEY_ENTER]))
        return false;
    bool pulsadas[TECLAS] = {};
    for (int k; (k = pulsada()) != 0;)
        if (k > 0 && k < KEY_MAX && !antes[k])
            pulsadas[k] = true; // a key down at the last turn: the keyboard's repeat
    for (int k = 1; k < KEY_MAX; ++k) {
        const bool ahora = abajo(k);
        if (pulsadas[k] || (ahora && !antes[k]))
            visor.Tecla(k);
        antes[k] = ahora;
    }
    visor.Avanzar(ticks.exchange(0));
    return true;
}

int ModoVisor::Cambios() const {
    return visor.Cambios();
}
