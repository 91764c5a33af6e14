#include "play/JugarCarrera.h"

#include <allegro.h>

#include <cstdio>
#include <string>

#include "base/Excepcion.h"
#include "base/FicheroCircuito.h"
#include "race/Carrera.h"
#include "replay/Grabacion.h"
#include "play/GuardarRepeticion.h"
#include "race/BucleCarrera.h"
#include "race/CuentaAtras.h"
#include "race/PantallaResultados.h"
#include "race/Interruptor.h"
#include "replay/Repeticion.h"
#include "video/Video.h"
#include "world/Marcas.h"

namespace {

/// A race on this machine: every due tick is a step. With the results table, once every
/// player has finished the race shows their banners (and a record's note) for a while, or
/// until Enter, then leaves for the table; Esc leaves for it at once when a car has finished.
/// verResultados then says whether the table has something to show.
class ModoLocal : public ModoCarrera {
  public:
    ModoLocal(Carrera& carrera, bool conResultados)
        : carrera(carrera), conResultados(conResultados) {}
    bool Turno(const TeclasCarrera& teclas, std::atomic<int>& ticks) override {
        if (conResultados && !teclas.cerrar) {
            const bool visto =
                carrera.carreraTerminada &&
                (teclas.enter || carrera.reloj >= finJugadores + Carrera::TICKS_AVISO_RECORD);
            if (visto || (teclas.salir && !carrera.llegadas.empty())) {
                verResultados = true;
                return false;
            }
        }
        if (!carrera.Turno(teclas.salir, teclas.enter, ticks))
            return false;
        if (carrera.carreraTerminada && finJugadores < 0)
            finJugadores = carrera.reloj;
        return true;
    }
    bool verResultados = false;

  private:
    Carrera& carrera;
    bool conResultados;
    int finJugadores = -1; ///< reloj when the last player finished
};

/// The results table until a key leaves it, the world stepping behind it. A person who left
/// the race before finishing hands their car to the computer, which drives it home.
ModoResultados::Eleccion MostrarResultados(Video& video, Carrera& carrera,
                                           const std::string& repeticion, const Fuentes& fuentes,
                                           std::atomic<int>& ticks,
                                           const std::atomic<bool>& cerrarVentana,
                                           LimiteFotogramas& limite) {
    for (int i = 0; i < carrera.jugadores; ++i)
        if (!carrera.cochesCarrera[i].terminado)
            carrera.CederAlOrdenador(i);
    const PantallaResultados pantalla(fuentes);
    ModoResultados modo(carrera);
    BucleCarrera::Ventana ventana;
    ventana.leerTeclas = [&cerrarVentana] { return BucleCarrera::LeerTeclado(cerrarVentana); };
    ventana.dibujar = [&](int) { pantalla.Mostrar(video, carrera, repeticion); };
    CuentaAtras sinLuces(false);
    BucleCarrera::Correr(carrera, modo, sinLuces, ticks, limite, ventana);
    return modo.Elegida();
}

} // namespace

ModoResultados::Eleccion JugarCarrera(Video& video, int jugadores, const std::string& circuito,
                                      ArchivoMarcas* marcas, const Fuentes& fuentes,
                                      std::atomic<int>& ticks,
                                      const std::atomic<bool>& cerrarVentana,
                                      LimiteFotogramas& limite) {
    // Everything below is released by scope, also when an Excepcion passes through. The
    // recording's drivers outlive the cars that use them.
    Grabacion grabacion;
    Carrera carrera;
    const std::string ruta = FicheroCircuito::Ruta(circuito);
    // Read once: the race, its replay and its records key all use this text.
    std::string textoCircuito, error;
    if (!FicheroCircuito::Leer(ruta, textoCircuito, error))
        throw Excepcion(error);
    // The frame's size, not the screen's: an enlarged screen still shows 640x480 frames.
    carrera.Preparar(jugadores, textoCircuito, FicheroCircuito::Nombre(ruta), video.ancho,
                     video.alto);
    carrera.UsarMarcas(marcas, Marcas::ClaveDe(carrera.circuito.nombre,
                                               Marcas::HuellaContenido(textoCircuito)));
    grabacion.Conectar(carrera);

    ModoLocal modo(carrera, LeerInterruptor("results", stderr));
    BucleCarrera::Jugar(video, carrera, modo, fuentes, ticks, cerrarVentana, limite,
                        LeerInterruptor("countdown", stderr));
    const std::string repeticion = GuardarRepeticion(grabacion.Resultado(ruta, textoCircuito));
    if (!modo.verResultados || cerrarVentana)
        return ModoResultados::Eleccion::MENU;
    return MostrarResultados(video, carrera, repeticion, fuentes, ticks, cerrarVentana, limite);
}

void JugarPrueba(Video& video, const std::string& texto, const std::string& origen,
                 const Fuentes& fuentes, std::atomic<int>& ticks,
                 const std::atomic<bool>& cerrarVentana, LimiteFotogramas& limite) {
    Carrera carrera;
    carrera.Preparar(1, texto, origen, video.ancho, video.alto);
    ModoLocal modo(carrera, false);
    BucleCarrera::Jugar(video, carrera, modo, fuentes, ticks, cerrarVentana, limite,
                        LeerInterruptor("countdown", stderr));
}
