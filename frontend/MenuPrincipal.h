#pragma once

#include <atomic>
#include <string>

#include "base/Fuentes.h"

class Video;
class ArchivoMarcas;

/// The title menu. Returns 0 to run a race with jugadores players on the track file
/// circuito (a name inside tracks/), 3 to leave. circuito comes in as the choice to show
/// first (the first listed track when it is not listed) and goes out as the one chosen.
/// It re-reads the records from marcas to show them. It spends the ticks counted in ticks,
/// and leaves as from Exit once cerrarVentana is set.
int MenuPrincipal(Video& video, int& jugadores, std::string& circuito, ArchivoMarcas& marcas,
                  const Fuentes& fuentes, std::atomic<int>& ticks,
                  const std::atomic<bool>& cerrarVentana);
