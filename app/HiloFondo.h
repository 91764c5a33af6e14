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
    static void Instalar();

    /// How often the background functions run, in microseconds.
    static constexpr long PERIODO = 10000;
    /// How many functions the library may register at once (its own limit).
    static constexpr int MAXIMO_FUNCIONES = 16;
};
