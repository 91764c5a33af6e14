#pragma once

#include "controls/FlujoEntradas.h"
#include "world/Control.h"

/// Wraps a human player's driver: each refresh refreshes the wrapped driver, passes its four
/// outputs on unchanged and appends them to a stream, so the stream holds exactly what the
/// car read, one entry per world step in which the car asked.
class ControlGrabador : public Control {
  public:
    void Actualizar() override;

    Control* interior = nullptr;    ///< the driver recorded, not owned
    FlujoEntradas* flujo = nullptr; ///< where the inputs go, not owned
};
