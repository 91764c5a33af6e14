#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "race/Carrera.h"

class Control;
class Coche;

/// Everything of a race that its steps change, copied out of one Carrera so that the same
/// Carrera can be put back into exactly that state later: the cars' motion and progress and
/// who drives them, the computer drivers' outputs, the race order, the clock, the finishes and
/// the lap times. The track, the drivers' wiring and the cameras' sizes never change during a
/// race and are not copied. A snapshot only fits the Carrera it was taken from (it keeps that
/// race's car and driver addresses).
class FotoCarrera {
  public:
    /// The state of carrera now.
    void Tomar(const Carrera& carrera);
    /// Puts carrera (the one it was taken from) back into the state taken; the cameras are
    /// centred on their cars again.
    void Aplicar(Carrera& carrera) const;

    int Reloj() const { return reloj; }
    /// Heap bytes held beyond the object itself (lists and lap time vectors).
    std::size_t BytesExtra() const;

  private:
    struct EstadoCoche {
        double x, y, velocidad, angulo, radioCuadrado;
        double orientacion, velocidadX, velocidadY, giro, potencia;
        bool terminado;
        int siguienteBaliza, vueltas, destello;
        Control* control;
    };
    struct SalidasPiloto {
        bool acelerar, frenar, derecha, izquierda;
    };

    EstadoCoche coches[Carrera::NUM_COCHES] = {};
    SalidasPiloto pilotos[Carrera::NUM_COCHES] = {};
    std::vector<int> clasificacion; ///< car numbers in race order
    std::vector<int> llegadas;      ///< car numbers in finishing order
    std::list<int> tiemposLlegada;
    std::vector<int> tiemposVuelta[Carrera::NUM_COCHES];
    int finVuelta[Carrera::NUM_COCHES] = {};
    bool humano[Carrera::NUM_COCHES] = {};
    bool recordPuesto[Carrera::NUM_COCHES] = {};
    int avisoRecordHasta[Carrera::MAX_JUGADORES] = {};
    int reloj = 0;
    bool carreraTerminada = false;
};
