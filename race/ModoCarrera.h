#pragma once

#include <atomic>

/// The keys of one turn of the race loop, as read at its top.
struct TeclasCarrera {
    bool salir = false;  ///< Esc, or the window's close button
    bool cerrar = false; ///< the window's close button: the game ends
    bool enter = false;
    // The results table's own keys (in a race they steer player 1's car or mean nothing).
    bool otraVez = false;   ///< R
    bool anterior = false;  ///< Left
    bool siguiente = false; ///< Right
};

/// What one way of playing a race (on this machine, over the network, a replay) adds to the
/// race loop: how a turn spends the due ticks and when the race is left. The loop does the
/// rest: reading the keys, pacing and drawing the frames.
class ModoCarrera {
  public:
    virtual ~ModoCarrera() = default;

    /// One turn: false when the race is left (then nothing is stepped); otherwise the due
    /// ticks are spent on steps, as many as the mode can run now.
    virtual bool Turno(const TeclasCarrera& teclas, std::atomic<int>& ticks) = 0;

    /// A count the mode moves on whenever its frame would change other than by the race
    /// clock (a replay paused and another car followed): the loop then draws it again.
    virtual int Cambios() const { return 0; }

    /// Whether the start lights may count down now. A race over the network holds them until
    /// the moment every machine starts from, so that "go" comes at once on every machine
    /// (the ticks due until then are dropped).
    virtual bool PuedeContar() const { return true; }
};
