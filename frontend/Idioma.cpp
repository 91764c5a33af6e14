/*
 * Finds the translation files that load and switches the program between them.
 * ElegirIdiomaConfigurado has to fill idiomas first, since CargarIdioma and SiguienteIdioma index
 * into it. The loaded table sits in the global tablaIdioma, and CargarIdioma unloads the old one
 * before it loads the next.
 */
#include "frontend/Idioma.h"

#include "base/Excepcion.h"

#include <allegro.h>

namespace {

const char* const DIRECTORIO = "lang/";

std::string Ruta(const std::string& nombre) {
    return DIRECTORIO + nombre;
}

} // namespace

strtab* tablaIdioma = nullptr;

void ListarIdiomas(std::vector<std::string>& lista) {
    al_ffblk info;
    // Plain files only, read-only or not: directories and hidden files are passed over.
    if (al_findfirst("lang/*.txt", &info, FA_RDONLY | FA_ARCH) != 0) {
        al_findclose(&info);
        return;
    }
    do {
        // Loaded and dropped at once as a test, so a file that does not load stays off the list.
        strtab* tabla = strtab_load(&clavesTraduccion, Ruta(info.name).c_str(), 0);
        if (tabla) {
            lista.push_back(info.name);
            strtab_unload(tabla);
        }
    } while (al_findnext(&info) == 0);
    al_findclose(&info);
}

void Idioma::CargarIdioma(int indice) {
    if (tablaIdioma) {
        strtab_unload(tablaIdioma);
        // Never leave the formatter pointing at a freed table, even if the load below fails.
        tablaIdioma = nullptr;
        strtab_select(nullptr);
    }
    // The old table is already gone, so a throw from here on leaves no language selected, while
    // nombreIdioma and autorIdioma keep the previous text.
    if (indice < 0 || indice >= static_cast<int>(idiomas.size()))
        throw Excepcion("Error loading translation file");
    tablaIdioma = strtab_load(&clavesTraduccion, Ruta(idiomas[indice]).c_str(), 0);
    if (!tablaIdioma)
        throw Excepcion("Error loading translation file");
    strtab_select(tablaIdioma);
    nombreIdioma = strtab_get(CLAVE_LANGUAGE_NAME);
    autorIdioma = strtab_get(CLAVE_AUTHOR);
}

void Idioma::ElegirIdiomaConfigurado() {
    idiomas.clear();
    ListarIdiomas(idiomas);
    if (idiomas.empty())
        throw Excepcion("No valid language files found!");
    const std::string configurado = get_config_string("game", "language", "en.txt");
    idiomaActual = 0;
    for (size_t i = 0; i < idiomas.size(); ++i) {
        if (idiomas[i] == configurado) {
            idiomaActual = static_cast<int>(i);
            break;
        }
    }
    CargarIdioma(idiomaActual);
}

void Idioma::SiguienteIdioma() {
    if (idiomas.empty())
        throw Excepcion("Error loading translation file");
    // The index moves before the load, so after a failure the next call tries the following file.
    // With three files, 2 becomes (2 + 1) % 3 = 0.
    idiomaActual = (idiomaActual + 1) % static_cast<int>(idiomas.size());
    CargarIdioma(idiomaActual);
}
