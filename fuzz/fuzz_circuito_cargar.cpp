// options: -max_len=4096
//
// Any bytes as a track's text: Circuito::Cargar either refuses them with an Excepcion naming
// the text's origin (and the circuit is left untouched) or loads a track the world can use: at
// least one marker, a start line of two distinct finite ends, every value finite, a lap count
// of 1 to VUELTAS_MAXIMAS and a name the records can hold.

#include "base/Excepcion.h"
#include "world/Baliza.h"
#include "world/Circuito.h"
#include "world/Coche.h"
#include "world/Marcas.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void Check(bool condition, const char* what) {
    if (!condition) {
        fprintf(stderr, "check failed: %s\n", what);
        abort();
    }
}

const char* const ORIGEN = "Track file \"fuzz.trk\"";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Coche coches[8];
    Circuito circuito;
    for (Coche& c : coches)
        circuito.AgregarCoche(&c);
    try {
        circuito.Cargar(std::string(reinterpret_cast<const char*>(data), size), ORIGEN);
    } catch (const Excepcion& e) {
        Check(!(e.what()[0] == 0), "a refusal has a message");
        Check(std::string(e.what()).rfind(std::string(ORIGEN) + ": ", 0) == 0,
              "a refusal names the origin");
        Check(circuito.balizas.empty() && circuito.objetos.size() == 8,
              "a refused file adds nothing");
        Check(circuito.numeroVueltas == 0 && circuito.salidaX1 == 0.0 && circuito.salidaY2 == 0.0,
              "a refused file leaves the start line and laps alone");
        return 0;
    }

    Check(!circuito.balizas.empty(), "a loaded track has a marker");
    Check(circuito.numeroVueltas >= 1 && circuito.numeroVueltas <= Circuito::VUELTAS_MAXIMAS,
          "a lap count to race");
    Check(circuito.nombre.size() <= Marcas::NOMBRE_MAXIMO, "a name the records can hold");
    Check(circuito.objetos.size() == 8 + circuito.balizas.size(), "cars then markers in objetos");
    const double dx = circuito.salidaX2 - circuito.salidaX1;
    const double dy = circuito.salidaY2 - circuito.salidaY1;
    Check(std::isfinite(dx) && std::isfinite(dy) && dx * dx + dy * dy > 0.0,
          "the start line has two distinct finite ends");
    for (const Baliza* b : circuito.balizas)
        Check(std::isfinite(b->x) && std::isfinite(b->y) && std::isfinite(b->angulo),
              "finite marker");
    for (const Coche& c : coches)
        Check(std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.orientacion),
              "finite grid");
    return 0;
}
