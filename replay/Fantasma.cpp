#include "replay/Fantasma.h"

#include "race/Carrera.h"
#include "replay/Repeticion.h"
#include "replay/Reproduccion.h"

namespace {

constexpr int ANCHO_VISTA = 640, ALTO_VISTA = 480; // cameras only: nothing is drawn

Fantasma::Pose PoseDe(const Coche& c) {
    Fantasma::Pose p;
    p.x = static_cast<float>(c.x);
    p.y = static_cast<float>(c.y);
    p.orientacion = static_cast<float>(c.orientacion);
    return p;
}

} // namespace

int Fantasma::Progreso(const Coche& c, int n) {
    return c.vueltas * (n + 1) + (c.siguienteBaliza < 0 ? n : c.siguienteBaliza);
}

bool Fantasma::Preparar(const Repeticion& r, const std::string& fichero, int numero, int desde,
                        int hasta, std::string& error) {
    poses.clear();
    puertas.clear();
    const int pasos = static_cast<int>(r.pasos);
    if (numero < 0 || numero >= r.jugadores || !r.conEntradas[numero]) {
        error = "Replay file \"" + fichero + "\": car " + std::to_string(numero + 1) +
                " is not one a player drove";
        return false;
    }
    if (hasta < 0)
        hasta = pasos;
    if (desde < 0 || desde > hasta || hasta > pasos) {
        error = "Replay file \"" + fichero + "\": steps " + std::to_string(desde) + " to " +
                std::to_string(hasta) + " are not in its " + std::to_string(pasos) + " steps";
        return false;
    }
    // The drivers outlive the cars that use them.
    Reproduccion reproduccion;
    Carrera carrera;
    try {
        reproduccion.Preparar(r, fichero, carrera, ANCHO_VISTA, ALTO_VISTA);
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    coche = numero;
    balizas = static_cast<int>(carrera.circuito.balizas.size());
    const Coche& c = carrera.cochesCarrera[numero];
    int progreso = Progreso(c, balizas);
    auto anotar = [&] {
        const int u = carrera.reloj - desde;
        if (u >= 0)
            poses.push_back(PoseDe(c));
        for (const int ahora = Progreso(c, balizas); progreso < ahora; ++progreso)
            if (u > 0)
                puertas.push_back(u);
    };
    anotar();
    while (carrera.reloj < hasta && !c.terminado && !reproduccion.Diverge() &&
           static_cast<int>(poses.size()) <= PASOS_MAXIMOS) {
        carrera.Paso();
        anotar();
    }
    // The rest of the recording is run too: a ghost is only what its whole replay proves.
    if (!reproduccion.Correr()) {
        poses.clear();
        puertas.clear();
        error = reproduccion.MensajeDivergencia();
        return false;
    }
    return true;
}

bool Fantasma::PoseEn(int u, Pose& pose) const {
    if (u < 0 || u > Duracion())
        return false;
    pose = poses[static_cast<std::size_t>(u)];
    return true;
}

int Fantasma::TiempoPuerta(int j) const {
    return j >= 0 && j < Puertas() ? puertas[static_cast<std::size_t>(j)] : -1;
}
