// Frames shown straight in the X window: every pixel converted exactly as the library's own
// 16-to-32-bit converter would, and nothing written outside the frame's rows.
#include "tests/support/AllegroFixture.h"
#include "video/PresentacionX.h"

#include <allegro/internal/aintern.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int LADO = 256; // pixels: a picture of every 16-bit colour
constexpr std::uint32_t RELLENO = 0xdeadbeef;

class PresentacionXTest : public AllegroTest {
  protected:
    void SetUp() override {
        cuadro = create_bitmap_ex(16, LADO, LADO);
        ASSERT_NE(nullptr, cuadro);
        for (int y = 0; y < LADO; y++)
            for (int x = 0; x < LADO; x++)
                reinterpret_cast<std::uint16_t*>(cuadro->line[y])[x] =
                    static_cast<std::uint16_t>(y * LADO + x);
    }
    void TearDown() override { destroy_bitmap(cuadro); }

    BITMAP* cuadro = nullptr;
};

} // namespace

TEST_F(PresentacionXTest, ConvertsEveryColourAsTheLibraryWithinTheRows) {
    COLORCONV_BLITTER_FUNC* biblioteca = _get_colorconv_blitter(16, 32);
    ASSERT_NE(nullptr, biblioteca);
    const std::vector<std::uint32_t> tabla = PresentacionX::TablaDeLaBiblioteca();
    ASSERT_EQ(static_cast<size_t>(PresentacionX::COLORES), tabla.size());

    std::vector<std::uint32_t> esperado(LADO * LADO);
    GRAPHICS_RECT origen{LADO, LADO, static_cast<int>(cuadro->line[1] - cuadro->line[0]),
                         cuadro->line[0]};
    GRAPHICS_RECT destino{LADO, LADO, LADO * 4, esperado.data()};
    biblioteca(&origen, &destino);
    _release_colorconv_blitter(biblioteca);

    using Camino = ConversorColor::Camino;
    for (const Camino camino : {Camino::TABLA, Camino::SSSE3, Camino::AVX2}) {
        const ConversorColor conversor(tabla, camino);
        // The library's table is made of channels: every path this processor has is taken.
        if (ConversorColor::Disponible(camino)) {
            EXPECT_EQ(camino, conversor.CaminoUsado());
        }
        // Rows wider than the frame, as an X image's may be, and frames of widths that are
        // and are not whole steps of the per-channel path: the rest of each row stays.
        for (const int ancho : {LADO, 37}) {
            SCOPED_TRACE(::testing::Message()
                         << "path " << static_cast<int>(conversor.CaminoUsado()) << ", width "
                         << ancho);
            constexpr int SOBRA = 5; // pixels past the frame in each row
            const int fila = ancho + SOBRA;
            std::vector<std::uint32_t> imagen(fila * LADO, RELLENO);
            PresentacionX::Convertir(cuadro, conversor, reinterpret_cast<char*>(imagen.data()),
                                     fila * 4, ancho, LADO);
            int distintos = 0, tocados = 0;
            for (int y = 0; y < LADO; y++) {
                for (int x = 0; x < ancho; x++)
                    distintos += imagen[y * fila + x] != esperado[y * LADO + x];
                for (int x = ancho; x < fila; x++)
                    tocados += imagen[y * fila + x] != RELLENO;
            }
            EXPECT_EQ(0, distintos) << "colours converted otherwise than by the library";
            EXPECT_EQ(0, tocados) << "pixels written past the frame's width";
        }
    }
}

TEST_F(PresentacionXTest, ConvertsOnlyTheFramesPartAndNoTableWithoutTheLibrarysConverter) {
    // A table not made of per-channel parts keeps the table path, and is followed exactly.
    std::vector<std::uint32_t> tabla(PresentacionX::COLORES);
    for (size_t i = 0; i < tabla.size(); i++)
        tabla[i] = static_cast<std::uint32_t>(i) * 3 + 1;
    const ConversorColor conversor(tabla);
    EXPECT_EQ(ConversorColor::Camino::TABLA, conversor.CaminoUsado());
    std::vector<std::uint32_t> imagen(LADO * LADO, RELLENO);
    PresentacionX::Convertir(cuadro, conversor, reinterpret_cast<char*>(imagen.data()), LADO * 4,
                             37, 5);
    for (int y = 0; y < LADO; y++)
        for (int x = 0; x < LADO; x++) {
            const bool dentro = x < 37 && y < 5;
            ASSERT_EQ(dentro ? tabla[y * LADO + x] : RELLENO, imagen[y * LADO + x])
                << x << "," << y;
        }

    // Once the library's converter is gone (as on a screen that needs none) there is no
    // table, and the game keeps the library's own way of showing frames.
    _release_colorconv_blitter(_get_colorconv_blitter(16, 32));
    EXPECT_TRUE(PresentacionX::TablaDeLaBiblioteca().empty());
    EXPECT_EQ(nullptr, PresentacionX::Crear(640, 480)) << "no X window here";
}
