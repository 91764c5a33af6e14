#pragma once

#include <atomic>
#include <string>

#include "controls/ControlFijo.h"
#include "race/Carrera.h"
#include "replay/Grabacion.h"
#include "replay/Repeticion.h"
#include "net/SesionRed.h"

/// Drives a Carrera in lockstep with the other machines of a SesionRed: every person's car
/// is fed the inputs all machines agreed on, this machine's people's drivers are read once
/// per step sent, and the race is recorded like a local one. Declare it before the Carrera:
/// its drivers outlive the cars that use them.
class CarreraRed {
  public:
    /// Prepares carrera for the session's race (which must be in Estado::CARRERA) on the
    /// host's track text, checked by the track loader; this machine's person i drives
    /// through locales[i] (not owned). Throws Excepcion naming the host's track when the
    /// loader refuses it.
    void Preparar(SesionRed& sesion, Carrera& carrera,
                  Control* const (&locales)[Carrera::MAX_JUGADORES], int anchoPantalla,
                  int altoPantalla);

    /// One loop turn: handles the network, sends the inputs due and performs every due tick
    /// whose step has all its inputs. False when the race is over on this machine: Esc here
    /// (or Enter once its people have finished), or ended by the host, a divergence or a
    /// lost connection (SesionRed::UltimoAviso tells which).
    bool Turno(bool esc, bool enter, std::atomic<int>& ticks);

    /// Whether every car of this machine's people has finished.
    bool TerminadaAqui() const;

    /// Whether this race still runs on this machine (the session has not ended it nor moved
    /// on to another race).
    bool EnCurso() const;

    /// The race so far as a replay, the same on every machine.
    Repeticion Resultado() const;

  private:
    void UnPaso();

    SesionRed* sesion = nullptr;
    Carrera* carrera = nullptr;
    Control* locales[Carrera::MAX_JUGADORES] = {};
    std::uint32_t numero = 0; ///< the session's NumeroCarrera for this race
    ControlFijo fijos[Carrera::NUM_COCHES];
    Grabacion grabacion;
};
