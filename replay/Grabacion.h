#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "controls/ControlGrabador.h"
#include "controls/FlujoEntradas.h"
#include "race/Carrera.h"
#include "replay/Repeticion.h"

/// Records a race as it is played: the inputs each human player's car read in every step
/// and a hash of the race state every Repeticion::INTERVALO_HUELLA steps. Declare it before
/// the Carrera it records, so that the wrapping drivers outlive the cars that use them.
class Grabacion {
  public:
    /// Wraps the driver of every player's car that is not the computer's and hooks the
    /// race's steps (Carrera::trasPaso). Call after Carrera::Preparar, before the first step.
    void Conectar(Carrera& carrera);

    /// The replay of the race so far: the steps done, up to Repeticion::PASOS_MAXIMOS.
    Repeticion Resultado(const std::string& nombreCircuito, const std::string& textoCircuito) const;

    std::uint32_t Pasos() const { return pasos; }

    /// Notes that player i's car is the computer's from the current step on (the caller hands
    /// it over with Carrera::CederAlOrdenador).
    void AnotarRelevo(int jugador);

  private:
    void TrasPaso();

    Carrera* carrera = nullptr;
    ControlGrabador grabadores[Carrera::NUM_COCHES];
    FlujoEntradas flujos[Carrera::NUM_COCHES];
    bool conEntradas[Carrera::NUM_COCHES] = {};
    std::uint32_t relevo[Carrera::NUM_COCHES] = {
        Repeticion::NUNCA, Repeticion::NUNCA, Repeticion::NUNCA, Repeticion::NUNCA,
        Repeticion::NUNCA, Repeticion::NUNCA, Repeticion::NUNCA, Repeticion::NUNCA};
    std::vector<std::uint64_t> huellas;
    std::uint32_t pasos = 0;
    std::uint64_t huellaFinal = 0; ///< kept once the recording is full
};
