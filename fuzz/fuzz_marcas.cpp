// options: -max_len=65536
//
// Reads the input as the text of the records file. A text is either refused with a reason
// and no records kept, or read into records that are within the caps and written back to a
// text that reads again to the very same records; merging them into themselves or into
// another set changes nothing that is not better.

#include "world/Marcas.h"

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
    Marcas m;
    std::string error;
    if (!m.Leer(texto, error)) {
        Check(!error.empty(), "a refusal gives a reason");
        Check(m.Cuantas() == 0, "a refused text keeps no records");
        return 0;
    }
    Check(m.Cuantas() <= static_cast<std::size_t>(Marcas::MARCAS_MAXIMAS), "records are capped");
    const std::string escrito = m.Escribir();
    Check(escrito.size() <= Marcas::TAMANO_MAXIMO, "what is written can be read");

    Marcas otra;
    Check(otra.Leer(escrito, error), "what is written reads back");
    Check(otra.Escribir() == escrito, "the round trip keeps every record");
    Check(otra.Cuantas() == m.Cuantas(), "the round trip keeps the count");

    otra.Mezclar(m);
    Check(otra.Escribir() == escrito, "merging a set into itself changes nothing");

    Marcas una;
    una.Proponer({"Ocho", "0123456789abcdef"}, Marcas::VUELTA, 1, "2026-12-16");
    una.Mezclar(m);
    Check(una.Buscar({"Ocho", "0123456789abcdef"}, Marcas::VUELTA).tiempo == 1,
          "merging never makes a record worse");
    return 0;
}
