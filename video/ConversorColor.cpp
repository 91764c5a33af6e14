/*
 * Turns rows of 16-bit pixels into 32-bit ones, by one table read per pixel or, on x86, by byte
 * shuffles over six small tables cut from the big one. The constructor cuts them, then tries AVX2
 * and SSSE3 in turn; Exacto runs a candidate over the whole 16-bit range, so the small tables must
 * be complete by then. Convertir sends blocks of sixteen pixels down the chosen path and finishes
 * the row from the big table.
 */
#include "video/ConversorColor.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VUELTA_SSSE3 1
#endif

namespace {

constexpr int PIXELES_POR_PASO = 16;

#ifdef VUELTA_SSSE3

// One byte per pixel looked up in a 32-entry table kept as two 16-entry halves.
__attribute__((target("ssse3"))) __m128i Buscar32(__m128i indice, __m128i bajos, __m128i altos) {
    // The shuffle picks by four bits, so both halves are read and bit 4 decides which result
    // stays: index 19 (0x13) has nibble 3 and bit 4 set, giving entry 3 of altos.
    const __m128i mitad = _mm_set1_epi8(0x10);
    const __m128i alto = _mm_cmpeq_epi8(_mm_and_si128(indice, mitad), mitad);
    const __m128i nibble = _mm_and_si128(indice, _mm_set1_epi8(0x0f));
    return _mm_or_si128(_mm_andnot_si128(alto, _mm_shuffle_epi8(bajos, nibble)),
                        _mm_and_si128(alto, _mm_shuffle_epi8(altos, nibble)));
}

// How far ahead, in pixels, rows are fetched: each frame starts with cold caches, and the
// processor's own prefetching stops at page boundaries.
constexpr std::uintptr_t ADELANTO = 512;

// The cache lines a step ADELANTO pixels on will read and write (every other step: 64
// bytes of the row, 128 of the image). A hint only: it never faults, past a row included.
inline void Adelantar(const std::uint16_t* origen, const std::uint32_t* destino) {
    const auto o = reinterpret_cast<std::uintptr_t>(origen) + ADELANTO * sizeof *origen;
    const auto d = reinterpret_cast<std::uintptr_t>(destino) + ADELANTO / 2 * sizeof *destino;
    _mm_prefetch(reinterpret_cast<const char*>(o), _MM_HINT_T0);
    _mm_prefetch(reinterpret_cast<const char*>(d), _MM_HINT_T0);
    _mm_prefetch(reinterpret_cast<const char*>(d + 64), _MM_HINT_T0);
}

__attribute__((target("ssse3"))) void ConvertirSsse3(const std::uint16_t* origen,
                                                     std::uint32_t* destino, int pasos,
                                                     const std::uint8_t (*canales)[16]) {
    // Reading t[n] is an aligned load, which relies on canales being declared alignas(16).
    const auto* t = reinterpret_cast<const __m128i*>(canales);
    const __m128i byteBajo = _mm_set1_epi16(0xff);
    const __m128i cinco = _mm_set1_epi8(0x1f), tres = _mm_set1_epi8(0x07);
    const __m128i cero = _mm_setzero_si128();
    for (int i = 0; i < pasos; i++, origen += PIXELES_POR_PASO, destino += PIXELES_POR_PASO) {
        if (i % 2 == 0)
            Adelantar(origen, destino);
        const __m128i p0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(origen));
        const __m128i p1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(origen + 8));
        // The pack saturates at 255, so the high bytes are masked first: 0x1234 would otherwise
        // pack to 255 instead of 0x34.
        const __m128i bajo =
            _mm_packus_epi16(_mm_and_si128(p0, byteBajo), _mm_and_si128(p1, byteBajo));
        const __m128i alto = _mm_packus_epi16(_mm_srli_epi16(p0, 8), _mm_srli_epi16(p1, 8));
        const __m128i azul = Buscar32(_mm_and_si128(bajo, cinco), t[0], t[1]);
        // Green's six bits straddle the two bytes: colour 0x0520 gives t[2][1] + t[3][5]. The
        // shift works on 16-bit lanes and drags in bits of the neighbouring byte, which the mask
        // removes.
        const __m128i verde =
            _mm_add_epi8(_mm_shuffle_epi8(t[2], _mm_and_si128(_mm_srli_epi16(bajo, 5), tres)),
                         _mm_shuffle_epi8(t[3], _mm_and_si128(alto, tres)));
        const __m128i rojo = Buscar32(_mm_and_si128(_mm_srli_epi16(alto, 3), cinco), t[4], t[5]);
        // Interleaving blue with green and red with zero, then the 16-bit pairs, builds 0x00RRGGBB
        // words with the pixels still in order.
        const __m128i az0 = _mm_unpacklo_epi8(azul, verde), az1 = _mm_unpackhi_epi8(azul, verde);
        const __m128i r0 = _mm_unpacklo_epi8(rojo, cero), r1 = _mm_unpackhi_epi8(rojo, cero);
        auto* d = reinterpret_cast<__m128i*>(destino);
        _mm_storeu_si128(d, _mm_unpacklo_epi16(az0, r0));
        _mm_storeu_si128(d + 1, _mm_unpackhi_epi16(az0, r0));
        _mm_storeu_si128(d + 2, _mm_unpacklo_epi16(az1, r1));
        _mm_storeu_si128(d + 3, _mm_unpackhi_epi16(az1, r1));
    }
}

