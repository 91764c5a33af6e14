#include "race/JugarCarrera.h"

#include <allegro.h>

#include "race/Carrera.h"
#include "race/PantallaCarrera.h"
#include "video/LimiteFotogramas.h"
#include "video/Video.h"
#include "world/Marcas.h"

namespace {

const char* const CARPETA_CIRCUITOS = "tracks/";
const char* const IMAGEN_FONDO = "data.dat#back";

} // namespace

void JugarCarrera(Video& video, int jugadores, const std::string& circuito, ArchivoMarcas* marcas,
                  const Fuentes& fuentes, std::atomic<int>& ticks,
                  const std::atomic<bool>& cerrarVentana, LimiteFotogramas& limite) {
    // Everything below is released by scope, also when an Excepcion passes through.
    Carrera carrera;
    carrera.fondo = video.CargarPng(IMAGEN_FONDO, TIPO_VIDEO);
    const std::string ruta = CARPETA_CIRCUITOS + circuito;
    // The frame's size, not the screen's: an enlarged screen still shows 640x480 frames.
    carrera.Preparar(jugadores, ruta.c_str(), video.ancho, video.alto);
    carrera.UsarMarcas(marcas,
                       Marcas::ClaveDe(carrera.circuito.nombre, Marcas::HuellaFichero(ruta)));
    ticks = 0; // drop the ticks that elapsed while loading

    PantallaCarrera pantalla(fuentes);
    // Closing the window leaves like Esc; the shell then ends the program.
    while (carrera.Turno(key[KEY_ESC] != 0 || cerrarVentana, key[KEY_ENTER] != 0, ticks)) {
        BITMAP* destino = video.ObtenerBitmap();
        acquire_bitmap(destino);
        pantalla.Dibujar(destino, carrera);
        release_bitmap(destino);
        video.Actualizar();
        pantalla.LiberarVistas();
        // The ticks that elapse while it sleeps are all run by the next turn, before its frame.
        limite.Esperar();
    }
}
