#pragma once

#include "world/Objeto.h"

/// Keeps its target in the middle of a viewport; x, y is the viewport's top-left in the world.
class Camara : public Objeto {
  public:
    void Actualizar() override;
    void Dibujar(BITMAP* destino, Camara& camara) override;

    int ancho = 0;              ///< viewport width, pixels
    int alto = 0;               ///< viewport height, pixels
    Objeto* objetivo = nullptr; ///< followed object, not owned
};
