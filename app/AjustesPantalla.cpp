/*
 * Settles the display settings in two steps. Leer takes a setting from the command line where it
 * was given there, otherwise from Allegro's configuration, and the struct's defaults survive a
 * missing or bad key. AjustarAPantalla then lowers the scale to what a screen of known size can
 * hold, so it belongs after Leer and before a window is sized from escala.
 */
#include "app/AjustesPantalla.h"

#include "app/Opciones.h"
#include "base/Disposicion.h"
#include "video/Video.h"

#include <allegro.h>

#include <string>

namespace {

static_assert(Opciones::ESCALA_MAXIMA == Video::ESCALA_MAXIMA,
              "the command line and the video module accept the same scales");

const char* const SECCION = "game";

// The value as typed, with what a terminal would act on (control characters, bytes beyond
// ASCII) written as C escapes.
std::string Escapado(const char* texto) {
    std::string s;
    for (const char* c = texto; *c; ++c) {
        // Where char is signed, a byte such as 0xE9 would be negative and %02x would print it with
        // eight digits.
        const unsigned char b = static_cast<unsigned char>(*c);
        if (b == '\\' || b == '"') {
            s += '\\';
            s += *c;
        } else if (b >= 0x20 && b < 0x7f) {
            s += *c;
        } else {
            // Room for the backslash, the x, two hexadecimal digits and the final null: a tab
            // becomes \x09.
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02x", b);
            s += escape;
        }
    }
    return s;
}

// The key's whole number from minimo to maximo; a missing or empty key keeps valor silently,
// a bad one keeps it and says so.
void LeerClave(const char* clave, int minimo, int maximo, int& valor, std::FILE* errores) {
    const char* texto = get_config_string(SECCION, clave, nullptr);
    // LeerEntero writes valor only when it succeeds, so the message below can print valor as the
    // number kept.
    if (!texto || !*texto || Opciones::LeerEntero(texto, minimo, maximo, valor))
        return;
    std::fprintf(errores,
                 "vuelta: configuration [%s] %s = \"%s\" is not a whole number from %d to %d; "
                 "using %d\n",
                 SECCION, clave, Escapado(texto).c_str(), minimo, maximo, valor);
}

void LeerInterruptor(const char* clave, bool& valor, std::FILE* errores) {
    // The current value goes in as 0 or 1 and comes back unchanged when the key is missing or bad.
    int numero = valor ? 1 : 0;
    LeerClave(clave, 0, 1, numero, errores);
    valor = numero == 1;
}

} // namespace

AjustesPantalla AjustesPantalla::Leer(const Opciones& opciones, std::FILE* errores) {
    AjustesPantalla a;
    // An option that was given means its key is not read at all, so a bad value there goes
    // unreported.
    if (opciones.escala != Opciones::SIN_VALOR)
        a.escala = opciones.escala;
    else
        LeerClave("scale", 1, Opciones::ESCALA_MAXIMA, a.escala, errores);
    if (opciones.enVentana)
        a.enVentana = true;
    else
        LeerInterruptor("windowed", a.enVentana, errores);
    if (opciones.fotogramas != Opciones::SIN_VALOR)
        a.fotogramas = opciones.fotogramas;
    else
        LeerClave("frame_limit", 0, Opciones::FOTOGRAMAS_MAXIMOS, a.fotogramas, errores);
    LeerInterruptor("show_fps", a.mostrarFps, errores);
    return a;
}

void AjustesPantalla::AjustarAPantalla(int ancho, int alto, std::FILE* errores) {
    using disposicion::pantalla::ALTO;
    using disposicion::pantalla::ANCHO;
    int cabe = escala;
    // With escala 4 on a 1920x1080 screen, 2560x1920 and 1920x1440 are too large and 1280x960
    // fits, so cabe ends at 2. It stops at 1 even if the screen is smaller than one frame.
    while (cabe > 1 && (ANCHO * cabe > ancho || ALTO * cabe > alto))
        --cabe;
    if (cabe == escala)
        return;
    std::fprintf(errores,
                 "vuelta: scale %d needs a %dx%d screen, this one is %dx%d; using scale %d\n",
                 escala, ANCHO * escala, ALTO * escala, ancho, alto, cabe);
    escala = cabe;
}
