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
    const __m128i mitad = _mm_set1_epi8(0x10);
    const __m128i alto = _mm_cmpeq_epi8(_mm_and_si128(indice, mitad), mitad);
    const __m128i nibble = _mm_and_si128(indice, _mm_set1_epi8(0x0f));
    return _mm_or_si128(_mm_andnot_si128(alto, _mm_shuffle_epi8(bajos, nibble)),
                        _mm_and_si128(alto, _mm_shuffle_epi8(altos, nibble)));
}

__attribute__((target("ssse3"))) void ConvertirSsse3(const std::uint16_t* origen,
                                                     std::uint32_t* destino, int pasos,
                                                     const std::uint8_t (*canales)[16]) {
    const auto* t = reinterpret_cast<const __m128i*>(canales);
    const __m128i byteBajo = _mm_set1_epi16(0xff);
    const __m128i cinco = _mm_set1_epi8(0x1f), tres = _mm_set1_epi8(0x07);
    const __m128i cero = _mm_setzero_si128();
    for (int i = 0; i < pasos; i++, origen += PIXELES_POR_PASO, destino += PIXELES_POR_PASO) {
        const __m128i p0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(origen));
        const __m128i p1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(origen + 8));
        const __m128i bajo =
            _mm_packus_epi16(_mm_and_si128(p0, byteBajo), _mm_and_si128(p1, byteBajo));
        const __m128i alto = _mm_packus_epi16(_mm_srli_epi16(p0, 8), _mm_srli_epi16(p1, 8));
        const __m128i azul = Buscar32(_mm_and_si128(bajo, cinco), t[0], t[1]);
        const __m128i verde =
            _mm_add_epi8(_mm_shuffle_epi8(t[2], _mm_and_si128(_mm_srli_epi16(bajo, 5), tres)),
                         _mm_shuffle_epi8(t[3], _mm_and_si128(alto, tres)));
        const __m128i rojo = Buscar32(_mm_and_si128(_mm_srli_epi16(alto, 3), cinco), t[4], t[5]);
        const __m128i az0 = _mm_unpacklo_epi8(azul, verde), az1 = _mm_unpackhi_epi8(azul, verde);
        const __m128i r0 = _mm_unpacklo_epi8(rojo, cero), r1 = _mm_unpackhi_epi8(rojo, cero);
        auto* d = reinterpret_cast<__m128i*>(destino);
        _mm_storeu_si128(d, _mm_unpacklo_epi16(az0, r0));
        _mm_storeu_si128(d + 1, _mm_unpackhi_epi16(az0, r0));
        _mm_storeu_si128(d + 2, _mm_unpacklo_epi16(az1, r1));
        _mm_storeu_si128(d + 3, _mm_unpackhi_epi16(az1, r1));
    }
}

#endif

} // namespace

ConversorColor::ConversorColor(std::vector<std::uint32_t> t, bool canalesPedidos)
    : tabla(std::move(t)), canales{}, porCanales(false) {
    porCanales = canalesPedidos && PrepararCanales();
}

bool ConversorColor::PrepararCanales() {
#ifdef VUELTA_SSSE3
    if (tabla.size() != static_cast<size_t>(COLORES) || !__builtin_cpu_supports("ssse3"))
        return false;
    // Blue comes from the low five bits, red from the high five, green's six bits from
    // three in each byte; the alpha byte must be empty.
    for (int i = 0; i < 16; i++) {
        canales[0][i] = static_cast<std::uint8_t>(tabla[i]);
        canales[1][i] = static_cast<std::uint8_t>(tabla[i + 16]);
        canales[2][i] = i < 8 ? static_cast<std::uint8_t>(tabla[i << 5] >> 8) : 0;
        canales[3][i] = i < 8 ? static_cast<std::uint8_t>(tabla[i << 8] >> 8) : 0;
        canales[4][i] = static_cast<std::uint8_t>(tabla[i << 11] >> 16);
        canales[5][i] = static_cast<std::uint8_t>(tabla[(i + 16) << 11] >> 16);
    }
    // Kept only if it gives the table's pixel for every colour.
    std::vector<std::uint16_t> todos(COLORES);
    for (int c = 0; c < COLORES; c++)
        todos[c] = static_cast<std::uint16_t>(c);
    std::vector<std::uint32_t> salida(COLORES);
    ConvertirSsse3(todos.data(), salida.data(), COLORES / PIXELES_POR_PASO, canales);
    return salida == tabla;
#else
    return false;
#endif
}

void ConversorColor::Convertir(const std::uint16_t* origen, std::uint32_t* destino,
                               int pixeles) const {
    int hechos = 0;
#ifdef VUELTA_SSSE3
    if (porCanales) {
        const int pasos = pixeles / PIXELES_POR_PASO;
        ConvertirSsse3(origen, destino, pasos, canales);
        hechos = pasos * PIXELES_POR_PASO;
    }
#endif
    const std::uint32_t* colores = tabla.data();
    for (int x = hechos; x < pixeles; x++)
        destino[x] = colores[origen[x]];
}
