#include "replay/CarpetaRepeticiones.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "base/DatosUsuario.h"
#include "replay/Repeticion.h"

namespace {

const char* const EXTENSION = ".vrp";
constexpr int NOMBRES_MAXIMOS = 1000; // "_2" ... tried for one second

bool Fechada(const std::string& nombre) {
    const std::size_t n = nombre.size();
    const std::size_t e = std::char_traits<char>::length(EXTENSION);
    return n > e && nombre.compare(n - e, e, EXTENSION) == 0 &&
           std::isdigit(static_cast<unsigned char>(nombre[0])) &&
           nombre != CarpetaRepeticiones::ULTIMA;
}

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
    while (const dirent* e = readdir(d))
        if (Fechada(e->d_name))
            nombres.push_back(e->d_name);
    closedir(d);
    std::sort(nombres.begin(), nombres.end());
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
    if (!DatosUsuario::EscribirAtomico(ruta, bytes, error) ||
        !DatosUsuario::EscribirAtomico(carpeta + "/" + ULTIMA, bytes, error))
        return false;
    const std::vector<std::string> fechadas = Fechadas(carpeta);
    for (std::size_t i = 0; i + GUARDADAS < fechadas.size(); ++i)
        unlink((carpeta + "/" + fechadas[i]).c_str());
    return true;
}
