#pragma once

#include <atomic>
#include <string>

#include "base/Fuentes.h"

class LimiteFotogramas;
class Video;

/// The track editor in the game's window, until the player leaves it (Esc, asked first when
/// there are unsaved changes) or cerrarVentana is set. fichero: the track file to open (a
/// name inside tracks/ or a path), or empty for a new track. Saving writes to the user's
/// tracks folder (FicheroCircuito::CarpetaPropia); F5 races the track being edited. The
/// language in use labels it. Throws Excepcion naming the file when fichero cannot be read
/// or the loader refuses it.
void EditarCircuito(Video& video, const std::string& fichero, const Fuentes& fuentes,
                    std::atomic<int>& ticks, const std::atomic<bool>& cerrarVentana,
                    LimiteFotogramas& limite);
