#pragma once

#include <atomic>

#include "base/Fuentes.h"

class LimiteFotogramas;
class Video;

/// The Replays screen in the game's window (PantallaRepeticiones): the replays saved in the
/// user's replays folder (CarpetaRepeticiones::Ruta()), newest first; Enter watches the
/// selected one in the viewer (VerRepeticion) and comes back to the list, Esc or the window's
/// close button leave. A replay that cannot be read, or that the viewer refuses (its track
/// refused, its race differing from the recording), stays listed as unreadable with the reason:
/// it never ends the game. limite paces the viewer's frames.
void VerRepeticiones(Video& video, const Fuentes& fuentes, std::atomic<int>& ticks,
                     const std::atomic<bool>& cerrarVentana, LimiteFotogramas& limite);
