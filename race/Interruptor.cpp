/*
 * Reads an on/off setting; a missing key counts as "1", so it takes an exact "0" to turn it off.
 */
#include "race/Interruptor.h"

#include <allegro.h>

#include <string>

bool LeerInterruptor(const char* clave, std::FILE* avisos) {
    const std::string valor = get_config_string("game", clave, "1");
    if (valor == "0" || valor == "1")
        return valor == "1";
    std::fprintf(avisos, "vuelta: [game] %s must be 0 or 1; it stays on\n", clave);
    return true;
}
