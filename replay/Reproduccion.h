#pragma once

#include <cstdint>
#include <string>

#include "controls/ControlRepeticion.h"
#include "race/Carrera.h"
#include "replay/Repeticion.h"

/// Runs a recorded race again: sets a Carrera up from a Repeticion, with a replay driver for
/// every player whose inputs were recorded, and compares the race state with the stored
/// hashes as the steps go. Declare it before the Carrera, and keep the Repeticion alive.
class Reproduccion {
  public:
    /// Prepares the race on the replay's own track text. Throws Excepcion naming fichero
    /// ("Replay file "F": its track is refused: ...") when the loader refuses the track.
    void Preparar(const Repeticion& repeticion, const std::string& fichero, Carrera& carrera,
                  int anchoPantalla, int altoPantalla);

    /// Runs the remaining recorded steps headless, stopping at the first differing hash;
    /// true when every hash matched.
    bool Correr();

    /// Whether every recorded step has been run again.
    bool Terminada() const;
    /// Whether a check has failed; the first failure is kept.
    bool Diverge() const { return pasoDivergente >= 0; }
    /// The step after which the first differing hash was taken (race time in ticks).
    std::int64_t PasoDivergente() const { return pasoDivergente; }
    /// "Replay file "X": the race differs from the recording at step N (race time 00:12:34)".
    std::string MensajeDivergencia() const;
    /// Hashes compared so far.
    int Comprobadas() const { return comprobadas; }

    /// What the playback itself changes as the steps go: where each replay driver is in its
    /// recorded inputs, and the checks made. Kept beside a FotoCarrera of the same step.
    struct Estado {
        ControlRepeticion controles[Carrera::NUM_COCHES];
        std::int64_t pasoDivergente = -1;
        int comprobadas = 0;
    };
    void Guardar(Estado& estado) const;
    void Restaurar(const Estado& estado);

  private:
    void TrasPaso();
    /// Hands to the computer the cars whose people left at the current step.
    void Relevar();

    const Repeticion* repeticion = nullptr;
    Carrera* carrera = nullptr;
    std::string fichero;
    ControlRepeticion controles[Carrera::NUM_COCHES];
    std::int64_t pasoDivergente = -1;
    int comprobadas = 0;
};
