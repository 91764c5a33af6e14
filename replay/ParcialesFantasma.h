#pragma once

#include <cstddef>

class Coche;
class Fantasma;

/// Times a player's car against a ghost at every gate it passes: the split time at each
/// marker (the gap to the ghost's time at that marker) and, at the line, the difference of
/// the lap just ended. It also tells which moment of the ghost goes with the race's clock.
///
/// A lap ghost (porVuelta) is one lap, raced again from the start of each of the player's
/// laps; otherwise the ghost is a whole race, started with the player's. Times follow the
/// race's lap timing: a lap that ends in the step at clock L (before it advances) and began
/// at clock F lasts L - F; so a car's time u within its lap at clock R (after the step) is
/// R - 1 - F.
class ParcialesFantasma {
  public:
    static constexpr int TICKS_VISIBLE = 200; ///< a split shows for 2 s

    /// One split time.
    struct Parcial {
        int diferencia = 0; ///< ticks, the player's time minus the ghost's: < 0 ahead
        bool vuelta = false; ///< at the line: the lap's difference
        int reloj = -1;      ///< the race clock when it was taken
    };

    ParcialesFantasma(const Fantasma& fantasma, bool porVuelta);

    /// After each step of the player's race: the race clock (after the step) and the car.
    void Observar(int reloj, const Coche& coche);

    /// The ghost's time that goes with the race clock reloj (may be outside its poses).
    int TiempoFantasma(int reloj) const;
    /// The last split, when it is still to be shown at clock reloj.
    bool ParcialVisible(int reloj, Parcial& parcial) const;
    const Parcial& Ultimo() const { return ultimo; }

    /// "+1.23" (behind), "-0.45" (ahead) or "+0.00": seconds and hundredths of diferencia ticks.
    static void Formatear(char* texto, std::size_t tam, int diferencia);

  private:
    void Puerta(int reloj, int puerta);

    const Fantasma& fantasma;
    bool porVuelta;
    int progreso = 0;        ///< gates the player's car has passed
    int inicioVuelta = 0;    ///< clock F the player's lap began at (see above)
    int puertaInicio = 0;    ///< the player's gates passed when the lap began
    int lineaAnterior = 0;   ///< the player's time at the last line, whole-race ghost
    Parcial ultimo;
};
