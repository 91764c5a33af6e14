#include "play/JugarCarreraRed.h"

#include <allegro.h>

#include <cstdio>
#include <ctime>

#include "base/DatosUsuario.h"
#include "base/Excepcion.h"
#include "replay/CarpetaRepeticiones.h"
#include "race/Carrera.h"
#include "play/CarreraRed.h"
#include "race/PantallaCarrera.h"
#include "replay/Repeticion.h"
#include "net/SesionRed.h"
#include "video/LimiteFotogramas.h"
#include "video/Video.h"

namespace {

const char* const CARPETA_CIRCUITOS = "tracks/";
const char* const IMAGEN_FONDO = "data.dat#back";

void GuardarRepeticion(const Repeticion& r) {
    std::string ruta, error;
    if (!CarpetaRepeticiones::Guardar(CarpetaRepeticiones::Ruta(), r, std::time(nullptr), ruta,
                                      error))
        std::fprintf(stderr, "vuelta: the race was not saved as a replay: %s\n", error.c_str());
}

} // namespace

bool EmpezarCarreraRed(Video& video, SesionRed& sesion, const std::string& circuito,
                       const Fuentes& fuentes, std::atomic<int>& ticks,
                       const std::atomic<bool>& cerrarVentana, LimiteFotogramas& limite) {
    const std::string ruta = CARPETA_CIRCUITOS + circuito;
    std::string texto, error;
    bool existe = false;
    if (!DatosUsuario::Leer(ruta, Repeticion::TEXTO_CIRCUITO_MAXIMO, texto, existe, error) ||
        !existe) {
        std::fprintf(stderr, "vuelta: the track file \"%s\" cannot be read\n", ruta.c_str());
        return false;
    }
    if (!sesion.Empezar(circuito, texto))
        return false;
    JugarCarreraRed(video, sesion, fuentes, ticks, cerrarVentana, limite);
    return true;
}

void JugarCarreraRed(Video& video, SesionRed& sesion, const Fuentes& fuentes,
                     std::atomic<int>& ticks, const std::atomic<bool>& cerrarVentana,
                     LimiteFotogramas& limite) {
    // The network drivers outlive the cars that use them.
    CarreraRed red;
    Carrera carrera;
    carrera.fondo = video.CargarPng(IMAGEN_FONDO, TIPO_VIDEO);
    Control* locales[Carrera::MAX_JUGADORES] = {};
    for (int i = 0; i < Carrera::MAX_JUGADORES; ++i)
        locales[i] = carrera.ControlConfigurado(i);
    try {
        red.Preparar(sesion, carrera, locales, video.ancho, video.alto);
    } catch (const Excepcion& e) {
        std::fprintf(stderr, "vuelta: %s\n", e.what());
        sesion.RehusarPista(e.what());
        return;
    }
    ticks = 0; // drop the ticks that elapsed while loading

    PantallaCarrera pantalla(fuentes);
    while (red.Turno(key[KEY_ESC] != 0 || cerrarVentana, key[KEY_ENTER] != 0, ticks)) {
        // The prompt shows once this machine's people have finished, whatever the people of
        // the other machines are doing; the session, not the flag, decides when Enter leaves.
        carrera.carreraTerminada = red.TerminadaAqui();
        pantalla.Mostrar(video, carrera);
        limite.Esperar();
    }
    GuardarRepeticion(red.Resultado());
}
