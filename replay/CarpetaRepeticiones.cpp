/*
 * Saves replays under dated names and removes the oldest. Guardar creates the folder, picks a free
 * name, writes the dated file and then the copy, and only after that lists and prunes. Orden ties
 * naming to deletion: Fechadas lists just the names it accepts, so a change to the names built in
 * NombreLibre must be matched there.
 */
#include "replay/CarpetaRepeticiones.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "base/DatosUsuario.h"
#include "replay/Repeticion.h"

namespace {

const char* const EXTENSION = ".vrp";
constexpr int NOMBRES_MAXIMOS = 1000; // "_2" ... tried for one second
constexpr std::size_t LARGO_FECHA = 19; // "YYYY-MM-DD_HH-MM-SS"

/// The number written in s[desde, desde + cuantos), when it is all digits and within
/// minimo..maximo; -1 otherwise.
int Numero(const std::string& s, std::size_t desde, std::size_t cuantos, int minimo, int maximo) {
    // The caller must know that s is long enough. At most four digits are asked for, so valor
    // cannot overflow.
    int valor = 0;
    for (std::size_t i = desde; i < desde + cuantos; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return -1;
        valor = valor * 10 + (s[i] - '0');
    }
    return valor >= minimo && valor <= maximo ? valor : -1;
}

/// Whether nombre starts with a date and time as strftime writes "%Y-%m-%d_%H-%M-%S".
bool EmpiezaConFecha(const std::string& nombre) {
    static const char FORMA[LARGO_FECHA + 1] = "0000-00-00_00-00-00";
    // A '0' in FORMA marks a digit's place, which is checked below; the other characters must
    // match exactly. Orden has already checked the length.
    for (std::size_t i = 0; i < LARGO_FECHA; ++i)
        if (FORMA[i] != '0' && nombre[i] != FORMA[i])
            return false;
    // Seconds go up to 60 because strftime can write a leap second.
    return Numero(nombre, 0, 4, 0, 9999) >= 0 && Numero(nombre, 5, 2, 1, 12) >= 0 &&
           Numero(nombre, 8, 2, 1, 31) >= 0 && Numero(nombre, 11, 2, 0, 23) >= 0 &&
           Numero(nombre, 14, 2, 0, 59) >= 0 && Numero(nombre, 17, 2, 0, 60) >= 0;
}

} // namespace

int CarpetaRepeticiones::Orden(const std::string& nombre) {
    const std::size_t e = std::char_traits<char>::length(EXTENSION);
    // The length test comes first: without it the subtraction would wrap round on a short name.
    if (nombre.size() < LARGO_FECHA + e || nombre.compare(nombre.size() - e, e, EXTENSION) != 0 ||
        !EmpiezaConFecha(nombre))
        return 0;
    const std::size_t resto = nombre.size() - LARGO_FECHA - e;
    if (resto == 0)
        return 1;
    // "_N" as NombreLibre writes it: no leading zero, 2 to NOMBRES_MAXIMOS.
    if (resto < 2 || resto > 5 || nombre[LARGO_FECHA] != '_' || nombre[LARGO_FECHA + 1] == '0')
        return 0;
    // For "<date>_12.vrp" resto is 3 and the two digits give 12. "_1" is below the minimum, so
    // Numero's -1 becomes 0.
    return std::max(0, Numero(nombre, LARGO_FECHA + 1, resto - 1, 2, NOMBRES_MAXIMOS));
}

namespace {

std::string NombreLibre(const std::string& carpeta, std::time_t cuando) {
    std::tm local{};
    localtime_r(&cuando, &local);
    char fecha[64];
    std::strftime(fecha, sizeof fecha, "%Y-%m-%d_%H-%M-%S", &local);
    for (int n = 1; n <= NOMBRES_MAXIMOS; ++n) {
        const std::string ruta =
            carpeta + "/" + fecha + (n == 1 ? std::string() : "_" + std::to_string(n)) + EXTENSION;
        if (access(ruta.c_str(), F_OK) != 0)
            return ruta;
    }
    // Every number for this second is taken; Guardar reports the empty path as an error.
    return "";
}

} // namespace

std::string CarpetaRepeticiones::Ruta() {
    const std::string datos = DatosUsuario::Carpeta();
    return datos.empty() ? "" : datos + "/replays";
}

std::vector<std::string> CarpetaRepeticiones::Fechadas(const std::string& carpeta) {
    std::vector<std::string> nombres;
    DIR* d = opendir(carpeta.c_str());
    if (d == nullptr)
        return nombres;
    while (const dirent* e = readdir(d)) {
        struct stat info;
        const std::string nombre = e->d_name;
        // lstat does not follow links, so a symbolic link with a dated name is not listed and
        // hence not removed.
        if (Orden(nombre) > 0 && lstat((carpeta + "/" + nombre).c_str(), &info) == 0 &&
            S_ISREG(info.st_mode))
            nombres.push_back(nombre);
    }
    closedir(d);
    // By date and time, then by the number a second race in the same second was given.
    std::sort(nombres.begin(), nombres.end(), [](const std::string& a, const std::string& b) {
        // The date's fields have fixed widths, so text order is time order. The suffix is compared
        // as a number, since as text "_10" would come before "_2".
        const int fecha = a.compare(0, LARGO_FECHA, b, 0, LARGO_FECHA);
        return fecha != 0 ? fecha < 0 : Orden(a) < Orden(b);
    });
    return nombres;
}

bool CarpetaRepeticiones::Guardar(const std::string& carpeta, const Repeticion& repeticion,
                                  std::time_t cuando, std::string& ruta, std::string& error) {
    if (!DatosUsuario::CrearCarpeta(carpeta, error))
        return false;
    ruta = NombreLibre(carpeta, cuando);
    if (ruta.empty()) {
        error = "no free replay name in \"" + carpeta + "\"";
        return false;
    }
    const std::string bytes = repeticion.Escribir();
    // A failed write returns before the pruning, so old replays go only once both files are
    // written.
    if (!DatosUsuario::EscribirAtomico(ruta, bytes, error) ||
        !DatosUsuario::EscribirAtomico(carpeta + "/" + ULTIMA, bytes, error))
        return false;
    const std::vector<std::string> fechadas = Fechadas(carpeta);
    // Adding to i avoids an unsigned subtraction that would wrap below GUARDADAS files. With 23
    // files the first three, the oldest, are removed.
    for (std::size_t i = 0; i + GUARDADAS < fechadas.size(); ++i)
        unlink((carpeta + "/" + fechadas[i]).c_str());
    return true;
}
