#include "app/Aplicacion.h"
#include "text/strtab.h"

#include <allegro.h>

int main() {
    set_uformat(U_ASCII);
    allegro_init();
    install_keyboard();
    install_joystick(JOY_TYPE_AUTODETECT);
    install_timer();
    install_sound(DIGI_NONE, MIDI_AUTODETECT, nullptr);
    strtab_init();

    // The music plays for the whole run; a missing file leaves the game silent.
    play_midi(load_midi("title.mid"), TRUE);

    // text_mode is the only way to set the library-wide text background, which the race
    // display relies on being transparent.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    text_mode(-1);
#pragma GCC diagnostic pop

    Aplicacion();
    return 0;
}
END_OF_MAIN()
