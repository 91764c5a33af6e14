// options: -max_len=4096
//
// Any bytes as a track file: Circuito::Cargar either refuses them with an Excepcion (caught and
// deleted, and the circuit is left untouched) or loads a track the world can use: at least one
// marker, a start line of two distinct finite ends, every value finite. (Any lap count is
// taken as written: with none to run the cars finish at once.)

#include "base/Excepcion.h"
#include "fuzz/FicheroFuzz.h"
#include "world/Baliza.h"
#include "world/Circuito.h"
#include "world/Coche.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string nombre = EscribirEntrada("fuzz_circuito_cargar", data, size);

    Coche coches[8];
    Circuito circuito;
    for (Coche& c : coches)
        circuito.AgregarCoche(&c);
    try {
        circuito.Cargar(nombre.c_str());
    } catch (const Excepcion& e) {
        Check(!(e.what()[0] == 0), "a refusal has a message");
        Check(std::string(e.what()).find(nombre) != std::string::npos, "a refusal names the file");
        Check(circuito.balizas.empty() && circuito.objetos.size() == 8,
              "a refused file adds nothing");
        Check(circuito.numeroVueltas == 0 && circuito.salidaX1 == 0.0 && circuito.salidaY2 == 0.0,
              "a refused file leaves the start line and laps alone");
        return 0;
    }

    Check(!circuito.balizas.empty(), "a loaded track has a marker");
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
