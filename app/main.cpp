#include "app/Aplicacion.h"
#include "app/HiloFondo.h"
#include "app/Opciones.h"
#include "base/ArchivoAjustes.h"
#include "base/DatosUsuario.h"
#include "sonido/AjustesSonido.h"
#include "sonido/SalidaSonido.h"
#include "text/strtab.h"

#include <allegro.h>

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

// The library's services, the music and the shell; the exit status.
int Jugar(const Opciones& opciones) {
    set_uformat(U_ASCII);
    HiloFondo::Instalar();
    RetenerPeticionesDeFin();
    // Without a system driver (no display to open) every later call would crash.
    if (allegro_init() != 0) {
        std::fprintf(stderr,
                     "vuelta: cannot start: the Allegro library found no display to open.\n");
        return EXIT_FAILURE;
    }
    AtenderPeticionesDeFin();
    install_keyboard();
    install_joystick(JOY_TYPE_AUTODETECT);
    install_timer();
    // The settings file's values go before the library's configuration file's, the sound's
    // volumes among them.
    ArchivoAjustes ajustesUsuario(DatosUsuario::CarpetaAjustes());
    ajustesUsuario.Cargar();
    ajustesUsuario.Aplicar();
    // Digital sound for the effects beside the MIDI music; where no device opens, the
    // music alone, as without effects.
    SalidaSonido::Instalar(AjustesSonido::Leer(stderr));
    strtab_init();

    // The music plays for the whole run; a missing file leaves the game silent.
    MIDI* musica = load_midi("title.mid");
    SalidaSonido::TocarMusica(musica);

    // text_mode is the only way to set the library-wide text background, which the race
    // display relies on being transparent.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    text_mode(-1);
#pragma GCC diagnostic pop

    const int estado = Aplicacion(opciones, ajustesUsuario);
    // The run is over: only now does the music stop, and its memory goes back.
    if (musica)
        destroy_midi(musica);
    return estado;
}

} // namespace

int main(int argc, char** argv) {
    // Aplicacion reports the errors of the game itself; this catches those of the start-up
    // around it (reading the command line), before any window opens.
    try {
        Opciones opciones;
        const int estado = opciones.Leer(argc, argv, stdout, stderr);
        if (estado >= 0)
            return estado;
        opciones.ResolverRutas(std::getenv(Opciones::VARIABLE_CARPETA));
        return Jugar(opciones);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vuelta: %s\n", e.what());
        return EXIT_FAILURE;
    }
}
END_OF_MAIN()
