#pragma once

/// The start lights of a race: they count 3, 2, 1 a second each with as many red lights while
/// the race waits (nothing steps, the clock shows 00:00:00), then all turn green at "go", which
/// is the race's step 0, and stay green for a second of racing. The race's times, paths and replays
/// are the same as without it: it only delays the first step.
class CuentaAtras {
  public:
    static constexpr int LUCES = 3;
    static constexpr int TICKS_POR_LUZ = 100; ///< a second of the game's ticks

    /// Off: the race steps from the first tick, as a replay does.
    explicit CuentaAtras(bool activa)
        : activa(activa), restantes(activa ? LUCES * TICKS_POR_LUZ : 0) {}

    /// Whether the race still waits for "go".
    bool Parada() const { return restantes > 0; }
    /// One tick of the wait.
    void Tick() {
        if (restantes > 0)
            --restantes;
    }
    /// Ticks spent waiting so far.
    int Transcurridos() const { return (activa ? LUCES * TICKS_POR_LUZ : 0) - restantes; }

    /// What the lights show at race time reloj (ticks): the red lights lit while waiting, the
    /// seconds left (3, 2, 1); 0 for green in the first second of the race; -1 for nothing.
    int Luz(int reloj) const;

  private:
    bool activa;
    int restantes; ///< ticks still to wait
};
