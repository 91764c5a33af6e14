#include "replay/ListaRepeticiones.h"

#include <algorithm>
#include <sstream>

#include "replay/CarpetaRepeticiones.h"
#include "replay/Repeticion.h"

namespace {

/// "2026-12-16_22-30-05.vrp" as "2026-12-16 22:30:05" (names are checked by Fechadas).
std::string FechaDeNombre(const std::string& nombre) {
    std::string fecha = nombre.substr(0, 19);
    fecha[10] = ' ';
    fecha[13] = ':';
    fecha[16] = ':';
    return fecha;
}

/// The track's first word, underscores shown as spaces, as the game names a track.
std::string NombreCircuito(const std::string& texto) {
    std::istringstream entrada(texto);
    std::string palabra;
    entrada >> palabra;
    std::replace(palabra.begin(), palabra.end(), '_', ' ');
    return palabra;
}

} // namespace

ListaRepeticiones::Entrada ListaRepeticiones::LeerEntrada(const std::string& carpeta,
                                                          const std::string& nombre) {
    Entrada e;
    e.ruta = carpeta + "/" + nombre;
    e.fecha = FechaDeNombre(nombre);
    Repeticion r;
    if (!Repeticion::LeerFichero(e.ruta, r, e.error))
        return e;
    e.legible = true;
    e.circuito = NombreCircuito(r.textoCircuito);
    e.jugadores = r.jugadores;
    for (const Repeticion::Llegada& l : r.llegadas)
        if (e.tiempoGanador < 0 || l.tiempo < e.tiempoGanador)
            e.tiempoGanador = l.tiempo;
    return e;
}

std::vector<ListaRepeticiones::Entrada> ListaRepeticiones::Leer(const std::string& carpeta) {
    std::vector<std::string> nombres = CarpetaRepeticiones::Fechadas(carpeta);
    std::reverse(nombres.begin(), nombres.end());
    std::vector<Entrada> lista;
    lista.reserve(nombres.size());
    for (const std::string& nombre : nombres)
        lista.push_back(LeerEntrada(carpeta, nombre));
    return lista;
}
