#pragma once

#include <atomic>
#include <functional>

#include "race/ModoCarrera.h"

class VisorRepeticion;

/// A replay watched with the viewer's controls: each turn hands the viewer the keys that went
/// down since the last turn (a key held down acts once, and keys held when it starts do
/// nothing until released), then the due ticks. Esc, and Enter pressed, leave at any time.
class ModoVisor : public ModoCarrera {
  public:
    /// abajo(scancode): whether that key is down now (the game reads Allegro's key array);
    /// pulsada(): the scancode of the next key press buffered since the last call, 0 when none
    /// (the game reads Allegro's key buffer). The buffer catches a tap that went down and up
    /// between two turns; a buffered press of a key that was down at the last turn is the
    /// keyboard's repeat (read, maybe, in the very turn that sees it released) and is left
    /// out. Presses buffered before the mode starts are dropped.
    ModoVisor(VisorRepeticion& visor, std::function<bool(int scancode)> abajo,
              std::function<int()> pulsada);

    /// Throws Excepcion (naming the step and time) once the race differs from the recording.
    bool Turno(const TeclasCarrera& teclas, std::atomic<int>& ticks) override;
    int Cambios() const override;

  private:
    static constexpr int TECLAS = 128; ///< Allegro's scancodes are below KEY_MAX

    VisorRepeticion& visor;
    std::function<bool(int)> abajo;
    std::function<int()> pulsada;
    bool antes[TECLAS] = {}; ///< down at the last turn
};
