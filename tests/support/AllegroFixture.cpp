#include "tests/support/AllegroFixture.h"

#include <cerrno>
#include <cstdlib>

void IniciarAllegroSinPantalla() {
    static bool iniciado = false;
    if (iniciado)
        return;
    set_uformat(U_ASCII);
    ASSERT_EQ(0, install_allegro(SYSTEM_NONE, &errno, atexit));
    set_color_depth(16);
    set_color_conversion(COLORCONV_TOTAL);
    iniciado = true;
}

void AllegroTest::SetUpTestSuite() { IniciarAllegroSinPantalla(); }