// The same lookups with each pixel's channels kept in its 16-bit lane.
__attribute__((target("avx2"))) __m256i Buscar32Avx2(__m256i indice, __m256i bajos, __m256i altos) {
    const __m256i mitad = _mm256_set1_epi16(0x10);
    const __m256i alto = _mm256_cmpeq_epi16(_mm256_and_si256(indice, mitad), mitad);
    const __m256i nibble = _mm256_and_si256(indice, _mm256_set1_epi16(0x0f));
    // The high byte of a lane has index 0 and so fetches entry 0 of a half; callers must mask that
    // leftover.
    return _mm256_blendv_epi8(_mm256_shuffle_epi8(bajos, nibble),
                              _mm256_shuffle_epi8(altos, nibble), alto);
}

__attribute__((target("avx2"))) void ConvertirAvx2(const std::uint16_t* origen,
                                                   std::uint32_t* destino, int pasos,
                                                   const std::uint8_t (*canales)[16]) {
    __m256i t[6];
    // The AVX2 shuffle looks up within each 128-bit half separately, so both halves need a copy of
    // the table.
    for (int i = 0; i < 6; i++)
        t[i] = _mm256_broadcastsi128_si256(
            _mm_load_si128(reinterpret_cast<const __m128i*>(canales[i])));
    const __m256i cinco = _mm256_set1_epi16(0x1f), tres = _mm256_set1_epi16(0x07);
    const __m256i byteBajo = _mm256_set1_epi16(0xff);
    for (int i = 0; i < pasos; i++, origen += PIXELES_POR_PASO, destino += PIXELES_POR_PASO) {
        if (i % 2 == 0)
            Adelantar(origen, destino);
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(origen));
        // Only the low byte of each lane is a channel; the high byte is masked off.
        const __m256i azul =
            _mm256_and_si256(Buscar32Avx2(_mm256_and_si256(p, cinco), t[0], t[1]), byteBajo);
        const __m256i verde = _mm256_and_si256(
            _mm256_add_epi8(
                _mm256_shuffle_epi8(t[2], _mm256_and_si256(_mm256_srli_epi16(p, 5), tres)),
                _mm256_shuffle_epi8(t[3], _mm256_and_si256(_mm256_srli_epi16(p, 8), tres))),
            byteBajo);
        const __m256i rojo =
            _mm256_and_si256(Buscar32Avx2(_mm256_srli_epi16(p, 11), t[4], t[5]), byteBajo);
        const __m256i azulVerde = _mm256_or_si256(azul, _mm256_slli_epi16(verde, 8));
        // Per 128-bit half: pixels 0-3 and 8-11, then 4-7 and 12-15; put back in order.
        const __m256i bajo = _mm256_unpacklo_epi16(azulVerde, rojo);
        const __m256i alto = _mm256_unpackhi_epi16(azulVerde, rojo);
        auto* d = reinterpret_cast<__m256i*>(destino);
        _mm256_storeu_si256(d, _mm256_permute2x128_si256(bajo, alto, 0x20));
        _mm256_storeu_si256(d + 1, _mm256_permute2x128_si256(bajo, alto, 0x31));
    }
}

