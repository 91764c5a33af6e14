#include "play/VerRepeticiones.h"

#include <allegro.h>

#include "base/Excepcion.h"
#include "play/PantallaRepeticiones.h"
#include "play/VerRepeticion.h"
#include "replay/CarpetaRepeticiones.h"
#include "replay/ListaRepeticiones.h"
#include "replay/Repeticion.h"
#include "video/Video.h"

namespace {

constexpr int DESCANSO_MS = 10; // between looks at the keys: the list only moves with them

/// Keys down now, so that a key held from the screen before acts only once pressed again.
void Anotar(bool (&abajo)[KEY_MAX]) {
    for (int k = 1; k < KEY_MAX; ++k)
        abajo[k] = key[k] != 0;
}

/// Watches the selected replay; a refusal marks it unreadable instead of ending the game.
void Ver(PantallaRepeticiones& pantalla, Video& video, const Fuentes& fuentes,
         std::atomic<int>& ticks, const std::atomic<bool>& cerrarVentana,
         LimiteFotogramas& limite) {
    const std::string ruta = pantalla.Lista()[pantalla.Elegida()].ruta;
    Repeticion repeticion;
    std::string error;
    if (!Repeticion::LeerFichero(ruta, repeticion, error)) {
        pantalla.MarcarIlegible(error);
        return;
    }
    try {
        VerRepeticion(video, repeticion, ruta, fuentes, ticks, cerrarVentana, limite);
    } catch (const Excepcion& e) {
        pantalla.MarcarIlegible(e.what());
    }
}

} // namespace

void VerRepeticiones(Video& video, const Fuentes& fuentes, std::atomic<int>& ticks,
                     const std::atomic<bool>& cerrarVentana, LimiteFotogramas& limite) {
    PantallaRepeticiones pantalla(ListaRepeticiones::Leer(CarpetaRepeticiones::Ruta()));
    bool antes[KEY_MAX];
    Anotar(antes);
    bool dibujar = true;
    while (!cerrarVentana) {
        for (int k = 1; k < KEY_MAX; ++k) {
            const bool ahora = key[k] != 0;
            const bool pulsada = ahora && !antes[k];
            antes[k] = ahora;
            if (!pulsada)
                continue;
            dibujar = true;
            const PantallaRepeticiones::Accion accion = pantalla.Tecla(k);
            if (accion == PantallaRepeticiones::Accion::SALIR)
                return;
            if (accion == PantallaRepeticiones::Accion::VER) {
                Ver(pantalla, video, fuentes, ticks, cerrarVentana, limite);
                Anotar(antes); // the Esc that left the viewer does not leave the list
                break;
            }
        }
        if (dibujar) {
            BITMAP* destino = video.ObtenerBitmap();
            acquire_bitmap(destino);
            pantalla.Dibujar(destino, fuentes);
            release_bitmap(destino);
            video.Actualizar();
            dibujar = false;
        }
        rest(DESCANSO_MS);
    }
}
