#pragma once

#include "world/Control.h"

class Coche;
class Circuito;

/// The computer driver.
class ControlIA : public Control {
  public:
    void Actualizar() override;
    /// How far along the next marker's gate the driver aims (Circuito::Destino), world units.
    static constexpr double ALCANCE_PUERTA = 100.0;

    Coche* coche = nullptr;       ///< not owned
    Circuito* circuito = nullptr; ///< not owned
};
