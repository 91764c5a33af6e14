// options: -max_len=1024
//
// Every track the loader accepts is raced: eight cars driven by ControlIA are stepped for
// some hundreds of ticks, and every position, velocity and heading must stay finite, the
// race order must hold each car once, the impulse queues must be empty between steps and
// each car's progress must stay inside the marker list.

#include "base/Excepcion.h"
#include "tests/support/ParrillaIA.h"
#include "world/Baliza.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

namespace {

void Check(bool condition, const char* what) {
    if (!condition) {
        fprintf(stderr, "check failed: %s\n", what);
        abort();
    }
}

constexpr int COCHES = ParrillaIA::COCHES;
constexpr int PASOS = 500; // five seconds of game time

bool Finito(const Objeto& o) {
    return std::isfinite(o.x) && std::isfinite(o.y) && std::isfinite(o.velocidad) &&
           std::isfinite(o.angulo);
}

void ComprobarCoche(const Coche& c, int balizas) {
    Check(Finito(c), "car position and polar velocity finite");
    Check(std::isfinite(c.velocidadX) && std::isfinite(c.velocidadY), "car velocity finite");
    Check(std::isfinite(c.orientacion) && std::isfinite(c.giro) && std::isfinite(c.potencia),
          "car heading, steering and power finite");
    Check(c.siguienteBaliza >= -1 && c.siguienteBaliza < balizas, "next marker inside the list");
    Check(c.impulsos.empty(), "impulse queue empty between steps");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ParrillaIA parrilla;
    Circuito& circuito = parrilla.circuito;
    try {
        circuito.Cargar(std::string(reinterpret_cast<const char*>(data), size), "fuzz.trk");
    } catch (const Excepcion& e) {
        return 0;
    }

    const int balizas = static_cast<int>(circuito.balizas.size());
    for (int paso = 0; paso < PASOS; ++paso) {
        circuito.Actualizar();
        Check(circuito.clasificacion.size() == COCHES, "race order holds every car");
        std::set<const Coche*> vistos(circuito.clasificacion.begin(), circuito.clasificacion.end());
        Check(vistos.size() == COCHES, "race order holds each car once");
        for (const Coche& c : parrilla.coches)
            ComprobarCoche(c, balizas);
    }
    for (const Baliza* b : circuito.balizas)
        Check(Finito(*b) && b->impulsos.empty(), "markers stay finite with empty queues");
    return 0;
}
