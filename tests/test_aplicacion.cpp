// The application shell under a private X server, where Allegro's timers run: the tick and
// the fonts live from start-up to the end, a menu visit drops the ticks counted while it
// loaded, and an error that ends the game (running out of memory included) is reported after
// leaving the graphics mode, with a failure status.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <new>
#include <sstream>
#include <string>

#include "app/Aplicacion.h"
#include "app/Opciones.h"
#include "frontend/Menu.h"
#include "frontend/MenuPrincipal.h"
#include "tests/support/ServidorX.h"
#include "video/Video.h"
#include "world/ArchivoMarcas.h"

// The heap running dry in the middle of the game, on demand: once armed, the first allocation
// the arming thread makes after the graphics mode is set throws std::bad_alloc.
namespace {
std::atomic<bool> faltaraMemoria{false};
pthread_t hiloSinMemoria;

void* Reservar(std::size_t tam) {
    if (faltaraMemoria && pthread_equal(pthread_self(), hiloSinMemoria) && screen != nullptr &&
        faltaraMemoria.exchange(false))
        throw std::bad_alloc();
    if (void* p = std::malloc(tam ? tam : 1))
        return p;
    throw std::bad_alloc();
}

void* ReservarSinExcepcion(std::size_t tam) noexcept {
    try {
        return Reservar(tam);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
} // namespace

void* operator new(std::size_t tam) {
    return Reservar(tam);
}
void* operator new[](std::size_t tam) {
    return Reservar(tam);
}
void* operator new(std::size_t tam, const std::nothrow_t&) noexcept {
    return ReservarSinExcepcion(tam);
}
void* operator new[](std::size_t tam, const std::nothrow_t&) noexcept {
    return ReservarSinExcepcion(tam);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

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

std::string Leer(const std::string& ruta) {
    std::ifstream f(ruta);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

/// What an error that ends the game leaves behind: the status, standard error, and the
/// message boxes as the stand-in xmessage of the end-to-end tests records them.
struct Informe {
    int estado;
    std::string errores;
    std::string cajas;   // the boxes' arguments
    std::string ventana; // per box: "closed" when the game's window was gone, else "mapped"
};

/// Runs Aplicacion with standard error caught and the stand-in xmessage first on PATH.
Informe AplicacionInformando(const std::string& carpeta) {
    const std::string errores = carpeta + "/errores.txt", cajas = carpeta + "/cajas.txt";
    const std::string camino = std::string(VUELTA_SOURCE_DIR) + "/tests/e2e/bin:" + getenv("PATH");
    const std::string caminoAnterior = getenv("PATH");
    std::remove(cajas.c_str());
    std::remove((cajas + ".ventana").c_str());
    setenv("PATH", camino.c_str(), 1);
    setenv("VUELTA_XMESSAGE_LOG", cajas.c_str(), 1);
    std::fflush(stderr);
    const int anterior = dup(STDERR_FILENO);
    const int fichero = open(errores.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fichero, STDERR_FILENO);
    close(fichero);

    Informe r;
    r.estado = Aplicacion(Opciones{});

    std::fflush(stderr);
    dup2(anterior, STDERR_FILENO);
    close(anterior);
    setenv("PATH", caminoAnterior.c_str(), 1);
    r.errores = Leer(errores);
    r.cajas = Leer(cajas);
    r.ventana = Leer(cajas + ".ventana");
    return r;
}

TEST_F(Aplicacion_, UnErrorQueTerminaElJuegoSaleDelModoGraficoYDaUnEstadoDeFallo) {
    const std::string tmp = ::testing::TempDir();
    const struct {
        const char* nombre;
        std::function<void()> preparar;
        const char* mensaje;
    } casos[] = {
        {"out of memory in the middle of the game",
         [] {
             hiloSinMemoria = pthread_self();
             faltaraMemoria = true;
         },
         "out of memory"},
        {"an Excepcion: no data.dat where the game runs",
         [tmp] { ASSERT_EQ(0, chdir(tmp.c_str())); }, "Cannot find the data file \"data.dat\""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        ASSERT_EQ(0, chdir(VUELTA_GAME_DIR));
        set_gfx_mode(GFX_TEXT, 0, 0, 0, 0); // an earlier test may have left a mode set
        cerrarVentana = true; // a game that met no error would leave at once, with status 0
        c.preparar();
        const Informe r = AplicacionInformando(tmp);
        faltaraMemoria = false;

        EXPECT_EQ(EXIT_FAILURE, r.estado);
        EXPECT_EQ(nullptr, screen) << "the graphics mode was not left";
        EXPECT_TRUE(FuentesDescargadas());
        EXPECT_TRUE(TickQuitado());
        EXPECT_NE(std::string::npos, r.errores.find(std::string("vuelta: "))) << r.errores;
        EXPECT_NE(std::string::npos, r.errores.find(c.mensaje)) << r.errores;
        EXPECT_NE(std::string::npos, r.cajas.find(c.mensaje)) << r.cajas;
        EXPECT_EQ("closed\n", r.ventana) << "the message box came before the window was gone";
    }
}

} // namespace
