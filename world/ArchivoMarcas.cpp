/*
 * Keeps the best times in memory and on disk. A proposed time must first find room and beat the
 * record held; then the file is read again and merged, and the whole set is written back. The
 * guardando flag gates the disk work: when the folder, the setting aside or a write fails it turns
 * false, nothing here turns it back, and later records live in memory only.
 */
#include "world/ArchivoMarcas.h"

#include <sys/stat.h>

#include <utility>

#include "base/DatosUsuario.h"

ArchivoMarcas::ArchivoMarcas(std::string c, std::FILE* a) : carpeta(std::move(c)), avisos(a) {}

void ArchivoMarcas::Avisar(const std::string& problema) {
    // insert reports false for a text already told, so the exact wording of a message is what
    // makes it a repeat.
    if (!avisos || !avisados.insert(problema).second)
        return;
    std::fprintf(avisos, "vuelta: records: %s\n", problema.c_str());
    std::fflush(avisos);
}

bool ArchivoMarcas::Leer(Marcas& leidas) {
    const std::string ruta = Ruta();
    std::string texto, error;
    bool existe = false;
    // A missing file counts as a success and leaves leidas as it came, which from Cargar is empty.
    if (DatosUsuario::Leer(ruta, Marcas::TAMANO_MAXIMO, texto, existe, error) && !existe)
        return true;
    if (error.empty() && leidas.Leer(texto, error))
        return true;
    // Clears whatever a failed parse may have left, so that Cargar merges into an empty set.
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
    if (!Leer(leidas))
        return;
    // The file's records go in first: what is written stays, and only a record this copy
    // of the game has not written yet can be left out at the cap.
    const std::size_t fuera = leidas.Mezclar(marcas);
    marcas = std::move(leidas);
    if (fuera > 0)
        Avisar(std::to_string(fuera) + " new record(s) not saved: \"" + Ruta() + "\" holds " +
               std::to_string(Marcas::MARCAS_MAXIMAS) + " records, the most it can");
}

bool ArchivoMarcas::Cabe(const Marcas::Clave& clave, Marcas::Tipo tipo) {
    std::string motivo;
    if (!Marcas::ClaveValida(clave, motivo)) {
        Avisar("the records of track \"" + clave.nombre + "\" are not saved: " + motivo);
        return false;
    }
    if (marcas.Cabe(clave, tipo))
        return true;
    Avisar(std::string("the ") + (tipo == Marcas::VUELTA ? "lap" : "race") + " record of \"" +
           clave.nombre + "\" is not saved: \"" + Ruta() + "\" holds " +
           std::to_string(Marcas::MARCAS_MAXIMAS) + " records, the most it can");
    return false;
}

void ArchivoMarcas::Escribir() {
    const std::string ruta = Ruta();
    struct stat info;
    // Asked before the write, because replacing the file removes the link; lstat looks at the name
    // itself where stat would follow it.
    const bool enlace = lstat(ruta.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
    std::string error;
    if (!DatosUsuario::EscribirAtomico(ruta, marcas.Escribir(), error)) {
        guardando = false;
        Avisar(error + "; records will not be saved");
    } else if (enlace) {
        Avisar("\"" + ruta + "\" was a symbolic link; it is now a file of its own");
    }
}

bool ArchivoMarcas::Anotar(const Marcas::Clave& clave, Marcas::Tipo tipo, int tiempo,
                           const std::string& fecha) {
    // Room is checked first, so a record that could not be kept never enters marcas.
    if (!Cabe(clave, tipo) || !marcas.Proponer(clave, tipo, tiempo, fecha))
        return false;
    Cargar(); // another copy of the game may have written better ones meanwhile
    if (!guardando)
        return true;
    Escribir();
    // The merge may have brought in a better time: if 1500 was offered and the file's 1400 won,
    // the answer is false.
    return marcas.Buscar(clave, tipo).tiempo == tiempo;
}
