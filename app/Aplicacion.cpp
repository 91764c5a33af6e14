#include "app/Aplicacion.h"

#include "app/Opciones.h"

#include "base/Excepcion.h"
#include "frontend/MenuPrincipal.h"
#include "race/JugarCarrera.h"
#include "race/Repeticion.h"
#include "race/VerRepeticion.h"
#include "video/Video.h"

#include <string>

std::atomic<int> ticksPendientes{0};
std::atomic<bool> cerrarVentana{false};

FONT* fuenteNewtown = nullptr;
FONT* fuenteSmallFont = nullptr;
FONT* fuenteCrystal = nullptr;
DATAFILE* datoNewtown = nullptr;
DATAFILE* datoSmallFont = nullptr;
DATAFILE* datoCrystal = nullptr;

namespace {

const char* const DATOS = "data.dat";
constexpr int TICKS_POR_SEGUNDO = 100;
constexpr int ANCHO_PANTALLA = 640; // pixels
constexpr int ALTO_PANTALLA = 480;  // pixels
constexpr int BITS_POR_PIXEL = 16;
constexpr int MENU_JUGAR = 0; // what MenuPrincipal returns to run a race

// Called from the library's event thread: only raise the flag.
void AlCerrarVentana() {
    cerrarVentana = true;
}

void PonerModoGrafico() {
    set_color_depth(BITS_POR_PIXEL);
    if (set_gfx_mode(GFX_AUTODETECT, ANCHO_PANTALLA, ALTO_PANTALLA, 0, 0) != 0)
        throw new Excepcion("No se puede poner el modo grafico de 640x480 con 16 bits de color: " +
                            std::string(allegro_error));
}

DATAFILE* CargarFuente(const char* nombre) {
    DATAFILE* dato = load_datafile_object(DATOS, nombre);
    // An object of another type under that name would be used as a font and crash.
    if (!dato || dato->type != DAT_FONT) {
        if (dato)
            unload_datafile_object(dato);
        throw new Excepcion("No se puede cargar la fuente \"" + std::string(nombre) + "\" de " +
                            DATOS);
    }
    return dato;
}

void CargarFuentes() {
    if (!exists(DATOS))
        throw new Excepcion("No se encuentra el fichero de datos \"" + std::string(DATOS) + "\"");
    datoNewtown = CargarFuente("newtown");
    fuenteNewtown = static_cast<FONT*>(datoNewtown->dat);
    datoSmallFont = CargarFuente("small_font");
    fuenteSmallFont = static_cast<FONT*>(datoSmallFont->dat);
    datoCrystal = CargarFuente("crystal");
    fuenteCrystal = static_cast<FONT*>(datoCrystal->dat);
}

void Descargar(DATAFILE*& dato, FONT*& fuente) {
    if (dato)
        unload_datafile_object(dato);
    dato = nullptr;
    fuente = nullptr;
}

// Safe after a partial start-up too: removing a timer that never ran does nothing.
void LiberarRecursos() {
    remove_int(ContarTick);
    Descargar(datoCrystal, fuenteCrystal);
    Descargar(datoNewtown, fuenteNewtown);
    Descargar(datoSmallFont, fuenteSmallFont);
}

void MenuYCarreras(Video& video, int& jugadores) {
    const Fuentes fuentes{fuenteCrystal, fuenteNewtown, fuenteSmallFont};
    while (!cerrarVentana &&
           MenuPrincipal(video, jugadores, fuentes, ticksPendientes, cerrarVentana) == MENU_JUGAR &&
           !cerrarVentana)
        JugarCarrera(video, jugadores, fuentes, ticksPendientes, cerrarVentana);
}

/// Reads the replay asked for on the command line; an unusable file ends the game with
/// the reason.
void LeerRepeticion(const std::string& fichero, Repeticion& repeticion) {
    std::string error;
    if (!Repeticion::LeerFichero(fichero, repeticion, error))
        throw new Excepcion(error);
}

} // namespace

void ContarTick() {
    ticksPendientes++;
}

void Aplicacion(const Opciones& opciones) {
    try {
        Video video;
        int jugadores = 1;
        Repeticion repeticion;
        if (!opciones.repeticion.empty())
            LeerRepeticion(opciones.repeticion, repeticion);
        set_close_button_callback(AlCerrarVentana);
        PonerModoGrafico();
        CargarFuentes();
        install_int_ex(ContarTick, BPS_TO_TIMER(TICKS_POR_SEGUNDO));
        video.Iniciar(true, MODO_AUTOMATICO);
        if (opciones.repeticion.empty())
            MenuYCarreras(video, jugadores);
        else
            VerRepeticion(video, repeticion, opciones.repeticion,
                          {fuenteCrystal, fuenteNewtown, fuenteSmallFont}, ticksPendientes,
                          cerrarVentana);
        LiberarRecursos();
    } catch (Excepcion* e) {
        LiberarRecursos();
        set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
        allegro_message("%s", e->mensaje.c_str());
        // The program ends next; freeing it keeps leak checkers quiet about a real end.
        delete e;
    }
}