#endif

} // namespace

ConversorColor::ConversorColor(std::vector<std::uint32_t> t, Camino mejor)
    : tabla(std::move(t)), canales{}, camino(Camino::TABLA) {
    if (tabla.size() != static_cast<size_t>(COLORES))
        return;
    // Blue comes from the low five bits, red from the high five, green's six bits from
    // three in each byte; the alpha byte must be empty.
    for (int i = 0; i < 16; i++) {
        canales[0][i] = static_cast<std::uint8_t>(tabla[i]);
        canales[1][i] = static_cast<std::uint8_t>(tabla[i + 16]);
        // Three bits give eight indices, so the other entries stay 0. Each part is sampled with
        // the rest of the colour at zero; a table whose green is not the sum of the two parts is
        // rejected by Exacto.
        canales[2][i] = i < 8 ? static_cast<std::uint8_t>(tabla[i << 5] >> 8) : 0;
        canales[3][i] = i < 8 ? static_cast<std::uint8_t>(tabla[i << 8] >> 8) : 0;
        canales[4][i] = static_cast<std::uint8_t>(tabla[i << 11] >> 16);
        canales[5][i] = static_cast<std::uint8_t>(tabla[(i + 16) << 11] >> 16);
    }
    // The comparison with mejor relies on the order TABLA, SSSE3, AVX2 in the enum. Disponible
    // must come before Exacto, because Exacto executes the path's instructions and a processor
    // without them would stop the program.
    for (Camino c : {Camino::AVX2, Camino::SSSE3})
        if (c <= mejor && Disponible(c) && Exacto(c)) {
            camino = c;
            return;
        }
}

// The vector functions are compiled through target attributes whatever the build flags, so the
// processor has to be asked at run time.
bool ConversorColor::Disponible(Camino c) {
#ifdef VUELTA_SSSE3
    switch (c) {
    case Camino::TABLA:
        return true;
    case Camino::SSSE3:
        return __builtin_cpu_supports("ssse3");
    case Camino::AVX2:
        return __builtin_cpu_supports("avx2");
    }
    return false;
#else
    return c == Camino::TABLA;
#endif
}

// Whether the path gives the table's pixel for every colour.
bool ConversorColor::Exacto(Camino c) const {
    std::vector<std::uint16_t> todos(COLORES);
    for (int i = 0; i < COLORES; i++)
        todos[i] = static_cast<std::uint16_t>(i);
    std::vector<std::uint32_t> salida(COLORES);
#ifdef VUELTA_SSSE3
    // 65536 colours make 4096 steps with no remainder, so the vector code produces the whole
    // output by itself.
    if (c == Camino::AVX2)
        ConvertirAvx2(todos.data(), salida.data(), COLORES / PIXELES_POR_PASO, canales);
    else if (c == Camino::SSSE3)
        ConvertirSsse3(todos.data(), salida.data(), COLORES / PIXELES_POR_PASO, canales);
    else
        return true;
    // Whole 32-bit words are compared, so a table with a nonzero top byte fails here: the vector
    // paths write zero there.
    return salida == tabla;
#else
    return c == Camino::TABLA;
#endif
}

void ConversorColor::Convertir(const std::uint16_t* origen, std::uint32_t* destino,
                               int pixeles) const {
    int hechos = 0;
#ifdef VUELTA_SSSE3
    // A row of 100 pixels gives 6 steps and 96 pixels done, leaving 4 for the loop below. With
    // zero or negative pixeles nothing is written.
    const int pasos = pixeles / PIXELES_POR_PASO;
    if (camino == Camino::AVX2)
        ConvertirAvx2(origen, destino, pasos, canales);
    else if (camino == Camino::SSSE3)
        ConvertirSsse3(origen, destino, pasos, canales);
    if (camino != Camino::TABLA)
        hechos = pasos * PIXELES_POR_PASO;
#endif
    const std::uint32_t* colores = tabla.data();
    for (int x = hechos; x < pixeles; x++)
        destino[x] = colores[origen[x]];
}
