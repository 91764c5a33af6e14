// Race frames drawn pixel for pixel as before the performance work: for 1 to 4
// players, mid-race and once every car has finished, the frame's colours hash to
// the values recorded with the code as it stood before. The race runs on a track
// and a translation written here, so that edits of the shipped ones do not move
// the pictures; the fonts and the background are the real ones from data.dat.
//
// A deliberate change of what the race draws (or of how the world moves) changes
// these values: record the new ones with VUELTA_GRABAR=1 set, which prints them.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "frontend/Idioma.h"
#include "race/Carrera.h"
#include "race/PantallaCarrera.h"
#include "tests/support/AllegroFixture.h"
#include "text/strtab.h"
#include "video/Video.h"

namespace {

const char* const PISTA = "prueba\n3\n200 -200 200 250\n"
                          "1000 -200 90\n1800 -200 90\n2850 600 180\n"
                          "1800 1850 270\n1000 1850 270\n-450 600 0\n";

const char* const TRADUCCION = "language_name=English\nauthor=test\n"
                               "translated_by=%0 translation by %1\nstart=Start\n"
                               "players=Players\nlanguage=Language\nexit=Exit\n"
                               "FINISHED=FINISHED\nlap=Lap\nposition=Position\n"
                               "press_enter_to_continue=Press Enter to continue\n";

constexpr int PASOS_A_MEDIA_CARRERA = 1200;
constexpr int PASOS_MAXIMOS = 200000;

std::string Escribir(const char* nombre, const char* contenido) {
    const std::string ruta = testing::TempDir() + nombre;
    std::ofstream(ruta) << contenido;
    return ruta;
}

/// FNV-1a over the red, green and blue of every pixel, row by row.
std::uint64_t Huella(BITMAP* b) {
    std::uint64_t h = 14695981039346656037ull;
    auto mezclar = [&](int v) {
        h ^= static_cast<std::uint64_t>(v & 0xff);
        h *= 1099511628211ull;
    };
    for (int y = 0; y < b->h; ++y)
        for (int x = 0; x < b->w; ++x) {
            const int c = getpixel(b, x, y);
            mezclar(getr(c));
            mezclar(getg(c));
            mezclar(getb(c));
        }
    return h;
}

class CuadroReferencia : public AllegroTest {
protected:
    static void SetUpTestSuite() {
        AllegroTest::SetUpTestSuite();
        strtab_init();
        tabla = strtab_load(&clavesTraduccion, Escribir("ref_en.txt", TRADUCCION).c_str(), 0);
        ASSERT_NE(nullptr, tabla);
        strtab_select(tabla);
        pista = Escribir("ref_pista.trk", PISTA);
        const char* dat = VUELTA_GAME_DIR "/data.dat";
        crystal = load_datafile_object(dat, "crystal");
        newtown = load_datafile_object(dat, "newtown");
        small = load_datafile_object(dat, "small_font");
        ASSERT_TRUE(crystal && newtown && small) << "build the target data first";
        Video video;
        fondo = video.CargarPng(std::string(dat) + "#back", TIPO_MEMORIA);
    }
    static void TearDownTestSuite() {
        strtab_select(nullptr);
        strtab_unload(tabla);
        for (DATAFILE* d : {crystal, newtown, small})
            if (d)
                unload_datafile_object(d);
        destroy_bitmap(fondo);
    }

    /// A race with every car driven by the computer, after `pasos` steps (or, with a
    /// negative count, once all eight have finished), drawn on a 640x480 bitmap.
    static std::uint64_t HuellaDelCuadro(int jugadores, int pasos) {
        auto carrera = std::make_unique<Carrera>();
        carrera->Preparar(jugadores, pista.c_str(), 640, 480);
        for (int i = 0; i < Carrera::NUM_COCHES; ++i)
            carrera->cochesCarrera[i].PonerControl(&carrera->pilotos[i]);
        if (pasos >= 0) {
            for (int i = 0; i < pasos; ++i)
                carrera->Paso();
        } else {
            auto terminados = [&] {
                for (const Coche& c : carrera->cochesCarrera)
                    if (!c.terminado)
                        return false;
                return true;
            };
            for (int i = 0; !terminados(); ++i) {
                if (i == PASOS_MAXIMOS) {
                    ADD_FAILURE() << "the computer-only race never ends";
                    return 0;
                }
                carrera->Paso();
            }
        }
        carrera->ComprobarFinal();

        BITMAP* B = create_bitmap(640, 480);
        clear_to_color(B, makecol(1, 2, 3));
        carrera->fondo = fondo;
        PantallaCarrera pantalla({static_cast<FONT*>(crystal->dat),
                                  static_cast<FONT*>(newtown->dat),
                                  static_cast<FONT*>(small->dat)});
        pantalla.Dibujar(B, *carrera);
        pantalla.LiberarVistas();
        carrera->fondo = nullptr; // shared by every case
        const std::uint64_t h = Huella(B);
        destroy_bitmap(B);
        return h;
    }

    static strtab* tabla;
    static std::string pista;
    static DATAFILE *crystal, *newtown, *small;
    static BITMAP* fondo;
};

strtab* CuadroReferencia::tabla = nullptr;
std::string CuadroReferencia::pista;
DATAFILE* CuadroReferencia::crystal = nullptr;
DATAFILE* CuadroReferencia::newtown = nullptr;
DATAFILE* CuadroReferencia::small = nullptr;
BITMAP* CuadroReferencia::fondo = nullptr;

struct Caso {
    int jugadores;
    int pasos; // negative: every car finished
    std::uint64_t huella;
};

const Caso CASOS[] = {
    {1, PASOS_A_MEDIA_CARRERA, 0x36223f665d99b004ull},
    {2, PASOS_A_MEDIA_CARRERA, 0x70f378da7471e036ull},
    {3, PASOS_A_MEDIA_CARRERA, 0x03d719b1755a6593ull},
    {4, PASOS_A_MEDIA_CARRERA, 0x815e4311a2e4fd71ull},
    {1, -1, 0x839335bfbecefa4aull},
    {2, -1, 0x33558fae95f8d7ffull},
    {3, -1, 0x18f9005248e84914ull},
    {4, -1, 0x8cdafc2491aa83baull},
};

TEST_F(CuadroReferencia, FramesMatchTheRecordedPictures) {
    const bool grabar = std::getenv("VUELTA_GRABAR") != nullptr;
    for (const Caso& c : CASOS) {
        const std::uint64_t h = HuellaDelCuadro(c.jugadores, c.pasos);
        if (grabar)
            std::printf("    {%d, %s, 0x%016llxull},\n", c.jugadores,
                        c.pasos < 0 ? "-1" : "PASOS_A_MEDIA_CARRERA",
                        static_cast<unsigned long long>(h));
        else
            EXPECT_EQ(c.huella, h) << c.jugadores << " players, "
                                   << (c.pasos < 0 ? "finished" : "mid-race");
    }
}

// The hash sees every pixel: one changed pixel changes it.
TEST_F(CuadroReferencia, OnePixelChangesTheHash) {
    BITMAP* b = create_bitmap(64, 48);
    clear_to_color(b, makecol(10, 20, 30));
    const std::uint64_t antes = Huella(b);
    putpixel(b, 63, 47, makecol(10, 20, 38));
    EXPECT_NE(antes, Huella(b));
    destroy_bitmap(b);
}

} // namespace
