#pragma once

#include <cstdio>

/// The sound's two volumes, 0 (silent) to 10 (full), from the configuration's [sound]
/// section. This is the one place that reads them.
struct AjustesSonido {
    static constexpr int MAXIMO = 10;
    static constexpr int EFECTOS_POR_DEFECTO = 7;
    static constexpr int MUSICA_POR_DEFECTO = 10;

    int efectos = EFECTOS_POR_DEFECTO; ///< [sound] effects; 0 mutes the effects
    int musica = MUSICA_POR_DEFECTO;   ///< [sound] music: the title music's volume

    /// Reads [sound] effects and [sound] music from Allegro's configuration. A key that is not
    /// a whole number from 0 to 10 keeps its default and gets one line on errores.
    static AjustesSonido Leer(std::FILE* errores);

    /// A volume of the library's scale (0..255) for a setting of 0..10.
    static int Escala(int ajuste) { return ajuste * 255 / MAXIMO; }
};
