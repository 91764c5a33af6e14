#pragma once

#include <cstdio>
#include <string>

#include "net/TransporteEnet.h"

/// What the command line asks for. Every field left at its default keeps the game as it is
/// without options; the configuration file is read later and fills what is not given here.
struct Opciones {
    static constexpr int SIN_VALOR = -1; ///< an option that was not given

    int escala = SIN_VALOR;        ///< --scale N: window enlarged N times (1 to 4)
    bool enVentana = false;        ///< --windowed: a window instead of the library's choice
    int fotogramas = SIN_VALOR;    ///< --fps N: at most N frames a second (0: no limit)
    std::string circuito;          ///< --track NAME: a file name inside tracks/
    std::string repeticion;        ///< --replay FILE: watch a recorded race
    bool contraReloj = false;      ///< --time-trial: Start runs time trials
    std::string fantasma;          ///< --ghost FILE[:CAR]: race a replay's car as a ghost
    int cocheFantasma = SIN_VALOR; ///< its CAR, 1 to 8 (not given: the first player's)
    bool anfitrion = false;        ///< --host [PORT]: other machines may join this one's races
    std::string unirse;            ///< --join ADDRESS[:PORT]: the host's address
    int puerto = SIN_VALOR;        ///< the port of --host or --join
    bool editar = false;           ///< --edit [FILE]: the track editor instead of the menu
    std::string circuitoEditado;   ///< its FILE: a track file or a name in tracks/; empty: new

    /// Reads argv with getopt_long. Returns -1 when the game should start, otherwise the
    /// exit status: 0 after --help or --version (printed on salida), 2 after an unknown
    /// option or a bad value (the reason and the usage printed on errores).
    int Leer(int argc, char** argv, std::FILE* salida, std::FILE* errores);

    /// Takes a relative --replay FILE and --ghost FILE, and a relative --edit FILE found there,
    /// from carpeta, the folder the user started the game from (the launcher starts the game in
    /// its data folder and names the user's folder in VARIABLE_CARPETA). Nothing changes when
    /// carpeta is null or not absolute.
    void ResolverRutas(const char* carpeta);

    /// A whole decimal number from minimo to maximo and nothing else; valor is left alone
    /// when texto is not one.
    static bool LeerEntero(const char* texto, int minimo, int maximo, int& valor);

    static constexpr int ESCALA_MAXIMA = 4;
    /// --host and --join without a port.
    static constexpr int PUERTO_POR_DEFECTO = TransporteEnet::PUERTO_POR_DEFECTO;
    static constexpr int FOTOGRAMAS_MAXIMOS = 1000; ///< per second
    /// The environment variable in which the launcher names the folder it was started in.
    static constexpr const char* VARIABLE_CARPETA = "VUELTA_CALLER_DIR";

  private:
    // The steps of Leer: one option taken, then the checks of the whole line; false with
    // the reason, named as typed.
    bool Tomar(int opcion, int argc, char** argv, std::string& error);
    bool TomarAnfitrion(int argc, char** argv, std::string& error);
    bool TomarUnirse(const std::string& direccion, std::string& error);
    void TomarFantasma(const std::string& valor);
    bool Completar(int argc, char** argv, std::string& error);
};
