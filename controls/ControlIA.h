#pragma once

#include "world/Control.h"

class Coche;
class Circuito;

/// The computer driver.
class ControlIA : public Control {
  public:
    void Actualizar() override;
    /// The point the driver heads for: 100 units along the gate of marker number
    /// siguienteBaliza, or the middle of the start line when that is -1 (or no marker).
    static void Objetivo(const Circuito& circuito, int siguienteBaliza, double& tx, double& ty);

    Coche* coche = nullptr;       ///< not owned
    Circuito* circuito = nullptr; ///< not owned
};
