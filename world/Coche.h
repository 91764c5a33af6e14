#pragma once

#include "world/Objeto.h"

class Control;
class Circuito;

/// A racing car.
class Coche : public Objeto {
  public:
    static constexpr double POTENCIA_MAXIMA =
        0.02; ///< engine force at full throttle, units per tick per tick
    static constexpr int RADIO_DIBUJO = 5;      ///< the car's disc, pixels
    static constexpr double LARGO_MORRO = 10.0; ///< the line of its nose, pixels

    Coche();
    ~Coche() override;

    void Actualizar() override;
    void Dibujar(BITMAP* destino, Camara& camara) override;
    bool Colisiona(Objeto* otro) override;
    void Empujar(Objeto* otro) override;

    void PonerControl(Control* control);

    Control* control = nullptr;   ///< driver, not owned; none means no inputs
    double orientacion = 0.0;     ///< heading of the nose, radians, not wrapped
    double velocidadX = 0.0;      ///< units per tick
    double velocidadY = 0.0;      ///< units per tick
    double giro = 0.0;            ///< steering state, -2 .. 2
    double potencia = 0.0;        ///< engine force, 0 .. 0.02
    bool terminado = false;       ///< completed the race's laps
    Circuito* circuito = nullptr; ///< raced on, not owned
    int siguienteBaliza = 0;      ///< next marker to pass; -1: the start line is next
    int vueltas = 0;              ///< laps completed
    int destello = 0;             ///< contact flash, 255 .. 0

  private:
    /// Marker and lap progress for the move from (x0, y0) to the current position.
    void AvanzarProgreso(double x0, double y0);
};
