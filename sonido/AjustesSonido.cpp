#include "sonido/AjustesSonido.h"

#include <allegro.h>

#include <cerrno>
#include <cstdlib>

namespace {

const char* const SECCION = "sound";

// The key's number from 0 to MAXIMO; a missing or empty key keeps valor silently, a bad one
// keeps it and says so (control characters and bytes beyond ASCII shown as escapes).
void LeerVolumen(const char* clave, int& valor, std::FILE* errores) {
    const char* texto = get_config_string(SECCION, clave, nullptr);
    if (!texto || !*texto)
        return;
    char* fin = nullptr;
    errno = 0;
    const long numero = std::strtol(texto, &fin, 10);
    if (errno == 0 && *fin == '\0' && fin != texto && numero >= 0 &&
        numero <= AjustesSonido::MAXIMO && (*texto >= '0' && *texto <= '9')) {
        valor = static_cast<int>(numero);
        return;
    }
    std::fprintf(errores, "vuelta: configuration [%s] %s = \"", SECCION, clave);
    for (const char* c = texto; *c; ++c) {
        const unsigned char b = static_cast<unsigned char>(*c);
        if (b >= 0x20 && b < 0x7f && b != '"' && b != '\\')
            std::fputc(b, errores);
        else
            std::fprintf(errores, "\\x%02x", b);
    }
    std::fprintf(errores, "\" is not a whole number from 0 to %d; using %d\n",
                 AjustesSonido::MAXIMO, valor);
}

} // namespace

AjustesSonido AjustesSonido::Leer(std::FILE* errores) {
    AjustesSonido a;
    LeerVolumen("effects", a.efectos, errores);
    LeerVolumen("music", a.musica, errores);
    return a;
}
