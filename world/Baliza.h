#pragma once

#include "world/Objeto.h"

/// Track marker: a solid post and a checkpoint gate, the half-line from (x, y) along angulo.
class Baliza : public Objeto {
  public:
    void Dibujar(BITMAP* destino, Camara& camara) override;
    bool Colisiona(Objeto* otro) override;
    void Empujar(Objeto* otro) override;

    /// Whether the move from (x0, y0) to (x1, y1) crosses the gate.
    bool Cruza(double x0, double y0, double x1, double y1) const;
};
