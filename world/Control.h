#pragma once

/// A driver: four on/off inputs refreshed once per car update.
class Control {
  public:
    virtual ~Control() = default;
    virtual void Actualizar() = 0;

    bool acelerar = false;
    bool frenar = false;
    bool derecha = false; ///< heading angle grows: clockwise on screen
    bool izquierda = false;
};
