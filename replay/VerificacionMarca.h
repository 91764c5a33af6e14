#pragma once

#include <string>

#include "world/Marcas.h"

class ArchivoMarcas;
class Repeticion;

/// Whether a record is proved by its replay: the replay, on the record's own track, runs
/// again exactly as recorded (every stored hash), the record's car was a player's, and that
/// car's lap ending at the record's last step began at its first (a race: it finished
/// then), which gives the record's time to the step.
class VerificacionMarca {
  public:
    /// Checks repeticion (named fichero in messages) against the record; false with the
    /// reason in motivo.
    static bool Comprobar(const Repeticion& repeticion, const std::string& fichero,
                          const Marcas::Clave& clave, Marcas::Tipo tipo, const Marcas::Marca& marca,
                          std::string& motivo);
    /// Reads the record's replay beside the records of archivo and checks it; a record with
    /// no replay (set before records kept them) or whose replay is missing is refused.
    static bool ComprobarGuardada(const ArchivoMarcas& archivo, const Marcas::Clave& clave,
                                  Marcas::Tipo tipo, const Marcas::Marca& marca,
                                  std::string& motivo);
};
