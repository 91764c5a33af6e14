#pragma once

#include <atomic>
#include <string>

#include "base/Fuentes.h"
#include "race/ModoResultados.h"

class LimiteFotogramas;
class SesionAnfitrion;
class SesionInvitado;
class Video;

/// Host: starts a race over the network on the track file circuito (a name inside
/// tracks/) with every ready machine, runs it as JugarCarreraRed does, then shows its results
/// table ([game] results = 0: the finishing prompt, as before) and returns what was chosen
/// there. Any choice ends the race everywhere; before R or a track change is returned, the
/// machines of this race have said whether they race again (or a few seconds have passed).
/// MENU when nothing was run (the track file cannot be read) or no table was shown. A track
/// the loader refuses ends the race on every machine at once.
ModoResultados::Eleccion EmpezarCarreraRed(Video& video, SesionAnfitrion& sesion, const std::string& circuito,
                       const Fuentes& fuentes, std::atomic<int>& ticks,
                       const std::atomic<bool>& cerrarVentana, LimiteFotogramas& limite);

/// Joiner: runs the race the session is in (Estado::CARRERA) in the window, with this
/// machine's people's viewports, until it is over here, then its results table, where R says
/// ready for the host's next race (or no longer ready) and Enter leaves (not ready). Saves
/// the replay once the race is over here, the same on every machine. True when the host has
/// started its next race with this machine: the caller runs it. A track the loader refuses
/// closes the connection with the reason.
bool JugarCarreraRed(Video& video, SesionInvitado& sesion, const Fuentes& fuentes,
                     std::atomic<int>& ticks, const std::atomic<bool>& cerrarVentana,
                     LimiteFotogramas& limite);
