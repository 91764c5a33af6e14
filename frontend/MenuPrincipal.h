#pragma once

#include <atomic>

#include "base/Fuentes.h"

class LimiteFotogramas;
class Video;

/// The title menu. Returns 0 to run a race with jugadores players, 3 to leave. It spends
/// the ticks counted in ticks, and leaves as from Exit once cerrarVentana is set. limite
/// paces its frames.
int MenuPrincipal(Video& video, int& jugadores, const Fuentes& fuentes, std::atomic<int>& ticks,
                  const std::atomic<bool>& cerrarVentana, LimiteFotogramas& limite);
