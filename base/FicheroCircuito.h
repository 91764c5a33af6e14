#pragma once

#include <cstddef>
#include <string>

/// A track file as the game reads it: once, as a whole, and only when it is a regular file
/// of at most TAMANO_MAXIMO bytes. The text read serves the race, its replay and the record
/// key, so they always agree on the track. Every holder of a track's text (the loader, the
/// replay format, the network message) is bounded by the same TAMANO_MAXIMO.
class FicheroCircuito {
  public:
    static constexpr std::size_t TAMANO_MAXIMO = 1u << 20; ///< bytes of a track's text

    static constexpr const char* CARPETA = "tracks/"; ///< the shipped tracks, in the game folder

    /// The user's own tracks (the editor saves there): "tracks/" in the user's data folder,
    /// ending in '/'; empty when that folder cannot be worked out.
    static std::string CarpetaPropia();

    /// Where a track chosen by fichero lies: an absolute path (the user's own tracks) as it
    /// is, else a name inside CARPETA.
    static std::string Ruta(const std::string& fichero);

    /// How messages name the track file at ruta: Track file "ruta".
    static std::string Nombre(const std::string& ruta);

    /// Reads the whole track file at ruta into texto. False, with error naming the file and
    /// the reason, when it cannot be opened or read, is no regular file (a FIFO, a folder,
    /// a device) or is larger than TAMANO_MAXIMO; texto is then empty.
    static bool Leer(const std::string& ruta, std::string& texto, std::string& error);
};
