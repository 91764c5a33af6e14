#pragma once

#include <cstdint>
#include <cstring>

/// A 64-bit FNV-1a hash built up value by value. Doubles are hashed by their bit pattern,
/// so two states hash alike only when they are bit for bit the same.
class Huella {
  public:
    void Anadir(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) {
            valor ^= (v >> (8 * i)) & 0xFFu;
            valor *= PRIMO;
        }
    }
    void Anadir(std::int64_t v) { Anadir(static_cast<std::uint64_t>(v)); }
    void Anadir(int v) { Anadir(static_cast<std::uint64_t>(static_cast<std::int64_t>(v))); }
    void Anadir(bool v) { Anadir(static_cast<std::uint64_t>(v ? 1 : 0)); }
    void Anadir(double v) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        Anadir(bits);
    }

    std::uint64_t Valor() const { return valor; }

  private:
    static constexpr std::uint64_t BASE = 0xcbf29ce484222325ull;
    static constexpr std::uint64_t PRIMO = 0x100000001b3ull;
    std::uint64_t valor = BASE;
};
