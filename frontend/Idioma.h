#pragma once

#include "text/strtab.h"

#include <string>
#include <vector>

/// Indices of the translation keys in clavesTraduccion.
enum ClaveTraduccion {
    CLAVE_LANGUAGE_NAME = 0,
    CLAVE_AUTHOR = 1,
    CLAVE_TRANSLATED_BY = 2, ///< takes the language's name and its author ("string", "string")
    CLAVE_START = 3,
    CLAVE_PLAYERS = 4,
    CLAVE_LANGUAGE = 5,
    CLAVE_EXIT = 6,
    CLAVE_FINISHED = 7,
    CLAVE_LAP = 8,
    CLAVE_POSITION = 9,
    CLAVE_PRESS_ENTER_TO_CONTINUE = 10,
};

/// The key list every translation file is read against.
extern const strtab_schema clavesTraduccion;

/// The table of the language in use; it stays the current string table after the menu.
extern strtab* tablaIdioma;

/// Usable translation files ("en.txt"...) in directory-search order, rebuilt at each menu entry.
extern std::vector<std::string> idiomas;
/// Index in idiomas of the language in use.
extern int idiomaActual;
/// Copies of the language's name and author, taken right after each load.
extern std::string nombreIdioma;
extern std::string autorIdioma;

/// Appends the names of the files in "lang/" ending in ".txt" that load without error.
void ListarIdiomas(std::vector<std::string>& lista);

/// Makes idiomas[indice] the language in use; throws Excepcion when it cannot be loaded.
void CargarIdioma(int indice);

/// Lists the languages and loads the configured one ([game] language, default "en.txt"),
/// or the first listed when no name matches exactly; throws when none is usable.
void ElegirIdiomaConfigurado();

/// Loads the language after the one in use, wrapping to the first.
void SiguienteIdioma();
