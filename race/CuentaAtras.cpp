#include "race/CuentaAtras.h"

#include <allegro.h>

#include <string>

int CuentaAtras::Luz(int reloj) const {
    if (Parada())
        return LUCES - Transcurridos() / TICKS_POR_LUZ;
    return activa && reloj < TICKS_POR_LUZ ? 0 : -1;
}

bool CuentaAtras::Configurada(std::FILE* avisos) {
    const std::string valor = get_config_string("game", "countdown", "1");
    if (valor == "0" || valor == "1")
        return valor == "1";
    std::fprintf(avisos, "vuelta: [game] countdown must be 0 or 1; the countdown stays on\n");
    return true;
}
