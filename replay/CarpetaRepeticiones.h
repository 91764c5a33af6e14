#pragma once

#include <ctime>
#include <string>
#include <vector>

class Repeticion;

/// The folder of saved replays, replays/ in the user's data folder: every race left is saved
/// there under its date and time, last.vrp is always the newest, and only the newest
/// GUARDADAS dated replays are kept. Files of the user's own there are left alone.
class CarpetaRepeticiones {
  public:
    static constexpr int GUARDADAS = 20;
    static constexpr const char* ULTIMA = "last.vrp";

    /// DatosUsuario::Carpeta() + "/replays"; empty when there is no data folder.
    static std::string Ruta();

    /// Creates carpeta when missing, writes the replay atomically as
    /// "<YYYY-MM-DD_HH-MM-SS>.vrp" of cuando in local time (with "_2", "_3", ... when that
    /// name is taken), replaces last.vrp with the same bytes and removes the oldest dated
    /// replays beyond GUARDADAS. False with the reason when the replay could not be saved.
    static bool Guardar(const std::string& carpeta, const Repeticion& repeticion,
                        std::time_t cuando, std::string& ruta, std::string& error);

    /// The dated replays in carpeta, oldest first: regular files named exactly as Guardar
    /// names them. Nothing else there is ever counted or removed.
    static std::vector<std::string> Fechadas(const std::string& carpeta);

    /// For a name Guardar gives: 1 for "<date>.vrp", N for "<date>_N.vrp" (N from 2 to
    /// 1000); 0 for any other name.
    static int Orden(const std::string& nombre);
};
