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

} // namespace

void JugarCarrera(Video& video, int jugadores, const std::string& circuito, ArchivoMarcas* marcas,
                  const Fuentes& fuentes, std::atomic<int>& ticks,
                  const std::atomic<bool>& cerrarVentana, LimiteFotogramas& limite) {
    // Everything below is released by scope, also when an Excepcion passes through. The
    // recording's drivers outlive the cars that use them.
    Grabacion grabacion;
    Carrera carrera;
    const std::string ruta = CARPETA_CIRCUITOS + circuito;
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

    ModoLocal modo(carrera);
    BucleCarrera::Jugar(video, carrera, modo, fuentes, ticks, cerrarVentana, limite);
    GuardarRepeticion(grabacion.Resultado(ruta, textoCircuito));
}
