#pragma once

#include <atomic>
#include <string>

#include "base/Fuentes.h"

class LimiteFotogramas;
class Video;
class ArchivoMarcas;

/// Runs one race with jugadores human players (1 to 4) on the track file circuito (a name
/// inside tracks/) and returns when it is left. The players' laps and races that beat the
/// track's records are written to marcas at once (none kept when it is null). It spends the
/// ticks counted in ticks, leaves as on Esc once cerrarVentana is set, and limite paces its
/// frames.
void JugarCarrera(Video& video, int jugadores, const std::string& circuito, ArchivoMarcas* marcas,
                  const Fuentes& fuentes, std::atomic<int>& ticks,
                  const std::atomic<bool>& cerrarVentana, LimiteFotogramas& limite);
