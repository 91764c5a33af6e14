#include "play/JugarCarreraRed.h"

#include <allegro.h>

#include <cstdio>

#include "base/Excepcion.h"
#include "base/FicheroCircuito.h"
#include "play/GuardarRepeticion.h"
#include "race/BucleCarrera.h"
#include "race/Interruptor.h"
#include "race/Carrera.h"
#include "play/CarreraRed.h"
#include "replay/Repeticion.h"
#include "net/SesionAnfitrion.h"
#include "net/SesionInvitado.h"
#include "video/LimiteFotogramas.h"
#include "video/Video.h"

namespace {

const char* const CARPETA_CIRCUITOS = "tracks/";

/// A race over the network: the steps run as the machines' inputs arrive.
class ModoRed : public ModoCarrera {
  public:
    ModoRed(CarreraRed& red, Carrera& carrera) : red(red), carrera(carrera) {}

    bool Turno(const TeclasCarrera& teclas, std::atomic<int>& ticks) override {
        if (!red.Turno(teclas.salir, teclas.enter, ticks))
            return false;
        // The prompt shows once this machine's people have finished, whatever the people of
        // the other machines are doing; the session, not the flag, decides when Enter leaves.
        carrera.carreraTerminada = red.TerminadaAqui();
        return true;
    }

  private:
    CarreraRed& red;
    Carrera& carrera;
};


/// Runs the race the session is in until it is over here and saves its replay; false, with
/// the loader's reason, when the host's track is refused (nothing run).
bool Correr(Video& video, SesionRed& sesion, const Fuentes& fuentes, std::atomic<int>& ticks,
            const std::atomic<bool>& cerrarVentana, LimiteFotogramas& limite,
            std::string& error) {
    // The network drivers outlive the cars that use them.
    CarreraRed red;
    Carrera carrera;
    Control* locales[Carrera::MAX_JUGADORES] = {};
    for (int i = 0; i < Carrera::MAX_JUGADORES; ++i)
        locales[i] = carrera.ControlConfigurado(i);
    try {
        red.Preparar(sesion, carrera, locales, video.ancho, video.alto);
    } catch (const Excepcion& e) {
        std::fprintf(stderr, "vuelta: %s\n", e.what());
        error = e.what();
        return false;
    }
    ModoRed modo(red, carrera);
    BucleCarrera::Jugar(video, carrera, modo, fuentes, ticks, cerrarVentana, limite,
                        LeerInterruptor("countdown", stderr));
    GuardarRepeticion(red.Resultado());
    return true;
}

} // namespace

bool EmpezarCarreraRed(Video& video, SesionAnfitrion& sesion, const std::string& circuito,
                       const Fuentes& fuentes, std::atomic<int>& ticks,
                       const std::atomic<bool>& cerrarVentana, LimiteFotogramas& limite) {
    const std::string ruta = CARPETA_CIRCUITOS + circuito;
    std::string texto, error;
    if (!FicheroCircuito::Leer(ruta, texto, error)) {
        std::fprintf(stderr, "vuelta: %s\n", error.c_str());
        return false;
    }
    if (!sesion.Empezar(circuito, texto))
        return false;
    if (!Correr(video, sesion, fuentes, ticks, cerrarVentana, limite, error))
        sesion.Anular(error);
    return true;
}

void JugarCarreraRed(Video& video, SesionInvitado& sesion, const Fuentes& fuentes,
                     std::atomic<int>& ticks, const std::atomic<bool>& cerrarVentana,
                     LimiteFotogramas& limite) {
    std::string error;
    if (!Correr(video, sesion, fuentes, ticks, cerrarVentana, limite, error))
        sesion.RehusarPista(error);
}
