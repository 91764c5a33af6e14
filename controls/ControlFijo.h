#pragma once

#include <cstdint>

#include "base/Entradas.h"
#include "world/Control.h"

/// A driver whose outputs are set from outside before each step: a car of a race over the
/// network, fed the inputs every machine agreed on.
class ControlFijo : public Control {
  public:
    void Actualizar() override { Entradas::Aplicar(entradas, *this); }

    std::uint8_t entradas = 0; ///< packed (Entradas) for the coming step
};
