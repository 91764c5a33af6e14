#include "play/JugarCarrera.h"

#include <allegro.h>

#include <cstdio>
#include <ctime>
#include <string>

#include "base/DatosUsuario.h"
#include "replay/CarpetaRepeticiones.h"
#include "race/Carrera.h"
#include "replay/Grabacion.h"
#include "race/PantallaCarrera.h"
#include "replay/Repeticion.h"
#include "video/LimiteFotogramas.h"
#include "video/Video.h"
#include "world/Marcas.h"

namespace {

const char* const CARPETA_CIRCUITOS = "tracks/";
const char* const IMAGEN_FONDO = "data.dat#back";

/// The track's text, as the replay will hold it; false with the reason when it cannot be read.
bool LeerTextoCircuito(const char* fichero, std::string& texto, std::string& error) {
    bool existe = false;
    if (!DatosUsuario::Leer(fichero, Repeticion::TEXTO_CIRCUITO_MAXIMO, texto, existe, error))
        return false;
    if (!existe)
        error = std::string("the track file \"") + fichero + "\" is gone";
    return existe;
}

/// Saves the race just left in the replays folder. A failure costs only the replay: it is
/// told once per run, on standard error.
void GuardarRepeticion(const Grabacion& grabacion, const char* ficheroCircuito,
                       const std::string& textoCircuito, std::string error) {
    static bool avisado = false;
    std::string ruta;
    const bool bien = error.empty() && CarpetaRepeticiones::Guardar(
                                           CarpetaRepeticiones::Ruta(),
                                           grabacion.Resultado(ficheroCircuito, textoCircuito),
                                           std::time(nullptr), ruta, error);
    if (!bien && !avisado) {
        std::fprintf(stderr, "vuelta: the race was not saved as a replay: %s\n", error.c_str());
        avisado = true;
    }
}

} // namespace

void JugarCarrera(Video& video, int jugadores, const std::string& circuito, ArchivoMarcas* marcas,
                  const Fuentes& fuentes, std::atomic<int>& ticks,
                  const std::atomic<bool>& cerrarVentana, LimiteFotogramas& limite) {
    // Everything below is released by scope, also when an Excepcion passes through. The
    // recording's drivers outlive the cars that use them.
    Grabacion grabacion;
    Carrera carrera;
    carrera.fondo = video.CargarPng(IMAGEN_FONDO, TIPO_VIDEO);
    const std::string ruta = CARPETA_CIRCUITOS + circuito;
    // Read before the track is loaded: the replay holds the text this race runs on.
    std::string textoCircuito, errorTexto;
    LeerTextoCircuito(ruta.c_str(), textoCircuito, errorTexto);
    // The frame's size, not the screen's: an enlarged screen still shows 640x480 frames.
    carrera.Preparar(jugadores, ruta.c_str(), video.ancho, video.alto);
    carrera.UsarMarcas(marcas,
                       Marcas::ClaveDe(carrera.circuito.nombre, Marcas::HuellaFichero(ruta)));
    grabacion.Conectar(carrera);
    ticks = 0; // drop the ticks that elapsed while loading

    PantallaCarrera pantalla(fuentes);
    int relojDibujado = -1; // the race time of the last frame drawn
    // Closing the window leaves like Esc; the shell then ends the program.
    while (carrera.Turno(key[KEY_ESC] != 0 || cerrarVentana, key[KEY_ENTER] != 0, ticks)) {
        // With a frame limit, a turn in which the world did not step would draw the last
        // frame again: wait for the step instead, and draw it as soon as it comes.
        if (limite.Activo() && carrera.reloj == relojDibujado) {
            limite.EsperarPaso();
            continue;
        }
        relojDibujado = carrera.reloj;
        pantalla.Mostrar(video, carrera);
        // The ticks that elapse while it sleeps are all run by the next turn, before its frame.
        limite.Esperar();
    }
    GuardarRepeticion(grabacion, ruta.c_str(), textoCircuito, errorTexto);
}
