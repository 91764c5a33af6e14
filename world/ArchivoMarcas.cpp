#include "world/ArchivoMarcas.h"

#include <utility>

#include "base/DatosUsuario.h"

ArchivoMarcas::ArchivoMarcas(std::string c, std::FILE* a) : carpeta(std::move(c)), avisos(a) {}

void ArchivoMarcas::Avisar(const std::string& problema) {
    if (avisado || !avisos)
        return;
    avisado = true;
    std::fprintf(avisos, "vuelta: records: %s\n", problema.c_str());
    std::fflush(avisos);
}

bool ArchivoMarcas::Leer(Marcas& leidas) {
    const std::string ruta = Ruta();
    std::string texto, error;
    bool existe = false;
    if (DatosUsuario::Leer(ruta, Marcas::TAMANO_MAXIMO, texto, existe, error) && !existe)
        return true;
    if (error.empty() && leidas.Leer(texto, error))
        return true;
    leidas = Marcas();
    const std::string aparte = DatosUsuario::Apartar(ruta);
    if (aparte.empty()) {
        // It stays where it is; writing over it would lose it.
        guardando = false;
        Avisar("\"" + ruta + "\" cannot be used (" + error +
               ") nor set aside; records will not be saved");
        return false;
    }
    Avisar("\"" + ruta + "\" cannot be used (" + error + "); kept as \"" + aparte + "\"");
    return true;
}

void ArchivoMarcas::Cargar() {
    if (!guardando)
        return;
    if (!preparada) {
        std::string error;
        if (!DatosUsuario::CrearCarpeta(carpeta, error)) {
            guardando = false;
            Avisar(error + "; records will not be saved");
            return;
        }
        preparada = true;
    }
    Marcas leidas;
    if (Leer(leidas))
        marcas.Mezclar(leidas);
}

bool ArchivoMarcas::Anotar(const Marcas::Clave& clave, Marcas::Tipo tipo, int tiempo,
                           const std::string& fecha) {
    if (!marcas.Proponer(clave, tipo, tiempo, fecha))
        return false;
    Cargar(); // another copy of the game may have written better ones meanwhile
    if (!guardando)
        return true;
    std::string error;
    if (!DatosUsuario::EscribirAtomico(Ruta(), marcas.Escribir(), error)) {
        guardando = false;
        Avisar(error + "; records will not be saved");
    }
    return marcas.Buscar(clave, tipo).tiempo == tiempo;
}
