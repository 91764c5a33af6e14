#include "play/FantasmaEnCarrera.h"

#include <cmath>
#include <utility>

#include "base/Disposicion.h"
#include "race/Carrera.h"
#include "race/PantallaCarrera.h"

FantasmaEnCarrera::FantasmaEnCarrera(Fantasma f, bool vuelta, const FONT* fuenteTexto)
    : fantasma(std::move(f)), parciales(fantasma, vuelta), porVuelta(vuelta),
      fuente(fuenteTexto ? fuenteTexto : font) {}

void FantasmaEnCarrera::Conectar(Carrera& carrera, int numero) {
    jugador = numero;
    std::function<void()> anterior = carrera.trasPaso;
    Carrera* c = &carrera;
    carrera.trasPaso = [this, anterior, c] {
        if (anterior)
            anterior();
        parciales.Observar(c->reloj, c->cochesCarrera[c->primeraVista + jugador]);
    };
}

bool FantasmaEnCarrera::PoseVisible(const Carrera& carrera, Fantasma::Pose& pose) const {
    // A lap ghost has no lap to race once the player has finished.
    if (porVuelta && carrera.cochesCarrera[carrera.primeraVista + jugador].terminado)
        return false;
    return fantasma.PoseEn(parciales.TiempoFantasma(carrera.reloj), pose);
}

namespace {

int ColorFantasma() {
    return makecol(170, 200, 255);
}

} // namespace

void FantasmaEnCarrera::DibujarMinimapa(BITMAP* minimapa, const Carrera& carrera,
                                        int vista) const {
    Fantasma::Pose pose;
    if (vista != jugador || !PoseVisible(carrera, pose))
        return;
    int mx, my;
    PantallaCarrera::PuntoMinimapa(carrera.camaras[vista], pose.x, pose.y, mx, my);
    circlefill(minimapa, mx, my, RADIO_MINIMAPA, ColorFantasma());
}

void FantasmaEnCarrera::Dibujar(BITMAP* V, const Carrera& carrera, int vista) const {
    if (vista != jugador)
        return;
    Fantasma::Pose pose;
    if (PoseVisible(carrera, pose)) {
        const Camara& camara = carrera.camaras[vista];
        const int sx = static_cast<int>(pose.x - camara.x);
        const int sy = static_cast<int>(pose.y - camara.y);
        drawing_mode(DRAW_MODE_TRANS, nullptr, 0, 0);
        set_trans_blender(0, 0, 0, ALFA);
        circlefill(V, sx, sy, Coche::RADIO_DIBUJO, ColorFantasma());
        line(V, sx, sy, static_cast<int>(sx + Coche::LARGO_MORRO * std::cos(pose.orientacion)),
             static_cast<int>(sy + Coche::LARGO_MORRO * std::sin(pose.orientacion)),
             makecol(255, 255, 255));
        solid_mode();
    }
    ParcialesFantasma::Parcial parcial;
    if (!parciales.ParcialVisible(carrera.reloj, parcial))
        return;
    char texto[32];
    ParcialesFantasma::Formatear(texto, sizeof texto, parcial.diferencia);
    const int color = parcial.diferencia < 0   ? makecol(40, 220, 60)
                      : parcial.diferencia > 0 ? makecol(230, 30, 30)
                                               : makecol(255, 255, 255);
    textout_centre_ex(V, fuente, texto, V->w / 2,
                      V->h / 2 - disposicion::jugador::PARCIAL_SOBRE_CENTRO, color, -1);
}
