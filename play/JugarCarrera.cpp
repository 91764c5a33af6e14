#include "play/JugarCarrera.h"

#include <allegro.h>

#include <cstdio>
#include <string>

#include "base/DatosUsuario.h"
#include "race/Carrera.h"
#include "replay/Grabacion.h"
#include "play/GuardarRepeticion.h"
#include "race/BucleCarrera.h"
#include "replay/Repeticion.h"
#include "video/Video.h"
#include "world/Marcas.h"

namespace {

const char* const CARPETA_CIRCUITOS = "tracks/";

/// A race on this machine: every due tick is a step.
class ModoLocal : public ModoCarrera {
  public:
    explicit ModoLocal(Carrera& carrera) : carrera(carrera) {}
    bool Turno(const TeclasCarrera& teclas, std::atomic<int>& ticks) override {
        return carrera.Turno(teclas.salir, teclas.enter, ticks);
    }

  private:
    Carrera& carrera;
};

/// The track's text, as the replay will hold it; false with the reason when it cannot be read.
bool LeerTextoCircuito(const char* fichero, std::string& texto, std::string& error) {
    bool existe = false;
    if (!DatosUsuario::Leer(fichero, Repeticion::TEXTO_CIRCUITO_MAXIMO, texto, existe, error))
        return false;
    if (!existe)
        error = std::string("the track file \"") + fichero + "\" is gone";
    return existe;
}

} // namespace

void JugarCarrera(Video& video, int jugadores, const std::string& circuito, ArchivoMarcas* marcas,
                  const Fuentes& fuentes, std::atomic<int>& ticks,
                  const std::atomic<bool>& cerrarVentana, LimiteFotogramas& limite) {
    // Everything below is released by scope, also when an Excepcion passes through. The
    // recording's drivers outlive the cars that use them.
    Grabacion grabacion;
    Carrera carrera;
    const std::string ruta = CARPETA_CIRCUITOS + circuito;
    // Read before the track is loaded: the replay holds the text this race runs on.
    std::string textoCircuito, errorTexto;
    LeerTextoCircuito(ruta.c_str(), textoCircuito, errorTexto);
    // The frame's size, not the screen's: an enlarged screen still shows 640x480 frames.
    carrera.Preparar(jugadores, ruta.c_str(), video.ancho, video.alto);
    carrera.UsarMarcas(marcas,
                       Marcas::ClaveDe(carrera.circuito.nombre, Marcas::HuellaFichero(ruta)));
    grabacion.Conectar(carrera);

    ModoLocal modo(carrera);
    BucleCarrera::Jugar(video, carrera, modo, fuentes, ticks, cerrarVentana, limite,
                        CuentaAtras::Configurada(stderr));
    if (errorTexto.empty())
        GuardarRepeticion(grabacion.Resultado(ruta, textoCircuito));
    else
        std::fprintf(stderr, "vuelta: the race was not saved as a replay: %s\n",
                     errorTexto.c_str());
}
