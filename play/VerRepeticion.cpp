#include "play/VerRepeticion.h"

#include <allegro.h>

#include "play/ModoVisor.h"
#include "play/PantallaVisor.h"
#include "race/BucleCarrera.h"
#include "race/Carrera.h"
#include "race/PantallaCarrera.h"
#include "replay/Repeticion.h"
#include "replay/Reproduccion.h"
#include "replay/VisorRepeticion.h"
#include "video/Video.h"

void VerRepeticion(Video& video, const Repeticion& repeticion, const std::string& fichero,
                   const Fuentes& fuentes, std::atomic<int>& ticks,
                   const std::atomic<bool>& cerrarVentana, LimiteFotogramas& limite) {
    // The replay drivers outlive the cars that use them.
    Reproduccion reproduccion;
    Carrera carrera;
    // The frame's size, not the screen's: an enlarged screen still shows 640x480 frames.
    reproduccion.Preparar(repeticion, fichero, carrera, video.ancho, video.alto);
    VisorRepeticion visor(carrera, reproduccion, repeticion.pasos, video.ancho, video.alto);
    ModoVisor modo(
        visor, [](int tecla) { return key[tecla] != 0; },
        [] { return keypressed() ? readkey() >> 8 : 0; });
    carrera.fondo =
        video.CargarPng(BucleCarrera::IMAGEN_FONDO, TIPO_VIDEO, video.ancho, video.alto);

    PantallaCarrera pantalla(fuentes);
    const PantallaVisor controles(fuentes);
    BucleCarrera::Ventana ventana;
    ventana.leerTeclas = [&cerrarVentana] { return BucleCarrera::LeerTeclado(cerrarVentana); };
    ventana.dibujar = [&](int) {
        BITMAP* destino = video.ObtenerBitmap();
        acquire_bitmap(destino);
        pantalla.Dibujar(destino, carrera);
        controles.Dibujar(destino, visor);
        release_bitmap(destino);
        video.Actualizar();
        pantalla.LiberarVistas();
    };
    // A replay starts at once: its first frame is its step 0.
    CuentaAtras cuenta(false);
    ticks = 0; // drop the ticks that elapsed while loading
    BucleCarrera::Correr(carrera, modo, cuenta, ticks, limite, ventana);
}
