#pragma once

#include <string>
#include <vector>

class SesionAnfitrion;
class SesionInvitado;

/// The title menu's network status line in the current language on the host: the last
/// notice when there is one, else the port hosted on and the room.
std::string TextoEstadoRed(const SesionAnfitrion& sesion, int puerto);

/// The same on a joining machine: the last notice, else what the session is doing.
/// direccion is the host's address as typed.
std::string TextoEstadoRed(const SesionInvitado& sesion, const std::string& direccion);

/// The host's panel of joining machines in the current language: a title, then one line
/// per welcomed machine with the F key that removes it; nothing when there is none.
std::vector<std::string> LineasMaquinasRed(const SesionAnfitrion& sesion);

/// Text received from the network made fit to show: printable ASCII only.
std::string TextoMostrable(const std::string& texto);
