#pragma once

#include <atomic>
#include <string>

#include "base/Fuentes.h"
#include "race/ModoResultados.h"

class LimiteFotogramas;
class Video;
class ArchivoMarcas;

/// Runs one race with jugadores human players (1 to 4) on the track file circuito (a name
/// inside tracks/), then its results table ([game] results = 0: the finishing prompt, as
/// before), and returns what the player chose there (MENU when there was none). The players'
/// laps and races that beat the track's records are written to marcas at once (none kept
/// when it is null). It spends the ticks counted in ticks, leaves as on Esc once
/// cerrarVentana is set, and limite paces its frames.
ModoResultados::Eleccion JugarCarrera(Video& video, int jugadores, const std::string& circuito, ArchivoMarcas* marcas,
                  const Fuentes& fuentes, std::atomic<int>& ticks,
                  const std::atomic<bool>& cerrarVentana, LimiteFotogramas& limite);

/// Races the track text (origen names it in messages) at once with one player and the
/// computer's cars: no records, no replay, no results table. Returns when the race is left
/// (Esc, or Enter once finished) or cerrarVentana is set. Throws Excepcion when the loader
/// refuses the text.
void JugarPrueba(Video& video, const std::string& texto, const std::string& origen,
                 const Fuentes& fuentes, std::atomic<int>& ticks,
                 const std::atomic<bool>& cerrarVentana, LimiteFotogramas& limite);
