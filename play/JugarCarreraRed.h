#pragma once

#include <atomic>
#include <string>

#include "base/Fuentes.h"

class LimiteFotogramas;
class SesionAnfitrion;
class SesionInvitado;
class Video;

/// Host: starts a race over the network on the track file circuito (a name inside
/// tracks/) with every ready machine, then runs it as JugarCarreraRed does. False (and
/// nothing run) when the track file cannot be read. A track the loader refuses ends the
/// race on every machine at once.
bool EmpezarCarreraRed(Video& video, SesionAnfitrion& sesion, const std::string& circuito,
                       const Fuentes& fuentes, std::atomic<int>& ticks,
                       const std::atomic<bool>& cerrarVentana, LimiteFotogramas& limite);

/// Joiner: runs the race the session is in (Estado::CARRERA) in the window, with this
/// machine's people's viewports, until it is over here; saves its replay like a local
/// race's. A track the loader refuses closes the connection with the reason.
void JugarCarreraRed(Video& video, SesionInvitado& sesion, const Fuentes& fuentes,
                     std::atomic<int>& ticks, const std::atomic<bool>& cerrarVentana,
                     LimiteFotogramas& limite);
