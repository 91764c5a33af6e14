// The door to the library's private state: open for the library the game was built against
// unless VUELTA_SIN_INTERNOS is set, closed for good with one line on standard error, and the
// world drawn to the same pixels through the library's public functions once it is closed.
// CTest also runs this program and the reference frames with VUELTA_SIN_INTERNOS=1.
#include "base/InternosAllegro.h"
#include "tests/support/AllegroFixture.h"
#include "world/Camara.h"
#include "world/Circuito.h"

#include <allegro/internal/aintern.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool Forzado() {
    const char* v = std::getenv("VUELTA_SIN_INTERNOS");
    return v && *v && std::strcmp(v, "0") != 0;
}

// Closing lasts for the run: tests that close the door say so, and those that need it as the
// run started skip after them when the whole program runs in one process (CTest runs each
// test alone).
class InternosAllegroTest : public AllegroTest {
  protected:
    void SetUp() override {
        if (cerradaAqui)
            GTEST_SKIP() << "the door was closed by an earlier test of this process";
        cerradaAqui = true;
    }
    static bool cerradaAqui;
};
bool InternosAllegroTest::cerradaAqui = false;

// A frame of the world over a background of many colours, in a viewport that clips the grid.
std::vector<std::uint16_t> DibujarMundo() {
    BITMAP* lienzo = create_bitmap_ex(16, 640, 480);
    BITMAP* vista = create_sub_bitmap(lienzo, 13, 7, 301, 223);
    EXPECT_TRUE(lienzo && vista);
    if (!lienzo || !vista)
        return {};
    for (int y = 0; y < lienzo->h; y++)
        for (int x = 0; x < lienzo->w; x++)
            reinterpret_cast<std::uint16_t*>(lienzo->line[y])[x] =
                static_cast<std::uint16_t>(x * 131 + y * 977);
    set_clip_rect(vista, 5, 9, 280, 200);
    Circuito circuito;
    circuito.salidaX1 = 40.0;
    circuito.salidaY1 = 30.0;
    circuito.salidaX2 = 90.0;
    circuito.salidaY2 = 130.0;
    Camara camara;
    camara.x = -37.0;
    camara.y = 211.0;
    circuito.Dibujar(vista, camara);
    std::vector<std::uint16_t> pixeles;
    for (int y = 0; y < lienzo->h; y++) {
        const auto* fila = reinterpret_cast<const std::uint16_t*>(lienzo->line[y]);
        pixeles.insert(pixeles.end(), fila, fila + lienzo->w);
    }
    destroy_bitmap(vista);
    destroy_bitmap(lienzo);
    return pixeles;
}

} // namespace

TEST_F(InternosAllegroTest, OpenUnlessForcedAndClosedForGoodWithOneLine) {
    EXPECT_EQ(!Forzado(), InternosAllegro::EnUso()) << "for the library it was built against";

    ::testing::internal::CaptureStderr();
    InternosAllegro::Cerrar("first reason");
    InternosAllegro::Cerrar("second reason");
    const std::string dicho = ::testing::internal::GetCapturedStderr();
    // Forced, the line was said at the first check already.
    EXPECT_EQ(Forzado() ? ""
                        : "vuelta: drawing through the graphics library's public functions: "
                          "first reason\n",
              dicho);

    EXPECT_FALSE(InternosAllegro::EnUso());
    set_trans_blender(0, 0, 0, 64);
    EXPECT_EQ(nullptr, InternosAllegro::MezclaTranslucida16(64));
    COLORCONV_BLITTER_FUNC* convertidor = _get_colorconv_blitter(16, 32);
    EXPECT_TRUE(InternosAllegro::TablaColores16a32().empty()) << "the converter is not read";
    _release_colorconv_blitter(convertidor);
    EXPECT_FALSE(InternosAllegro::SustituirHiloFondo({}));
}

TEST_F(InternosAllegroTest, TheWorldDrawsTheSamePixelsWithTheDoorClosed) {
    if (Forzado()) {
        EXPECT_FALSE(InternosAllegro::EnUso());
        GTEST_SKIP() << "closed from the start: the reference frames show the same pixels";
    }
    drawing_mode(DRAW_MODE_TRANS, nullptr, 0, 0);
    set_trans_blender(0, 0, 0, 64);
    EXPECT_NE(nullptr, InternosAllegro::MezclaTranslucida16(64)) << "the grid's fast path";
    solid_mode();
    const std::vector<std::uint16_t> abierta = DibujarMundo();

    InternosAllegro::Cerrar("test");
    const std::vector<std::uint16_t> cerrada = DibujarMundo();
    ASSERT_EQ(abierta.size(), cerrada.size());
    int distintos = 0;
    for (size_t i = 0; i < abierta.size(); i++)
        distintos += abierta[i] != cerrada[i];
    EXPECT_EQ(0, distintos) << "pixels drawn otherwise through the library";
}

TEST_F(InternosAllegroTest, ABlenderOtherThanTheOneSetClosesTheDoor) {
    drawing_mode(DRAW_MODE_TRANS, nullptr, 0, 0);
    set_trans_blender(0, 0, 0, 32);
    EXPECT_EQ(Forzado(), InternosAllegro::MezclaTranslucida16(32) == nullptr);
    // Asked for another translucency than the library holds: not to be trusted.
    EXPECT_EQ(nullptr, InternosAllegro::MezclaTranslucida16(64));
    EXPECT_FALSE(InternosAllegro::EnUso());
    solid_mode();
}
