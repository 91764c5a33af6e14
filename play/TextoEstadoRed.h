#pragma once

#include <string>

#include "net/SesionRed.h"

/// The title menu's network status line in the current language: the last notice when
/// there is one, else what the session is doing. direccion is the host's address as typed
/// on a joining machine, puerto the port hosted on.
std::string TextoEstadoRed(const SesionRed& sesion, const std::string& direccion, int puerto);

/// Text received from the network made fit to show: printable ASCII only.
std::string TextoMostrable(const std::string& texto);
