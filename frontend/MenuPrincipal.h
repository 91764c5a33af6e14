#pragma once

#include <allegro.h>

#include <atomic>

#include "base/Fuentes.h"

class LimiteFotogramas;
class Menu;
class Video;

/// Opens a visit of the title menu: loads the configured language and the title picture
/// (returned, the caller's to destroy), then drops the ticks counted meanwhile and ignores
/// the keys still held.
BITMAP* AbrirMenu(Menu& menu, Video& video, std::atomic<int>& ticks,
                  const std::atomic<bool>& cerrarVentana);

/// The title menu. Returns 0 to run a race with jugadores players, 3 to leave. It spends
/// the ticks counted in ticks, and leaves as from Exit once cerrarVentana is set. limite
/// paces its frames.
int MenuPrincipal(Video& video, int& jugadores, const Fuentes& fuentes, std::atomic<int>& ticks,
                  const std::atomic<bool>& cerrarVentana, LimiteFotogramas& limite);
