/*
 * Without a wrapped driver the outputs are all off, and that empty step is still recorded.
 */
#include "controls/ControlGrabador.h"

#include "base/Entradas.h"

void ControlGrabador::Actualizar() {
    std::uint8_t entradas = 0;
    if (interior != nullptr) {
        interior->Actualizar();
        entradas = Entradas::Empaquetar(*interior);
    }
    Entradas::Aplicar(entradas, *this);
    if (flujo != nullptr)
        flujo->Anadir(entradas);
}
