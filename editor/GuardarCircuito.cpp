#include "editor/GuardarCircuito.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>

#include "base/DatosUsuario.h"
#include "base/Excepcion.h"
#include "base/FicheroCircuito.h"
#include "world/PlanoCircuito.h"

namespace {

const char* const EXTENSION = ".trk";

/// The file's canonical path, empty when it does not exist.
std::string Canonica(const std::string& ruta) {
    char real[PATH_MAX];
    return realpath(ruta.c_str(), real) != nullptr ? std::string(real) : std::string();
}

bool Existe(const std::string& ruta) {
    struct stat s;
    return lstat(ruta.c_str(), &s) == 0;
}

bool Alfanumerico(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

} // namespace

std::string GuardarCircuito::NombreFichero(const std::string& palabra) {
    std::string base;
    bool separar = false;
    for (unsigned char c : palabra) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<unsigned char>(c - 'A' + 'a');
        if (!Alfanumerico(c)) {
            separar = !base.empty();
            continue;
        }
        if (base.size() + (separar ? 2 : 1) > LARGO_MAXIMO)
            break;
        if (separar)
            base += '_';
        base += static_cast<char>(c);
        separar = false;
    }
    if (base.empty())
        base = "track";
    return base + EXTENSION;
}

bool GuardarCircuito::Guardar(const PlanoCircuito& plano, const std::string& carpeta,
                              const std::string& abierto, std::string& ruta, std::string& error) {
    const std::string texto = plano.Escribir();
    try {
        if (PlanoCircuito::Leer(texto, "The track") != plano) {
            error = "The track's text would not read back the same";
            return false;
        }
    } catch (const Excepcion& e) {
        error = e.what();
        return false;
    }
    if (carpeta.empty()) {
        error = "No folder for the user's tracks (neither XDG_DATA_HOME nor HOME is set)";
        return false;
    }
    if (!DatosUsuario::CrearCarpeta(carpeta, error))
        return false;
    const std::string propia = Canonica(carpeta);
    if (propia.empty() || propia == Canonica(FicheroCircuito::CARPETA)) {
        error = "Folder \"" + carpeta + "\": it is the game's own tracks folder";
        return false;
    }
    const std::string nombre = NombreFichero(plano.palabra);
    const std::string raiz = nombre.substr(0, nombre.size() - std::string(EXTENSION).size());
    const std::string editado = abierto.empty() ? std::string() : Canonica(abierto);
    for (int n = 1; n <= COPIAS_MAXIMAS; ++n) {
        const std::string candidata =
            carpeta + (n == 1 ? nombre : raiz + "_" + std::to_string(n) + EXTENSION);
        if (Existe(candidata) && (editado.empty() || Canonica(candidata) != editado))
            continue;
        if (!DatosUsuario::EscribirAtomico(candidata, texto, error))
            return false;
        ruta = candidata;
        return true;
    }
    error = "Folder \"" + carpeta + "\": no free file name for " + nombre;
    return false;
}
