#pragma once

/// The library's background thread on Unix, which reads the X events (keys, the window's
/// close button, exposures) and runs any other background function it is given.
///
/// The library's own thread runs those functions a hundred times a second but wakes every
/// millisecond to look at the clock; this one sleeps until they are due, with the same
/// period, the same lock and the same way of holding them off (DISABLE/ENABLE), so the game
/// reads its input exactly as often and spares some nine hundred wake-ups a second.
class HiloFondo {
  public:
    /// Puts this thread in place of the library's. Call before allegro_init, which starts it.
    /// False where the library's private state may not be used (InternosAllegro): the
    /// library keeps its own thread.
    static bool Instalar();

    /// For a game that sends its frames to X itself: while the library's X input function is
    /// the only one registered, it runs when the X connection (descriptor) has input, when
    /// Despertar is called, or at the latest every ESPERA_MAXIMA, and still never more often
    /// than the period. Input is read as soon as it comes, without a round trip to the X
    /// server a hundred times a second. Until the next start of the thread.
    static void PorEventos(int descriptor);

    /// Runs the functions as soon as the period allows: X events were read into Xlib's queue
    /// by another thread, where the connection no longer shows them.
    static void Despertar();

    /// How often the background functions run, in microseconds.
    static constexpr long PERIODO = 10000;
    /// The longest wait, in microseconds, between runs when running by events.
    static constexpr long ESPERA_MAXIMA = 100000;
    /// How many functions the library may register at once (its own limit).
    static constexpr int MAXIMO_FUNCIONES = 16;
};
