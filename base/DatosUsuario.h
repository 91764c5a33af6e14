#pragma once

#include <cstddef>
#include <string>

/// The user's data folder, where the game keeps what it writes (records, replays), and the
/// safe ways to read and replace files there. Nothing here throws: a failure is a false
/// result with a reason, so an unwritable folder leaves the game running.
class DatosUsuario {
  public:
    /// $XDG_DATA_HOME/vuelta when that variable is set and absolute, else
    /// $HOME/.local/share/vuelta; empty when neither can be worked out.
    static std::string Carpeta();

    /// The user's settings folder: $XDG_CONFIG_HOME/vuelta when that variable is set and
    /// absolute, else $HOME/.config/vuelta; empty when neither can be worked out.
    static std::string CarpetaAjustes();

    /// Creates the folder and its missing parents (mode 0700 for new ones).
    static bool CrearCarpeta(const std::string& carpeta, std::string& error);

    /// Replaces the file with contenido atomically: a temporary file in the same folder is
    /// written, synced and renamed over it, then the folder is synced. On any failure the
    /// old file is left as it was and the temporary file is removed. A read-only file (see
    /// SoloLectura) is never replaced.
    static bool EscribirAtomico(const std::string& ruta, const std::string& contenido,
                                std::string& error);

    /// Reads a whole regular file of at most maximo bytes; anything else (a FIFO, a device,
    /// a folder) is refused without waiting on it. A missing file is not an error: it reads
    /// as empty with existe false.
    static bool Leer(const std::string& ruta, std::size_t maximo, std::string& contenido,
                     bool& existe, std::string& error);

    /// Renames a file that cannot be used to ruta + ".bad", ".bad1", ... (never over another
    /// file) and returns the new name, or an empty string when it could not be moved. Only
    /// regular files and symbolic links are moved; anything else stays where it is.
    static std::string Apartar(const std::string& ruta);

    /// Whether ruta is an existing file its owner has made read-only (no owner write bit),
    /// or one this process may not write.
    static bool SoloLectura(const std::string& ruta);
};
