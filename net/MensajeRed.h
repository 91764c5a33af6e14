#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/FicheroCircuito.h"

/// One message of the network race protocol, and its bytes. Every message starts with its
/// kind (one byte); numbers are little-endian. Decodificar checks everything a message can
/// check by itself (sizes, counts, ranges, no bytes left over); what depends on the session
/// (whose cars, which steps) SesionRed checks.
struct MensajeRed {
    enum Tipo : std::uint8_t {
        HOLA = 1,   ///< joiner: protocol, game version, people at the machine
        BIENVENIDA, ///< host: accepted
        REHUSO,     ///< host: refused (motivo), with the host's versions
        SALA,       ///< host: the machines waiting (people, ready) and whether a race runs
        LISTO,      ///< joiner: ready or not, and its people now
        INICIO,     ///< host: a race starts (delay, machines' people, your index, track)
        /// a machine's people's inputs for 0 to PASOS_POR_MENSAJE steps, and what it holds of
        /// the host's (acuse); sent unreliably, repeated until acknowledged
        ENTRADAS,
        HUELLA, ///< a machine's race state hash after a step
        SALIDA, ///< host: a machine's cars are the computer's from a step on
        FIN,    ///< the race ends (motivo) at a step
        ADIOS,  ///< joiner: leaves the race, stays connected
        /// host: every other machine's people's inputs (in machine order, the receiver's
        /// own left out) for 0 to PASOS_POR_MENSAJE steps, once the host holds them all, what
        /// it holds of the receiver's (acuse), and the machines gone (relevos); sent
        /// unreliably, repeated until acknowledged; and how far ahead of the host the receiver
        /// runs (adelanto)
        TODAS,
        CIRCUITO, ///< host: the track it has chosen for the next race (name, text)
    };
    enum Motivo : std::uint8_t {
        // REHUSO
        VERSION = 1, ///< another protocol or game version
        LLENO,       ///< its people do not fit (at most PERSONAS_MAXIMAS)
        // FIN
        ANFITRION_TERMINO, ///< the host left the race
        DIVERGENCIA,       ///< the machines' state hashes differ
    };

    /// An empty message of that kind, to be filled in.
    static MensajeRed De(Tipo tipo) {
        MensajeRed m;
        m.tipo = tipo;
        return m;
    }

    static constexpr unsigned PROTOCOLO = 5;
    static constexpr int MAQUINAS_MAXIMAS = 8;
    static constexpr int PERSONAS_MAXIMAS = 8;
    static constexpr int JUGADORES_POR_MAQUINA = 4;
    static constexpr int RETARDO_MAXIMO = 8;
    static constexpr int PASOS_POR_MENSAJE = 96;      ///< most steps of inputs in one message
    static constexpr unsigned ESPERA_MAXIMA = 1000;   ///< ms, INICIO's wait
    static constexpr std::size_t VERSION_MAXIMA = 64; ///< bytes of a game version
    static constexpr std::size_t NOMBRE_MAXIMO = 255; ///< bytes of a track name
    /// The largest message: a start with the largest track.
    static constexpr std::size_t BYTES_MAXIMOS = FicheroCircuito::TAMANO_MAXIMO + 512;

    Tipo tipo = HOLA;
    unsigned protocolo = PROTOCOLO; ///< HOLA, REHUSO
    std::string versionJuego;       ///< HOLA, REHUSO
    int jugadores = 1;              ///< HOLA, LISTO: people at the sending machine, 1..4
    int motivo = 0;                 ///< REHUSO, FIN
    bool listo = false;             ///< LISTO
    bool enCarrera = false;         ///< SALA
    /// SALA, INICIO: each machine's people in joining order, the host first; INICIO: sum <= 8.
    std::vector<int> jugadoresMaquina;
    std::vector<bool> listas; ///< SALA: whether each machine is ready
    int retardo = 0;          ///< INICIO: input delay in steps, 0..RETARDO_MAXIMO
    int maquina = 0;          ///< INICIO: yours (1..); ENTRADAS, HUELLA, SALIDA: whose
    std::string nombreCircuito, textoCircuito; ///< INICIO, CIRCUITO
    /// INICIO: ms from its arrival to the start, so that every machine starts together
    unsigned espera = 0;
    std::uint32_t paso = 0; ///< ENTRADAS, TODAS (the first), HUELLA, SALIDA, FIN
    int pasos = 1;          ///< ENTRADAS, TODAS: steps, 0..PASOS_POR_MENSAJE
    /// ENTRADAS, TODAS: the first step of the receiver's inputs the sender does not hold
    std::uint32_t acuse = 0;
    int personas = 1; ///< ENTRADAS, TODAS without steps: the people whose inputs they carry
    /// TODAS: each machine gone from the race (1..) and the step its cars are the computer's
    std::vector<std::pair<int, std::uint32_t>> relevos;
    /// TODAS: steps the receiver runs ahead of the host as the host reckons it (negative:
    /// behind), -128..127; a machine ahead slows down until they agree. 0 takes no byte
    /// (the top bit of the count of machines gone says whether a byte follows).
    int adelanto = 0;
    /// ENTRADAS, TODAS: one packed byte per person and step, the steps in order.
    std::vector<std::uint8_t> entradas;
    std::uint64_t huella = 0; ///< HUELLA

    std::string Codificar() const;
    /// Reads one message; false with the reason when the bytes are no valid message.
    static bool Decodificar(const std::string& bytes, MensajeRed& m, std::string& error);
};
