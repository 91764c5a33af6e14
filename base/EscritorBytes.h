#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

/// Appends little-endian fields to bytes, as LectorBytes reads them.
class EscritorBytes {
  public:
    explicit EscritorBytes(std::string& bytes) : s(bytes) {}

    void U8(unsigned v) { s.push_back(static_cast<char>(v & 0xFF)); }
    void U16(unsigned v) {
        U8(v);
        U8(v >> 8);
    }
    void U32(std::uint32_t v) {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    void U64(std::uint64_t v) {
        U32(static_cast<std::uint32_t>(v));
        U32(static_cast<std::uint32_t>(v >> 32));
    }
    /// The text cut to maximo bytes (at most 255), after its length in one byte.
    void Texto8(const std::string& t, std::size_t maximo) {
        const std::string corto = t.substr(0, maximo);
        U8(static_cast<unsigned>(corto.size()));
        s += corto;
    }
    /// The text cut to maximo bytes (at most 65535), after its length in two bytes.
    void Texto16(const std::string& t, std::size_t maximo) {
        const std::string corto = t.substr(0, maximo);
        U16(static_cast<unsigned>(corto.size()));
        s += corto;
    }

  private:
    std::string& s;
};
