#pragma once

#include <string>
#include <vector>

class SesionAnfitrion;
class SesionInvitado;

/// The title menu's network status line in the current language on the host: the last
/// notice when there is one, else the port hosted on and the room, with the longest round
/// trip to a machine in it.
std::string TextoEstadoRed(const SesionAnfitrion& sesion, int puerto);

/// The same on a joining machine: the last notice, else what the session is doing (in the
/// room, with the round trip to the host).
/// direccion is the host's address as typed.
std::string TextoEstadoRed(const SesionInvitado& sesion, const std::string& direccion);

/// The host's panel of joining machines in the current language: a title, then one line
/// per welcomed machine with the F key that removes it; nothing when there is none.
std::vector<std::string> LineasMaquinasRed(const SesionAnfitrion& sesion);

/// The longest round trip shown, ms: a longer one shows as this (the line keeps its room).
constexpr int IDA_VUELTA_MAXIMA = 999;

/// The status line with a round trip of ms after it; the line alone while the round trip is
/// unknown (0). The host's tells its longest, a joining machine's the one to the host.
std::string ConIdaVuelta(const std::string& linea, int ms);

/// Text received from the network made fit to show: printable ASCII only.
std::string TextoMostrable(const std::string& texto);
