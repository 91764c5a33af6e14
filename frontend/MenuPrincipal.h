#pragma once

#include <allegro.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "base/Fuentes.h"

class LimiteFotogramas;
class Menu;
class Video;
class ArchivoMarcas;
struct FichaCircuito;

/// Opens a visit of the title menu: loads the configured language, lists the tracks and
/// chooses circuito among them (the first listed when it is not listed), reads the records
/// and loads the title picture (returned, the caller's to destroy), then drops the ticks
/// counted meanwhile and ignores the keys still held. Throws when no track loads.
BITMAP* AbrirMenu(Menu& menu, Video& video, const std::string& circuito, ArchivoMarcas& marcas,
                  std::atomic<int>& ticks, const std::atomic<bool>& cerrarVentana);

/// The title menu. Returns the chosen item's Menu::Accion: 0 (EMPEZAR) to run a race with
/// jugadores players on the track file circuito (a name inside tracks/), 3 (SALIR) to leave,
/// or another item's (OPCIONES, REPETICIONES, EDITOR) to open its screen. circuito comes in as
/// the choice to show first and goes out as the one chosen; so does the mode item's value in
/// contraReloj (when given: true when Start runs time trials). It re-reads the records from marcas
/// to show them. It spends the ticks counted in ticks, leaves as from Exit once cerrarVentana is
/// set, and limite paces its frames.
int MenuPrincipal(Video& video, int& jugadores, std::string& circuito, ArchivoMarcas& marcas,
                  const Fuentes& fuentes, std::atomic<int>& ticks,
                  const std::atomic<bool>& cerrarVentana, LimiteFotogramas& limite,
                  bool* contraReloj = nullptr);

/// What the title menu shows of races over the network.
struct PantallaRed {
    std::string estado;                ///< the status line
    std::vector<std::string> maquinas; ///< host: a title and a line per machine, or none
    /// Joiner: the host's chosen track, shown read only in the track panel (not owned).
    const FichaCircuito* circuitoAnfitrion = nullptr;
};

/// What a race over the network asks of the title menu: called once a frame with the
/// players item's value, the chosen track's file name and the machine whose key was pressed
/// (1 to 7 for F1 to F7; 0 for none), it handles the network, sets what the menu shows and
/// returns true when a race starts without Start chosen here (the host started it).
using EnlaceRed = std::function<bool(int jugadores, const std::string& circuito, int quitar,
                                     PantallaRed& pantalla)>;

/// The title menu with a network status line: as above, without Options (the session must be
/// served every frame), and it also returns 0 when red says a race starts.
int MenuPrincipal(Video& video, int& jugadores, std::string& circuito, ArchivoMarcas& marcas,
                  const Fuentes& fuentes, std::atomic<int>& ticks,
                  const std::atomic<bool>& cerrarVentana, LimiteFotogramas& limite,
                  const EnlaceRed& red, bool* contraReloj = nullptr);
