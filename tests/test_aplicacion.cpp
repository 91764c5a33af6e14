// The application shell under a private X server, where Allegro's timers run: the tick and
// the fonts live from start-up to the end, and a menu visit drops the ticks counted while it
// loaded.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <climits>
#include <string>

#include "app/Aplicacion.h"
#include "app/Opciones.h"
#include "frontend/Menu.h"
#include "frontend/MenuPrincipal.h"
#include "tests/support/ServidorX.h"
#include "video/Video.h"
#include "world/ArchivoMarcas.h"

namespace {

constexpr int ESPERA_MAXIMA_MS = 10000;
constexpr int TICKS_POR_SEGUNDO = 100;
constexpr int TICKS_DE_REFERENCIA = 20;

std::atomic<int> referencia{0};

void ContarReferencia() {
    referencia++;
}

/// Waits until condicion holds, at most ESPERA_MAXIMA_MS; whether it came to hold.
template <class F> bool EsperarHasta(F condicion) {
    for (int ms = 0; ms < ESPERA_MAXIMA_MS && !condicion(); ++ms)
        rest(1);
    return condicion();
}

/// Whether ContarTick stays silent while a timer of the same rate counts 20 ticks.
::testing::AssertionResult TickQuitado() {
    ticksPendientes = 0;
    referencia = 0;
    install_int_ex(ContarReferencia, BPS_TO_TIMER(TICKS_POR_SEGUNDO));
    const bool contado = EsperarHasta([] { return referencia >= TICKS_DE_REFERENCIA; });
    remove_int(ContarReferencia);
    if (!contado)
        return ::testing::AssertionFailure() << "the reference timer did not run";
    if (ticksPendientes != 0)
        return ::testing::AssertionFailure() << "the tick still counts: " << ticksPendientes;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult FuentesDescargadas() {
    if (fuenteNewtown || fuenteSmallFont || fuenteCrystal || datoNewtown || datoSmallFont ||
        datoCrystal)
        return ::testing::AssertionFailure() << "a font or its datafile object is still held";
    return ::testing::AssertionSuccess();
}

/// Runs in the staged game folder, where data.dat and lang/ are.
class Aplicacion_ : public ::testing::Test {
  protected:
    void SetUp() override {
        IniciarAllegroEnXvfb();
        if (HasFatalFailure())
            return;
        char* actual = getcwd(nullptr, 0);
        ASSERT_NE(nullptr, actual);
        carpetaAnterior = actual;
        free(actual);
        ASSERT_EQ(0, chdir(VUELTA_GAME_DIR));
        // Without it Aplicacion would report the error in a message box and wait.
        ASSERT_TRUE(exists("data.dat"));
        ticksPendientes = 0;
        cerrarVentana = false;
    }
    void TearDown() override {
        LiberarRecursos();
        if (!carpetaAnterior.empty()) {
            EXPECT_EQ(0, chdir(carpetaAnterior.c_str()));
        }
    }
    std::string carpetaAnterior;
};

TEST_F(Aplicacion_, LiberarRecursosQuitaElTickYDescargaLasFuentes) {
    CargarFuentes();
    ASSERT_NE(nullptr, fuenteNewtown);
    ASSERT_NE(nullptr, fuenteSmallFont);
    ASSERT_NE(nullptr, fuenteCrystal);
    InstalarTick();
    ASSERT_TRUE(EsperarHasta([] { return ticksPendientes >= 3; })) << "the tick never counted";

    LiberarRecursos();
    EXPECT_TRUE(FuentesDescargadas());
    EXPECT_TRUE(TickQuitado());
}

TEST_F(Aplicacion_, SalirDesdeElPrimerMenuQuitaElTickYDescargaLasFuentes) {
    cerrarVentana = true; // the window closed before the first menu: no menu, no race
    Aplicacion(Opciones{});
    // An Excepcion would have ended in text mode; the normal way out keeps the graphics mode.
    ASSERT_NE(nullptr, screen) << "Aplicacion reported an error";
    EXPECT_TRUE(FuentesDescargadas());
    EXPECT_TRUE(TickQuitado());
}

TEST_F(Aplicacion_, AbrirElMenuDescartaLosTicksContadosMientrasCarga) {
    constexpr int PENDIENTES = 1000; // ten seconds of ticks counted before the menu opens
    ticksPendientes = PENDIENTES;
    InstalarTick(); // and more while it loads
    Video video;    // not set up: the title picture loads as a memory bitmap
    Menu menu;
    ArchivoMarcas marcas(""); // no data folder: nothing read or written
    BITMAP* titulo = AbrirMenu(menu, video, "test.trk", marcas, ticksPendientes, cerrarVentana);
    const int quedan = ticksPendientes;
    ASSERT_NE(nullptr, titulo);
    EXPECT_EQ(640, titulo->w);
    destroy_bitmap(titulo);
    EXPECT_FALSE(menu.idioma.idiomas.empty()) << "the language was loaded";
    // Only the ticks of the instant since the drop remain (a generous half second of them).
    EXPECT_LT(quedan, TICKS_POR_SEGUNDO / 2) << "the ticks counted while loading were kept";
}

} // namespace
