#pragma once

#include <cstddef>
#include <string>

struct PlanoCircuito;

/// Where and how the editor saves a track: in the user's tracks folder, atomically, under a
/// file name made from the track's name, never over a shipped track or another track's file.
class GuardarCircuito {
  public:
    static constexpr std::size_t LARGO_MAXIMO = 48; ///< characters of a file name before ".trk"
    static constexpr int COPIAS_MAXIMAS = 999;      ///< "_2" to "_999" tried for a free name

    /// A file name from the name word: letters and digits (capitals lowered) and '-' kept,
    /// every other run of characters one '_', none at either end, at most LARGO_MAXIMO long,
    /// "track" when nothing is left; then ".trk". It never names a folder or a hidden file.
    static std::string NombreFichero(const std::string& palabra);

    /// Writes plano into carpeta (ending in '/'; created when missing) under NombreFichero,
    /// or NAME_2.trk, NAME_3.trk ... when that file exists and is not abierto (the file being
    /// edited, which is replaced). False with error when carpeta is the shipped tracks folder
    /// (FicheroCircuito::CARPETA), the loader would not read the text back to plano, or the
    /// file cannot be written. ruta: the file written.
    static bool Guardar(const PlanoCircuito& plano, const std::string& carpeta,
                        const std::string& abierto, std::string& ruta, std::string& error);
};
