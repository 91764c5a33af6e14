#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

/// Reads little-endian fields from bytes that came from outside (a file, the network). Every
/// read checks what is left first, so nothing is sized by a number before the bytes it claims
/// are known to be there; a read that fails leaves its field alone.
class LectorBytes {
  public:
    explicit LectorBytes(const std::string& bytes) : bytes(bytes) {}

    bool U8(unsigned& v) {
        if (Quedan() < 1)
            return false;
        v = static_cast<unsigned char>(bytes[posicion++]);
        return true;
    }
    bool U16(unsigned& v) {
        unsigned a, b;
        if (!U8(a) || !U8(b))
            return false;
        v = a | (b << 8);
        return true;
    }
    bool U32(std::uint32_t& v) {
        unsigned a, b;
        if (!U16(a) || !U16(b))
            return false;
        v = a | (static_cast<std::uint32_t>(b) << 16);
        return true;
    }
    bool U64(std::uint64_t& v) {
        std::uint32_t a, b;
        if (!U32(a) || !U32(b))
            return false;
        v = a | (static_cast<std::uint64_t>(b) << 32);
        return true;
    }
    bool Bytes(std::size_t n, std::string& salida) {
        if (n > Quedan())
            return false;
        salida.assign(bytes, posicion, n);
        posicion += n;
        return true;
    }
    /// A text of at most maximo bytes after its length in one byte.
    bool Texto8(std::string& t, std::size_t maximo) {
        unsigned n;
        return U8(n) && n <= maximo && Bytes(n, t);
    }
    /// A text of at most maximo bytes after its length in two bytes.
    bool Texto16(std::string& t, std::size_t maximo) {
        unsigned n;
        return U16(n) && n <= maximo && Bytes(n, t);
    }
    std::size_t Quedan() const { return bytes.size() - posicion; }
    bool Fin() const { return posicion == bytes.size(); }

  private:
    const std::string& bytes;
    std::size_t posicion = 0;
};
