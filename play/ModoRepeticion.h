#pragma once

#include <atomic>

#include "race/ModoCarrera.h"

class Carrera;
class Reproduccion;

/// A replay watched: every due tick is a step of the recorded race, checked against the
/// recording as it goes. Esc and Enter leave at any time: there is nothing to finish.
class ModoRepeticion : public ModoCarrera {
  public:
    /// carrera was prepared by reproduccion; both outlive the mode.
    ModoRepeticion(Carrera& carrera, const Reproduccion& reproduccion)
        : carrera(carrera), reproduccion(reproduccion) {}

    /// Throws Excepcion (naming the step and time) once the race differs from the recording.
    bool Turno(const TeclasCarrera& teclas, std::atomic<int>& ticks) override;

  private:
    Carrera& carrera;
    const Reproduccion& reproduccion;
};
