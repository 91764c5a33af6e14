#include "frontend/ListaCircuitos.h"

#include <allegro.h>

#include <algorithm>

#include "base/Excepcion.h"
#include "base/FicheroCircuito.h"
#include "world/Baliza.h"
#include "world/Circuito.h"

bool LeerFicha(const std::string& carpeta, const std::string& fichero, FichaCircuito& ficha) {
    const std::string ruta = carpeta + fichero;
    std::string texto, error;
    return FicheroCircuito::Leer(ruta, texto, error) && FichaDeTexto(fichero, texto, ficha);
}

bool FichaDeTexto(const std::string& fichero, const std::string& texto, FichaCircuito& ficha) {
    Circuito circuito;
    try {
        circuito.Cargar(texto, fichero);
    } catch (const Excepcion& e) {
        return false;
    }
    FichaCircuito f;
    f.fichero = fichero;
    f.nombre = circuito.nombre;
    f.vueltas = circuito.numeroVueltas;
    f.salida1 = {circuito.salidaX1, circuito.salidaY1};
    f.salida2 = {circuito.salidaX2, circuito.salidaY2};
    for (const Baliza* b : circuito.balizas)
        f.balizas.push_back({b->x, b->y});
    f.clave = Marcas::ClaveDe(circuito.nombre, Marcas::HuellaContenido(texto));
    ficha = std::move(f);
    return true;
}

namespace {

/// The loadable tracks of carpeta in file-name order, fichero carpeta + name when propias.
void ListarCarpeta(const std::string& carpeta, bool propias, std::vector<FichaCircuito>& fichas) {
    std::vector<std::string> nombres;
    al_ffblk info;
    // Plain files only, read-only or not: folders and hidden files are passed over.
    if (al_findfirst((carpeta + "*.trk").c_str(), &info, FA_RDONLY | FA_ARCH) == 0) {
        do
            nombres.push_back(info.name);
        while (al_findnext(&info) == 0);
    }
    al_findclose(&info);
    std::sort(nombres.begin(), nombres.end());
    for (const std::string& n : nombres) {
        FichaCircuito f;
        if (!LeerFicha(carpeta, n, f))
            continue;
        if (propias) {
            f.fichero = carpeta + n;
            f.propia = true;
        }
        fichas.push_back(std::move(f));
    }
}

} // namespace

void ListaCircuitos::Listar(const std::string& carpeta, const std::string& propias) {
    fichas.clear();
    actual = 0;
    ListarCarpeta(carpeta, false, fichas);
    if (!propias.empty() && propias[0] == '/')
        ListarCarpeta(propias, true, fichas);
}

void ListaCircuitos::Elegir(const std::string& fichero) {
    actual = 0;
    for (std::size_t i = 0; i < fichas.size(); ++i)
        if (fichas[i].fichero == fichero)
            actual = static_cast<int>(i);
}

void ListaCircuitos::Anterior() {
    // The size is added first because % would keep the sign of a negative operand: with 5 tracks,
    // 0 becomes (0 + 5 - 1) % 5 = 4. The test above it avoids a division by zero.
    if (!fichas.empty())
        actual = (actual + static_cast<int>(fichas.size()) - 1) % static_cast<int>(fichas.size());
}

void ListaCircuitos::Siguiente() {
    if (!fichas.empty())
        actual = (actual + 1) % static_cast<int>(fichas.size());
}
