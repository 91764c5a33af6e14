#pragma once

#include "world/Control.h"

/// Driver reading joystick joy[indice]: buttons 0 and 1, first stick's first axis.
class ControlJoystick : public Control {
  public:
    void Actualizar() override;

    int indice = 0;
};
