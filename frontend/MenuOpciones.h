#pragma once

#include <atomic>

#include "base/Fuentes.h"

class ArchivoAjustes;
class LimiteFotogramas;
class Video;

/// The Options screen, opened from the title menu, until the player leaves it (Back or Esc on
/// its first page, or the window closed): it shows the settings in use (the settings file
/// first, then the library's configuration file, then the defaults) and, on leaving, the
/// ones changed are saved to archivo and made the configuration's overrides, so that the
/// next race and the menu use them; a volume changed is heard at once. It spends the ticks
/// counted in ticks; limite paces its frames. May throw what loading a language or the title
/// picture throws.
void MenuOpciones(Video& video, ArchivoAjustes& archivo, const Fuentes& fuentes,
                  std::atomic<int>& ticks, const std::atomic<bool>& cerrarVentana,
                  LimiteFotogramas& limite);
