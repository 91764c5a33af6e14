#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

/// One human player's packed inputs (Entradas), one byte per world step, kept run-length
/// coded: a run is the LEB128 number (length << 4 | inputs). A player holding a key for a
/// second costs two bytes, so an hour of play stays in the tens of kilobytes.
class FlujoEntradas {
  public:
    /// Steps one run may cover; a longer stretch of equal inputs is split.
    static constexpr std::uint32_t RACHA_MAXIMA = (1u << 27) - 1;

    /// Appends the inputs of the next step (bits above the fourth are dropped).
    void Anadir(std::uint8_t entradas);
    /// Appends steps without input until the stream covers pasos steps.
    void Completar(std::uint64_t pasos);
    std::uint64_t Pasos() const { return pasos; }
    /// The coded runs, as a replay file stores them.
    std::string Codificado() const;
    /// Bytes of memory the runs take.
    std::size_t Bytes() const { return rachas.capacity(); }

    /// Rebuilds a stream from coded runs; false with the reason when a run is cut short,
    /// empty or too long, or the runs cover more than pasosMaximos steps.
    static bool Decodificar(const std::string& codigo, std::uint64_t pasosMaximos,
                            FlujoEntradas& flujo, std::string& error);

    /// Reads a stream step by step from its start; the stream may grow meanwhile.
    class Lector {
      public:
        explicit Lector(const FlujoEntradas& flujo) : flujo(&flujo) {}
        /// The next step's inputs; false when the stream has no more steps.
        bool Siguiente(std::uint8_t& entradas);
        std::uint64_t Leidos() const { return leidos; }

      private:
        const FlujoEntradas* flujo;
        std::size_t posicion = 0;   ///< bytes of closed runs decoded
        std::uint64_t finRacha = 0; ///< steps covered by the closed runs decoded
        std::uint8_t valorRacha = 0;
        std::uint64_t leidos = 0;
    };

  private:
    void CerrarRacha();
    /// Decodes one run at posicion; false when it is cut short or malformed.
    static bool LeerRacha(const std::string& codigo, std::size_t& posicion, std::uint8_t& valor,
                          std::uint32_t& largo);

    std::string rachas; ///< closed runs, coded
    std::uint8_t valorActual = 0;
    std::uint32_t largoActual = 0; ///< steps of the open run
    std::uint64_t pasos = 0;
};
