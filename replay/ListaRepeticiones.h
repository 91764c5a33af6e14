#pragma once

#include <string>
#include <vector>

/// The saved replays of a folder as the Replays screen lists them: the dated ones
/// (CarpetaRepeticiones::Fechadas), newest first, each read for its track, players and winning
/// time. A file that cannot be read as a replay is listed as unreadable, with the reason.
class ListaRepeticiones {
  public:
    struct Entrada {
        std::string ruta;      ///< carpeta + "/" + the file's name
        std::string fecha;     ///< "YYYY-MM-DD HH:MM:SS", from the file's name
        bool legible = false;  ///< false: the rest is empty and error says why
        std::string error;     ///< names the file and the problem
        std::string circuito;  ///< the track's name as the game shows it
        int jugadores = 0;
        int tiempoGanador = -1; ///< the first finish's race time, ticks; -1: nobody finished
    };

    /// Every dated replay in carpeta, newest first; empty when the folder cannot be read.
    static std::vector<Entrada> Leer(const std::string& carpeta);
    /// One file read as the list shows it.
    static Entrada LeerEntrada(const std::string& carpeta, const std::string& nombre);
};
