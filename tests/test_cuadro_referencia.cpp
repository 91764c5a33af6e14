// Race frames drawn pixel for pixel as before the performance work: for 1 to 4
// players, in fixed race states written here (mid-race, and with the players
// finished), the frame's colours hash to the values recorded with the drawing code
// as it stood before. The states are set by hand, not raced, so that changes of the
// drivers or the physics do not move the pictures; the track and the translation are
// written here too; the fonts and the background are the real ones from data.dat.
//
// A deliberate change of what the race draws (or of the fonts or the background)
// changes these values: record the new ones with VUELTA_GRABAR=1 set, which prints them.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <allegro.h>
#include <loadpng.h>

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

/// One car's state in the fixed scenes.
struct EstadoCoche {
    double x, y, orientacion, velocidad, potencia;
    int destello, siguienteBaliza, vueltas;
};

// Two cars touching (flashes), a car on a marker, one heading for the line (-1),
// one nearly still, one standing; laps 0 to 2.
const EstadoCoche COCHES[Carrera::NUM_COCHES] = {
    {600, -150, 0.1, 2.5, 0.02, 0, 0, 1},     {620, -140, 0.3, 2.0, 0.01, 200, 0, 1},
    {1790, -190, 1.2, 1.2, 0.005, 128, 1, 0}, {2800, 700, 1.7, 3.1, 0.015, 0, 3, 2},
    {1200, 1850, 3.14, 0.004, 0.0, 0, 4, 1},  {-400, 500, -1.5, 1.0, 0.02, 0, -1, 0},
    {300, 100, 0.0, 0.0, 0.0, 0, 0, 0},       {2000, 300, 2.2, 1.7, 0.012, 255, 2, 1},
};
const int CLASIFICACION[Carrera::NUM_COCHES] = {3, 0, 1, 7, 4, 2, 5, 6};

// Finished: the players' cars have done their three laps; a computer car came first.
const int LLEGADAS[] = {5, 1, 0, 3, 2};
const int TIEMPOS[] = {12345, 12400, 12990, 13501, 14002};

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

    /// The fixed scene for this many players, drawn on a 640x480 bitmap.
    static std::uint64_t HuellaDelCuadro(int jugadores, bool terminada) {
        auto carrera = std::make_unique<Carrera>();
        carrera->Preparar(jugadores, PISTA, "Track file \"ref_pista.trk\"", 640, 480);
        for (int i = 0; i < Carrera::NUM_COCHES; ++i) {
            const EstadoCoche& e = COCHES[i];
            Coche& c = carrera->cochesCarrera[i];
            c.x = e.x;
            c.y = e.y;
            c.orientacion = e.orientacion;
            c.velocidad = e.velocidad;
            c.potencia = e.potencia;
            c.destello = e.destello;
            c.siguienteBaliza = e.siguienteBaliza;
            c.vueltas = e.vueltas;
        }
        carrera->circuito.clasificacion.clear();
        for (int i : CLASIFICACION)
            carrera->circuito.clasificacion.push_back(&carrera->cochesCarrera[i]);
        carrera->reloj = 754;
        if (terminada) {
            for (int i = 0; i < jugadores; ++i) {
                carrera->cochesCarrera[i].terminado = true;
                carrera->cochesCarrera[i].vueltas = 3;
                carrera->cochesCarrera[i].siguienteBaliza = 0;
            }
            for (std::size_t k = 0; k < std::size(LLEGADAS); ++k) {
                carrera->llegadas.push_back(&carrera->cochesCarrera[LLEGADAS[k]]);
                carrera->tiemposLlegada.push_back(TIEMPOS[k]);
            }
            carrera->reloj = 360000; // an hour: 60:00:00
            carrera->ComprobarFinal();
            EXPECT_TRUE(carrera->carreraTerminada);
        }
        for (int i = 0; i < jugadores; ++i)
            carrera->camaras[i].Actualizar();

        BITMAP* B = create_bitmap(640, 480);
        clear_to_color(B, makecol(1, 2, 3));
        carrera->fondo = fondo;
        PantallaCarrera pantalla({static_cast<FONT*>(crystal->dat),
                                  static_cast<FONT*>(newtown->dat),
                                  static_cast<FONT*>(small->dat)});
        pantalla.Dibujar(B, *carrera);
        pantalla.LiberarVistas();
        if (std::getenv("VUELTA_GRABAR")) // the pictures, to look at before recording
            save_png((testing::TempDir() + "cuadro_" + std::to_string(jugadores) +
                      (terminada ? "_final.png" : ".png"))
                         .c_str(),
                     B, nullptr);
        carrera->fondo = nullptr; // shared by every case
        const std::uint64_t h = Huella(B);
        destroy_bitmap(B);
        return h;
    }

    static strtab* tabla;
    static DATAFILE *crystal, *newtown, *small;
    static BITMAP* fondo;
};

strtab* CuadroReferencia::tabla = nullptr;
DATAFILE* CuadroReferencia::crystal = nullptr;
DATAFILE* CuadroReferencia::newtown = nullptr;
DATAFILE* CuadroReferencia::small = nullptr;
BITMAP* CuadroReferencia::fondo = nullptr;

struct Caso {
    int jugadores;
    bool terminada;
    std::uint64_t huella;
};

const Caso CASOS[] = {
    {1, false, 0x7c2686cc29600a59ull}, {2, false, 0x36d53113e8a1d39dull},
    {3, false, 0xeae916c0dc95ed76ull}, {4, false, 0xff9aad12eda041e5ull},
    {1, true, 0xfabbe8ae3a503657ull},  {2, true, 0xabc31ff69724771cull},
    {3, true, 0x6307bc032b357310ull},  {4, true, 0xb2eec44b60687525ull},
};

TEST_F(CuadroReferencia, FramesMatchTheRecordedPictures) {
    const bool grabar = std::getenv("VUELTA_GRABAR") != nullptr;
    for (const Caso& c : CASOS) {
        const std::uint64_t h = HuellaDelCuadro(c.jugadores, c.terminada);
        if (grabar)
            std::printf("    {%d, %s, 0x%016llxull},\n", c.jugadores,
                        c.terminada ? "true" : "false", static_cast<unsigned long long>(h));
        else
            EXPECT_EQ(c.huella, h)
                << c.jugadores << " players, " << (c.terminada ? "finished" : "mid-race");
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
