#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

/// A 64-bit FNV-1a hash built up value by value. Doubles are hashed by their bit pattern,
/// so two states hash alike only when they are bit for bit the same. Bytes added with
/// AnadirBytes give plain FNV-1a 64 of those bytes (a file's contents, for instance).
class Huella {
  public:
    void AnadirBytes(const void* datos, std::size_t n) {
        const unsigned char* b = static_cast<const unsigned char*>(datos);
        for (std::size_t i = 0; i < n; ++i)
            Byte(b[i]);
    }
    /// The value's eight bytes, least significant first.
    void Anadir(std::uint64_t v) {
        for (int i = 0; i < 8; ++i)
            Byte(static_cast<unsigned char>(v >> (8 * i)));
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
    void Byte(unsigned char b) {
        valor ^= b;
        valor *= PRIMO;
    }

    static constexpr std::uint64_t BASE = 0xcbf29ce484222325ull;
    static constexpr std::uint64_t PRIMO = 0x100000001b3ull;
    std::uint64_t valor = BASE;
};
