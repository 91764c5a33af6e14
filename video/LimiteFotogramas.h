#pragma once

#include <cstdint>

/// Paces the frames of a loop to at most a given number a second. Frames are due on a fixed
/// grid of times, one period apart, so sleeps rounded to whole milliseconds do not change the
/// average rate; a loop that falls a whole period behind starts a new grid from now instead of
/// drawing a burst of frames to catch up. The world does not depend on it: it steps with the
/// game tick whatever the frame rate.
class LimiteFotogramas {
  public:
    /// fotogramasPorSegundo: the most frames a second; 0 (or less) means no limit.
    explicit LimiteFotogramas(int fotogramasPorSegundo = 0);

    /// How long to wait, at time ahora, before the next frame may be drawn; the frame is then
    /// counted as drawn at the end of that wait. Times in microseconds of a steady clock.
    /// Without a limit always 0.
    std::int64_t Espera(std::int64_t ahora);

    /// Sleeps (Allegro's rest) until the next frame is due; returns at once without a limit.
    void Esperar();

    bool Activo() const { return periodo > 0; }

  private:
    std::int64_t periodo;   // microseconds between two frames; 0: no limit
    std::int64_t siguiente; // when the next frame is due, microseconds
    bool empezado;          // a frame has been drawn since the grid was set
};
