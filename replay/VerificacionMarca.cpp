#include "replay/VerificacionMarca.h"

#include <exception>

#include "race/Carrera.h"
#include "replay/Repeticion.h"
#include "replay/Reproduccion.h"
#include "world/ArchivoMarcas.h"

namespace {

constexpr int ANCHO_VISTA = 640, ALTO_VISTA = 480; // cameras only: nothing is drawn

bool Rechazar(std::string& motivo, const std::string& porque) {
    motivo = porque;
    return false;
}

/// Whether the car's lap or race of the record is in the race run again.
bool TiempoEnCarrera(const Carrera& carrera, Marcas::Tipo tipo, const Marcas::Marca& m) {
    const Coche* coche = &carrera.cochesCarrera[m.coche];
    if (tipo == Marcas::CARRERA) {
        int puesto = 0, tiempo = 0;
        return carrera.Llegada(coche, puesto, tiempo) && tiempo == m.hasta && m.desde == 0;
    }
    int fin = 0;
    for (int tiempo : carrera.tiemposVuelta[m.coche]) {
        fin += tiempo;
        if (fin == m.hasta)
            return tiempo == m.tiempo && fin - tiempo == m.desde;
    }
    return false;
}

} // namespace

bool VerificacionMarca::Comprobar(const Repeticion& r, const std::string& fichero,
                                  const Marcas::Clave& clave, Marcas::Tipo tipo,
                                  const Marcas::Marca& m, std::string& motivo) {
    const std::string de = "replay \"" + fichero + "\": ";
    if (Marcas::HuellaContenido(r.textoCircuito) != clave.huella)
        return Rechazar(motivo, de + "it is a race on another track");
    if (!m.ConPrueba() || m.coche >= r.jugadores || !r.conEntradas[m.coche])
        return Rechazar(motivo, de + "car " + std::to_string(m.coche + 1) +
                                    " is not one a player drove");
    if (r.relevo[m.coche] != Repeticion::NUNCA &&
        r.relevo[m.coche] <= static_cast<std::uint32_t>(m.hasta))
        return Rechazar(motivo, de + "car " + std::to_string(m.coche + 1) +
                                    " was the computer's before the record's end");
    Reproduccion reproduccion;
    Carrera carrera;
    try {
        reproduccion.Preparar(r, fichero, carrera, ANCHO_VISTA, ALTO_VISTA);
    } catch (const std::exception& e) {
        return Rechazar(motivo, e.what());
    }
    if (!reproduccion.Correr())
        return Rechazar(motivo, reproduccion.MensajeDivergencia());
    if (!TiempoEnCarrera(carrera, tipo, m))
        return Rechazar(motivo, de + "car " + std::to_string(m.coche + 1) + " has no " +
                                    (tipo == Marcas::VUELTA ? "lap" : "race") + " of " +
                                    std::to_string(m.tiempo) + " ticks from step " +
                                    std::to_string(m.desde) + " to " + std::to_string(m.hasta));
    return true;
}

bool VerificacionMarca::ComprobarGuardada(const ArchivoMarcas& archivo, const Marcas::Clave& clave,
                                          Marcas::Tipo tipo, const Marcas::Marca& marca,
                                          std::string& motivo) {
    if (!marca.ConPrueba())
        return Rechazar(motivo, "no replay: set before records kept their replays");
    const std::string ruta = archivo.RutaPrueba(clave, tipo, marca);
    Repeticion r;
    if (!Repeticion::LeerFichero(ruta, r, motivo))
        return false;
    return Comprobar(r, ruta, clave, tipo, marca, motivo);
}
