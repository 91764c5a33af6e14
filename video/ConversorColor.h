#pragma once

#include <cstdint>
#include <vector>

/// Converts rows of 16-bit pixels into 32-bit ones through a table of every colour. Where
/// the processor has SSSE3 or AVX2 and the table is built from per-channel parts, as the
/// library's is, the rows go through sixteen pixels at a time with the same parts; such a
/// path is used only after it has given the table's pixel for every colour.
class ConversorColor {
  public:
    static constexpr int COLORES = 1 << 16;

    enum class Camino { TABLA, SSSE3, AVX2 };

    /// tabla: the 32-bit pixel of each 16-bit colour (COLORES entries). Takes the fastest
    /// path up to mejor that the processor has and that gives the table's pixels.
    explicit ConversorColor(std::vector<std::uint32_t> tabla, Camino mejor = Camino::AVX2);

    void Convertir(const std::uint16_t* origen, std::uint32_t* destino, int pixeles) const;

    Camino CaminoUsado() const { return camino; }

    /// Whether this processor can take the path.
    static bool Disponible(Camino camino);

  private:
    bool Exacto(Camino camino) const;

    std::vector<std::uint32_t> tabla;
    // Six 16-byte lookups: blue by the low five bits (two halves), green's parts from the
    // low and the high byte, red by the high five bits (two halves).
    alignas(16) std::uint8_t canales[6][16];
    Camino camino;
};
