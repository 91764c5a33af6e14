#include "app/AjustesPantalla.h"

#include "app/Opciones.h"
#include "video/Video.h"

#include <allegro.h>

namespace {

static_assert(Opciones::ESCALA_MAXIMA == Video::ESCALA_MAXIMA,
              "the command line and the video module accept the same scales");

const char* const SECCION = "game";

// The key's whole number from minimo to maximo; a missing or empty key keeps valor silently,
// a bad one keeps it and says so.
void LeerClave(const char* clave, int minimo, int maximo, int& valor, std::FILE* errores) {
    const char* texto = get_config_string(SECCION, clave, nullptr);
    if (!texto || !*texto || Opciones::LeerEntero(texto, minimo, maximo, valor))
        return;
    std::fprintf(errores,
                 "vuelta: configuration [%s] %s = \"%s\" is not a whole number from %d to %d; "
                 "using %d\n",
                 SECCION, clave, texto, minimo, maximo, valor);
}

void LeerInterruptor(const char* clave, bool& valor, std::FILE* errores) {
    int numero = valor ? 1 : 0;
    LeerClave(clave, 0, 1, numero, errores);
    valor = numero == 1;
}

} // namespace

AjustesPantalla AjustesPantalla::Leer(const Opciones& opciones, std::FILE* errores) {
    AjustesPantalla a;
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
