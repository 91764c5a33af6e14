#pragma once

#include <cstdio>
#include <string>

#include "base/Ajustes.h"

/// The settings file "settings" in the user's settings folder (DatosUsuario::CarpetaAjustes),
/// written atomically like the records. A file that cannot be read or parsed is set aside,
/// never overwritten, and no settings are used; when the folder cannot be used, or the file
/// is read-only, the game goes on with the settings chosen, unsaved. Each problem is told
/// once, in one line on the error stream.
class ArchivoAjustes {
  public:
    static constexpr const char* NOMBRE = "settings";

    /// carpeta: the settings folder; avisos: where the line about a problem goes.
    explicit ArchivoAjustes(std::string carpeta, std::FILE* avisos = stderr);

    /// Reads the file (a missing one holds no settings).
    void Cargar();
    /// The settings become valores; the file is replaced with them when it may be. False when
    /// they could not be saved (said on the error stream).
    bool Guardar(const Ajustes& valores);
    /// The settings set in cambios replace those held; when that changes them, the file is
    /// saved (Guardar) and they are applied (Aplicar). False only when they could not be saved.
    bool Cambiar(const Ajustes& cambios);
    /// Makes the settings held the overrides of the library's configuration, so that every
    /// reader of its configuration sees them first. The configuration file is never written.
    void Aplicar() const;

    const Ajustes& Valores() const { return ajustes; }
    std::string Ruta() const { return carpeta + "/" + NOMBRE; }

  private:
    void Avisar(const std::string& problema);

    std::string carpeta;
    std::FILE* avisos;
    Ajustes ajustes;
    bool guardando = true; ///< false once the file may not be written
    std::string avisado;   ///< the last problem told
};
