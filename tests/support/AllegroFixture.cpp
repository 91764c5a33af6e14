#include "tests/support/AllegroFixture.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// CTest runs the tests of one program as parallel processes: each process gets a temporary
// folder of its own (gtest's TempDir() reads TEST_TMPDIR), removed when it ends.
struct CarpetaTemporalPropia {
    CarpetaTemporalPropia() {
        char plantilla[] = "/tmp/vuelta_test_XXXXXX";
        if (mkdtemp(plantilla) == nullptr)
            return;
        ruta = plantilla;
        setenv("TEST_TMPDIR", ruta.c_str(), 1);
    }
    ~CarpetaTemporalPropia() {
        std::error_code ignorado;
        if (!ruta.empty())
            std::filesystem::remove_all(ruta, ignorado);
    }
    std::string ruta;
};

const CarpetaTemporalPropia carpetaTemporal;

} // namespace

void IniciarAllegroSinPantalla() {
    static bool iniciado = false;
    if (iniciado)
        return;
    set_uformat(U_ASCII);
    ASSERT_EQ(0, install_allegro(SYSTEM_NONE, &errno, atexit));
    set_color_depth(16);
    set_color_conversion(COLORCONV_TOTAL);
    iniciado = true;
}

void AllegroTest::SetUpTestSuite() {
    IniciarAllegroSinPantalla();
}
