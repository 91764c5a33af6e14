#pragma once

#include "world/Control.h"

class Coche;
class Circuito;

/// The computer driver.
class ControlIA : public Control {
  public:
    void Actualizar() override;

    Coche* coche = nullptr;       ///< not owned
    Circuito* circuito = nullptr; ///< not owned
};
