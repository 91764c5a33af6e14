#pragma once

#include <atomic>

#include "base/Fuentes.h"

class LimiteFotogramas;
class Video;

/// Runs one race with jugadores human players (1 to 4) and returns when it is left. It
/// spends the ticks counted in ticks, and leaves as on Esc once cerrarVentana is set.
/// limite paces its frames.
void JugarCarrera(Video& video, int jugadores, const Fuentes& fuentes, std::atomic<int>& ticks,
                  const std::atomic<bool>& cerrarVentana, LimiteFotogramas& limite);
