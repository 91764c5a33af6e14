// options: -max_len=16384
//
// Any bytes as a replay file: Repeticion::Leer either refuses them with a reason and leaves
// the replay untouched, or accepts a replay the game can run: 1 to 8 players, a step count
// within a day, every player's inputs covering exactly that many steps, one hash per 100
// steps, at most 8 distinct finishers before the end; and writing it again gives back the
// very bytes read.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "base/FicheroCircuito.h"
#include "replay/Repeticion.h"

namespace {

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}

constexpr std::uint64_t PASOS_LEIDOS_MAXIMOS = 200000; // keeps each run of the target short

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Repeticion r;
    r.pasos = 7;
    std::string error;
    if (!Repeticion::Leer(bytes, r, error)) {
        Check(!error.empty(), "a refusal has a reason");
        Check(r.pasos == 7 && r.textoCircuito.empty(), "a refused file changes nothing");
        return 0;
    }
    Check(r.jugadores >= 1 && r.jugadores <= Repeticion::JUGADORES_MAXIMOS, "1 to 8 players");
    Check(r.pasos <= Repeticion::PASOS_MAXIMOS, "steps within a day");
    Check(!r.textoCircuito.empty() && r.textoCircuito.size() <= FicheroCircuito::TAMANO_MAXIMO,
          "a track text of bounded size");
    Check(r.huellas.size() == r.pasos / Repeticion::INTERVALO_HUELLA, "one hash per 100 steps");
    Check(r.llegadas.size() <= Repeticion::COCHES, "at most 8 finishers");
    std::set<int> coches;
    for (const Repeticion::Llegada& l : r.llegadas) {
        Check(l.coche >= 0 && l.coche < Repeticion::COCHES, "a finisher is a car");
        Check(coches.insert(l.coche).second, "a car finishes once");
        Check(l.tiempo >= 0 && static_cast<std::uint32_t>(l.tiempo) < r.pasos,
              "a finish before the end");
    }
    for (int i = 0; i < r.jugadores; ++i) {
        Check(r.entradas[i].Pasos() == r.pasos, "the inputs cover every step");
        FlujoEntradas::Lector lector(r.entradas[i]);
        std::uint8_t e;
        std::uint64_t leidos = 0;
        while (leidos < PASOS_LEIDOS_MAXIMOS && lector.Siguiente(e)) {
            Check(e < 16, "inputs are four bits");
            ++leidos;
        }
        Check(leidos == std::min<std::uint64_t>(r.pasos, PASOS_LEIDOS_MAXIMOS),
              "the reader finds every step");
    }
    Check(r.Escribir() == bytes, "an accepted file is written back byte for byte");
    return 0;
}
