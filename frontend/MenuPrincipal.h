#pragma once

#include <allegro.h>

#include <atomic>
#include <functional>
#include <string>

#include "base/Fuentes.h"

class LimiteFotogramas;
class Menu;
class Video;
class ArchivoMarcas;

/// Opens a visit of the title menu: loads the configured language, lists the tracks and
/// chooses circuito among them (the first listed when it is not listed), reads the records
/// and loads the title picture (returned, the caller's to destroy), then drops the ticks
/// counted meanwhile and ignores the keys still held. Throws when no track loads.
BITMAP* AbrirMenu(Menu& menu, Video& video, const std::string& circuito, ArchivoMarcas& marcas,
                  std::atomic<int>& ticks, const std::atomic<bool>& cerrarVentana);

/// The title menu. Returns 0 to run a race with jugadores players on the track file
/// circuito (a name inside tracks/), 3 to leave. circuito comes in as the choice to show
/// first and goes out as the one chosen. It re-reads the records from marcas to show them.
/// It spends the ticks counted in ticks, leaves as from Exit once cerrarVentana is set, and
/// limite paces its frames.
int MenuPrincipal(Video& video, int& jugadores, std::string& circuito, ArchivoMarcas& marcas,
                  const Fuentes& fuentes, std::atomic<int>& ticks,
                  const std::atomic<bool>& cerrarVentana, LimiteFotogramas& limite);

/// What a race over the network asks of the title menu: called once a frame with the
/// players item's value, it handles the network, sets the status line's text and returns
/// true when a race starts without Start chosen here (the host started it).
using EnlaceRed = std::function<bool(int jugadores, std::string& estado)>;

/// The title menu with a network status line: as above, but it also returns 0 when red
/// says a race starts.
int MenuPrincipal(Video& video, int& jugadores, std::string& circuito, ArchivoMarcas& marcas,
                  const Fuentes& fuentes, std::atomic<int>& ticks,
                  const std::atomic<bool>& cerrarVentana, LimiteFotogramas& limite,
                  const EnlaceRed& red);
