#pragma once

#include "text/ClavesTraduccion.h"
#include "text/strtab.h"

#include <string>
#include <vector>

/// The language state of one menu visit: the usable translation files and the one in use.
/// The table it loads (tablaIdioma) outlives it, so the race formats in that language.
class Idioma {
  public:
    /// Lists the languages and loads the configured one ([game] language, default "en.txt"),
    /// or the first listed when no name matches exactly; throws when none is usable.
    void ElegirIdiomaConfigurado();

    /// Makes idiomas[indice] the language in use; throws Excepcion when it cannot be loaded.
    void CargarIdioma(int indice);

    /// Loads the language after the one in use, wrapping to the first.
    void SiguienteIdioma();

    /// Usable translation files ("en.txt"...) in directory-search order.
    std::vector<std::string> idiomas;
    /// Index in idiomas of the language in use.
    int idiomaActual = 0;
    /// Copies of the language's name and author, taken right after each load.
    std::string nombreIdioma;
    std::string autorIdioma;
};

/// The table of the language in use, program-wide; it stays the current string table
/// after the menu.
extern strtab* tablaIdioma;

/// Appends the names of the files in "lang/" ending in ".txt" that load without error.
void ListarIdiomas(std::vector<std::string>& lista);
