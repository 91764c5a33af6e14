#include "play/SuperposicionRed.h"

#include <algorithm>

#include "base/Disposicion.h"
#include "net/SesionRed.h"
#include "play/CarreraRed.h"
#include "play/TextoEstadoRed.h"
#include "text/ClavesTraduccion.h"

SuperposicionRed::SuperposicionRed(const CarreraRed& red, const SesionRed& sesion,
                                   const FONT* fuente, bool cifras)
    : red(red), sesion(sesion), fuente(fuente ? fuente : font), cifras(cifras) {}

std::string SuperposicionRed::TextoEspera(int maquina) {
    if (maquina < 0)
        return std::string();
    if (maquina == 0)
        return strtab_get(CLAVE_NET_WAITING_HOST);
    return strtab_get(CLAVE_NET_WAITING_MACHINE, maquina);
}

std::string SuperposicionRed::TextoCifras() const {
    return strtab_get(CLAVE_NET_FIGURES, std::min(sesion.IdaVuelta(), IDA_VUELTA_MAXIMA),
                      red.ProfundidadUltimoSegundo(), red.Medicion().profundidadMaxima);
}

void SuperposicionRed::Dibujar(BITMAP* V, const Carrera&, int jugador) const {
    using namespace disposicion::jugador;
    // Opaque black behind the letters, as the frame-rate overlay: the track shows anything.
    const int negro = makecol(0, 0, 0);
    const std::string espera = TextoEspera(red.Esperando());
    if (!espera.empty())
        textout_centre_ex(V, fuente, espera.c_str(), V->w / 2, V->h / 2 + ESPERA_RED_BAJO_CENTRO,
                          makecol(255, 220, 64), negro);
    if (cifras && jugador == 0)
        textout_ex(V, fuente, TextoCifras().c_str(), VUELTA_X, CIFRAS_RED_Y, makecol(255, 255, 255),
                   negro);
}
