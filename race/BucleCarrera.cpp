#include "race/BucleCarrera.h"

#include <allegro.h>

#include "race/Carrera.h"
#include "race/PantallaCarrera.h"
#include "video/LimiteFotogramas.h"
#include "video/Video.h"

void BucleCarrera::Jugar(Video& video, Carrera& carrera, ModoCarrera& modo, const Fuentes& fuentes,
                         std::atomic<int>& ticks, const std::atomic<bool>& cerrarVentana,
                         LimiteFotogramas& limite) {
    if (carrera.fondo == nullptr)
        carrera.fondo = video.CargarPng(IMAGEN_FONDO, TIPO_VIDEO);
    PantallaCarrera pantalla(fuentes);
    Ventana ventana;
    ventana.leerTeclas = [&cerrarVentana] {
        TeclasCarrera teclas;
        // Closing the window leaves like Esc; the shell then ends the program.
        teclas.salir = key[KEY_ESC] != 0 || cerrarVentana;
        teclas.enter = key[KEY_ENTER] != 0;
        return teclas;
    };
    ventana.dibujar = [&] { pantalla.Mostrar(video, carrera); };
    ticks = 0; // drop the ticks that elapsed while loading
    Correr(carrera, modo, ticks, limite, ventana);
}

void BucleCarrera::Correr(const Carrera& carrera, ModoCarrera& modo, std::atomic<int>& ticks,
                          LimiteFotogramas& limite, const Ventana& ventana) {
    int relojDibujado = -1; // the race time of the last frame drawn
    while (modo.Turno(ventana.leerTeclas(), ticks)) {
        // With a frame limit, a turn in which the world did not step would draw the last
        // frame again: wait for the step instead, and draw it as soon as it comes.
        if (limite.Activo() && carrera.reloj == relojDibujado) {
            limite.EsperarPaso();
            continue;
        }
        relojDibujado = carrera.reloj;
        ventana.dibujar();
        // The ticks that elapse while it sleeps are all run by the next turn, before its frame.
        limite.Esperar();
    }
}
