#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/IntervaloHuella.h"
#include "controls/FlujoEntradas.h"

/// A recorded race, as a replay file holds it: everything needed to run it again step for
/// step (the track's whole text, the players and their inputs) and to check that it did
/// (a hash of the race state every INTERVALO_HUELLA steps and after the last one, and the
/// finishing order). The file layout is described in the README ("Replays").
class Repeticion {
  public:
    static constexpr char MAGIA[5] = "VRPL";
    /// Version 1 holds up to 4 players, all driving to the end; version 2 (written only for
    /// a race that needs it) up to 8, each possibly handed to the computer at a step;
    /// version 3 (written only for a time trial) adds a byte of flags after the players.
    static constexpr int VERSION_FORMATO = 3;
    static constexpr unsigned BANDERA_CONTRA_RELOJ = 1u; ///< flags: a time trial
    static constexpr int JUGADORES_MAXIMOS = 8;
    static constexpr int JUGADORES_VERSION_1 = 4;
    static constexpr std::uint32_t NUNCA = 0xFFFFFFFFu; ///< a player never handed over
    static constexpr int COCHES = 8;
    static constexpr int INTERVALO_HUELLA = ::INTERVALO_HUELLA; ///< steps between stored hashes
    /// Longest replay: a day of racing. A longer race is recorded up to here.
    static constexpr std::uint32_t PASOS_MAXIMOS = 24u * 3600u * 100u;
    static constexpr std::size_t NOMBRE_MAXIMO = 255; ///< bytes of a short text
    /// Largest file the reader accepts: a day of inputs changing every step, and the rest.
    static constexpr std::size_t BYTES_MAXIMOS = 64u << 20;

    struct Llegada {
        int coche;  ///< 0..7, the players' cars first
        int tiempo; ///< race clock at the finish, ticks
    };

    std::string versionJuego;   ///< VUELTA_VERSION of the game that recorded it
    std::string nombreCircuito; ///< the track file's name when recorded, for people
    std::string textoCircuito;  ///< the whole track file
    int jugadores = 1;
    std::string nombresControl[JUGADORES_MAXIMOS]; ///< the configured driver names
    /// Whether player i drove (its inputs are replayed) or its car was the computer's.
    bool conEntradas[JUGADORES_MAXIMOS] = {};
    /// The step from which player i's car is the computer's (a person who left a race of
    /// several machines), NUNCA when it never is.
    std::uint32_t relevo[JUGADORES_MAXIMOS] = {NUNCA, NUNCA, NUNCA, NUNCA,
                                               NUNCA, NUNCA, NUNCA, NUNCA};
    bool contraReloj = false; ///< a time trial: no computer cars (Carrera::ContraReloj)
    std::uint32_t pasos = 0;                   ///< world steps recorded
    FlujoEntradas entradas[JUGADORES_MAXIMOS]; ///< each covers exactly pasos steps
    std::vector<std::uint64_t> huellas;        ///< after steps 100, 200, ... up to pasos
    std::uint64_t huellaFinal = 0;             ///< after the last step
    std::vector<Llegada> llegadas;
    /// The format version the file was read in (0: not read); written again in that version
    /// when it holds the replay, so that a file read is written back byte for byte.
    int versionLeida = 0;

    /// The lowest format version that holds this replay, or versionLeida if higher.
    int VersionNecesaria() const;
    /// The file's bytes.
    std::string Escribir() const;
    /// Reads a file's bytes; false with the reason (naming no file) when they are not a
    /// replay this game can use. r is only changed on success.
    static bool Leer(const std::string& bytes, Repeticion& r, std::string& error);
    /// Reads a file; false with a message that names it and the problem.
    static bool LeerFichero(const std::string& ruta, Repeticion& r, std::string& error);
};
