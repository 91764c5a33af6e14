// options: -max_len=65600
//
// Reads the input as the text of the settings file. A text is either refused with a reason
// and the values held left as they were, or read into values each of which its setting may
// hold, written back to a text that reads again to the very same values.

#include "base/Ajustes.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string texto(reinterpret_cast<const char*>(data), size);
    Ajustes a;
    Check(a.Poner("game", "scale", "3"), "a value can be set");
    const Ajustes antes = a;
    std::string error;
    if (!a.Leer(texto, error)) {
        Check(!error.empty(), "a refusal gives a reason");
        Check(a == antes, "a refused text leaves the values as they were");
        return 0;
    }
    for (const Ajustes::Definicion* d = Ajustes::Inicio(); d != Ajustes::Fin(); ++d)
        if (const std::string* valor = a.Valor(d->seccion, d->clave))
            Check(Ajustes::Valido(*d, *valor), "every value read is one its setting may hold");
    const std::string escrito = a.Escribir();
    Check(escrito.size() <= Ajustes::TAMANO_MAXIMO, "what is written can be read");
    Ajustes otra;
    Check(otra.Leer(escrito, error), "what is written reads back");
    Check(otra == a, "the round trip keeps every value");
    Check(otra.Escribir() == escrito, "and writes the same text");
    return 0;
}
