#pragma once

#include "world/Control.h"

/// Driver reading four keys of Allegro's key[] array.
class ControlTeclado : public Control {
  public:
    void Actualizar() override;

    int teclaAcelerar = 0;
    int teclaFrenar = 0;
    int teclaDerecha = 0;
    int teclaIzquierda = 0;
};
