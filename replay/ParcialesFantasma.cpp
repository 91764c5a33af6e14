#include "replay/ParcialesFantasma.h"

#include <cstdio>
#include <cstdlib>

#include "base/Ritmo.h"
#include "replay/Fantasma.h"
#include "world/Coche.h"

ParcialesFantasma::ParcialesFantasma(const Fantasma& f, bool vuelta)
    : fantasma(f), porVuelta(vuelta) {}

void ParcialesFantasma::Observar(int reloj, const Coche& coche) {
    for (const int ahora = Fantasma::Progreso(coche, fantasma.Balizas()); progreso < ahora;)
        Puerta(reloj, progreso++);
}

void ParcialesFantasma::Puerta(int reloj, int puerta) {
    const int porVueltaPuertas = fantasma.Balizas() + 1;
    const bool linea = puerta % porVueltaPuertas == porVueltaPuertas - 1;
    const int u = reloj - 1 - inicioVuelta;
    const int j = porVuelta ? puerta - puertaInicio : puerta;
    const int suya = fantasma.TiempoPuerta(j);
    if (suya >= 0) {
        ultimo.reloj = reloj;
        ultimo.vuelta = linea;
        ultimo.diferencia = u - suya;
        if (linea && !porVuelta) {
            // The lap's own difference: both times since the line before.
            const int suyaAnterior =
                j >= porVueltaPuertas ? fantasma.TiempoPuerta(j - porVueltaPuertas) : 0;
            ultimo.diferencia = (u - lineaAnterior) - (suya - suyaAnterior);
        }
    }
    if (!linea)
        return;
    if (porVuelta) {
        inicioVuelta = reloj - 1;
        puertaInicio = puerta + 1;
    } else {
        lineaAnterior = u;
    }
}

int ParcialesFantasma::TiempoFantasma(int reloj) const {
    return reloj - 1 - inicioVuelta;
}

bool ParcialesFantasma::ParcialVisible(int reloj, Parcial& parcial) const {
    if (ultimo.reloj < 0 || reloj >= ultimo.reloj + TICKS_VISIBLE)
        return false;
    parcial = ultimo;
    return true;
}

void ParcialesFantasma::Formatear(char* texto, std::size_t tam, int diferencia) {
    const int a = std::abs(diferencia);
    std::snprintf(texto, tam, "%c%d.%02d", diferencia < 0 ? '-' : '+', a / TICKS_POR_SEGUNDO,
                  a % TICKS_POR_SEGUNDO);
}
