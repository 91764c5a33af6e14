#include "play/VerRepeticion.h"

#include <allegro.h>

#include "base/Excepcion.h"
#include "race/Carrera.h"
#include "race/PantallaCarrera.h"
#include "replay/Repeticion.h"
#include "replay/Reproduccion.h"
#include "video/Video.h"

namespace {

const char* const IMAGEN_FONDO = "data.dat#back";

} // namespace

void VerRepeticion(Video& video, const Repeticion& repeticion, const std::string& fichero,
                   const Fuentes& fuentes, std::atomic<int>& ticks,
                   const std::atomic<bool>& cerrarVentana) {
    // The replay drivers outlive the cars that use them.
    Reproduccion reproduccion;
    Carrera carrera;
    carrera.fondo = video.CargarPng(IMAGEN_FONDO, TIPO_VIDEO);
    // The frame's size, not the screen's: an enlarged screen still shows 640x480 frames.
    reproduccion.Preparar(repeticion, fichero, carrera, video.ancho, video.alto);
    ticks = 0; // drop the ticks that elapsed while loading

    PantallaCarrera pantalla(fuentes);
    // A replay ends on Esc or Enter at any time: there is nothing to finish.
    while (carrera.Turno(key[KEY_ESC] != 0 || key[KEY_ENTER] != 0 || cerrarVentana, false, ticks)) {
        if (reproduccion.Diverge())
            throw Excepcion(reproduccion.MensajeDivergencia());
        pantalla.Mostrar(video, carrera);
    }
}
