#pragma once

#include <atomic>
#include <string>

#include "base/Fuentes.h"
#include "race/ModoResultados.h"

class LimiteFotogramas;
class Video;
class ArchivoMarcas;
class Repeticion;

/// Runs one race with jugadores human players (1 to 4) on the track file circuito (a name
/// inside tracks/), then its results table ([game] results = 0: the finishing prompt, as
/// before), and returns what the player chose there (MENU when there was none). The players'
/// laps and races that beat the track's records are written to marcas (none kept when it is
/// null) as soon as the race's replay so far proves them, with that replay beside them. It
/// spends the ticks counted in ticks, leaves as on Esc once cerrarVentana is set, and limite
/// paces its frames.
ModoResultados::Eleccion JugarCarrera(Video& video, int jugadores, const std::string& circuito, ArchivoMarcas* marcas,
                  const Fuentes& fuentes, std::atomic<int>& ticks,
                  const std::atomic<bool>& cerrarVentana, LimiteFotogramas& limite);

/// A time trial on the track file circuito: player 1 alone on the track (no computer cars)
/// for its laps, against the ghost of the best lap on it when marcas holds one whose replay
/// proves it; then as JugarCarrera. The title menu's "Time trial" runs this.
ModoResultados::Eleccion JugarContraReloj(Video& video, const std::string& circuito,
                                          ArchivoMarcas* marcas, const Fuentes& fuentes,
                                          std::atomic<int>& ticks,
                                          const std::atomic<bool>& cerrarVentana,
                                          LimiteFotogramas& limite);

/// A time trial against car `coche` (0..7, a player's) of a recorded race, on that race's own
/// track: its whole race is the ghost. Throws Excepcion naming fichero when the car cannot be
/// a ghost (not a player's, or the replay does not run as recorded).
ModoResultados::Eleccion JugarContraFantasma(Video& video, const Repeticion& repeticion,
                                             const std::string& fichero, int coche,
                                             ArchivoMarcas* marcas, const Fuentes& fuentes,
                                             std::atomic<int>& ticks,
                                             const std::atomic<bool>& cerrarVentana,
                                             LimiteFotogramas& limite);
/// Races the track text (origen names it in messages) at once with one player and the
/// computer's cars: no records, no replay, no results table. Returns when the race is left
/// (Esc, or Enter once finished) or cerrarVentana is set. Throws Excepcion when the loader
/// refuses the text.
void JugarPrueba(Video& video, const std::string& texto, const std::string& origen,
                 const Fuentes& fuentes, std::atomic<int>& ticks,
                 const std::atomic<bool>& cerrarVentana, LimiteFotogramas& limite);
