#pragma once

#include <cstdint>

/// Paces the frames of a loop to at most a given number a second. Frames are due on a fixed
/// grid of times, one period apart, so late wake-ups do not change the average rate; a loop
/// that falls a whole period behind starts a new grid from now instead of drawing a burst of
/// frames to catch up. The world does not depend on it: it steps with the game tick whatever
/// the frame rate.
class LimiteFotogramas {
  public:
    /// fotogramasPorSegundo: the most frames a second; 0 (or less) means no limit.
    explicit LimiteFotogramas(int fotogramasPorSegundo = 0);

    /// How long to wait, at time ahora, before the next frame may be drawn; the frame is then
    /// counted as drawn at the end of that wait. Times in microseconds of a steady clock.
    /// Without a limit always 0.
    std::int64_t Espera(std::int64_t ahora);

    /// Sleeps until the next frame is due; returns at once without a limit.
    void Esperar();

    /// For a loop whose picture changes only when the world steps, after a turn without a
    /// step (its frame would repeat the last one): how long to wait, at time ahora, before
    /// the next turn. The grid moves so that the next frame is due a period after that turn:
    /// the frames then follow the steps instead of falling between them.
    std::int64_t EsperaPaso(std::int64_t ahora);

    /// Sleeps EsperaPaso.
    void EsperarPaso();

    /// Microseconds that EsperaPaso waits: a tenth of the game's step.
    static constexpr std::int64_t ESPERA_PASO = 1000;

    bool Activo() const { return periodo > 0; }

  private:
    std::int64_t periodo;   // microseconds between two frames; 0: no limit
    std::int64_t siguiente; // when the next frame is due, microseconds
    bool empezado;          // a frame has been drawn since the grid was set
};
