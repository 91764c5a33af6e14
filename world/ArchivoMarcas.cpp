#include "world/ArchivoMarcas.h"

#include <sys/stat.h>

#include <cstdio>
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
    MarcarVerificadas();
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

bool ArchivoMarcas::Mejora(const Marcas::Clave& clave, Marcas::Tipo tipo,
                           const Marcas::Marca& marca) const {
    return marcas.Admite(clave, tipo, marca);
}

std::string ArchivoMarcas::RutaPrueba(const Marcas::Clave& clave, Marcas::Tipo tipo,
                                      const Marcas::Marca& marca) const {
    return carpeta + "/" + CARPETA_PRUEBAS + "/" + Marcas::FicheroPrueba(clave, tipo, marca);
}

bool ArchivoMarcas::Anotar(const Marcas::Clave& clave, Marcas::Tipo tipo,
                           const Marcas::Marca& marca, const std::string& repeticion) {
    if (!Cabe(clave, tipo) || !Mejora(clave, tipo, marca))
        return false;
    const Marcas::Marca anterior = marcas.Buscar(clave, tipo);
    if (guardando) {
        // The replay first: a record is never written without the replay that proves it.
        std::string error;
        const std::string ruta = RutaPrueba(clave, tipo, marca);
        if (!DatosUsuario::CrearCarpeta(carpeta + "/" + CARPETA_PRUEBAS, error) ||
            !DatosUsuario::EscribirAtomico(ruta, repeticion, error)) {
            Avisar(error + "; records whose replays cannot be kept are not saved");
            return false;
        }
    }
    // The caller verified it: it is not run again.
    verificadas[ClaveVerificada(clave, tipo, marca)] = true;
    marcas.Proponer(clave, tipo, marca);
    MarcarVerificadas();
    Cargar(); // another copy of the game may have written better ones meanwhile
    if (!guardando)
        return true;
    Escribir();
    const Marcas::Marca ahora = marcas.Buscar(clave, tipo);
    const bool propia =
        ahora.tiempo == marca.tiempo && ahora.coche == marca.coche && ahora.desde == marca.desde;
    // Only the game's own replay names are removed, and only once nothing names them.
    if (anterior.ConPrueba() && guardando &&
        Marcas::FicheroPrueba(clave, tipo, anterior) != Marcas::FicheroPrueba(clave, tipo, ahora))
        std::remove(RutaPrueba(clave, tipo, anterior).c_str());
    return propia;
}

void ArchivoMarcas::PonerVerificador(Marcas::Prueba v) {
    verificador = std::move(v);
    verificadas.clear();
    MarcarVerificadas();
}

std::string ArchivoMarcas::ClaveVerificada(const Marcas::Clave& clave, Marcas::Tipo tipo,
                                           const Marcas::Marca& m) const {
    return RutaPrueba(clave, tipo, m) + " " + std::to_string(m.tiempo) + " " +
           std::to_string(m.coche);
}

void ArchivoMarcas::MarcarVerificadas() {
    marcas.Verificar([this](const Marcas::Clave& clave, Marcas::Tipo tipo, const Marcas::Marca& m) {
        if (!verificador)
            return true;
        const std::string k = ClaveVerificada(clave, tipo, m);
        const auto v = verificadas.find(k);
        if (v != verificadas.end())
            return v->second;
        return verificadas[k] = verificador(clave, tipo, m);
    });
}
