#pragma once

#include <cstdio>
#include <string>

#include "world/Marcas.h"

class ArchivoMarcas;
class Carrera;
class Grabacion;

/// Keeps the records a race sets, each only once the race's replay so far proves it
/// (VerificacionMarca), and with that replay beside the records. A record its replay does
/// not prove is not written, and that is said in one line on avisos.
class GuardaMarcas {
  public:
    /// Measures carrera's players against archivo's records of the track (clave; null: no
    /// records kept); the replay is grabacion's, of the track named nombre with text texto.
    GuardaMarcas(Carrera& carrera, const Grabacion& grabacion, ArchivoMarcas* archivo,
                 const Marcas::Clave& clave, const std::string& nombre, const std::string& texto,
                 std::FILE* avisos = stderr);

    /// Verifies and writes the records set since the last call; returns how many were written.
    int Atender();

  private:
    Carrera& carrera;
    const Grabacion& grabacion;
    ArchivoMarcas* archivo;
    Marcas::Clave clave;
    std::string nombre, texto;
    std::FILE* avisos;
};
