#include <cmath>
#include <cstring>
#include <fstream>
#include <string>

#include "base/Disposicion.h"
#include "base/FormatearTiempo.h"
#include "race/Carrera.h"
#include "race/PantallaCarrera.h"
#include "race/TextoMonoespaciado.h"
#include "tests/support/AllegroFixture.h"
#include "tests/support/MensajeDe.h"
#include "tests/support/Pixeles.h"
#include "tests/support/SinSubBitmaps.h"
#include "text/strtab.h"
#include "world/Baliza.h"

namespace {

// ---------------------------------------------------------------- texts

TEST(TextosCarrera, ClockAndFinishingTimes) {
    struct Caso {
        int ticks;
        const char* texto;
    };
    const Caso casos[] = {{754, "00:07:54"},  {0, "00:00:00"},      {99, "00:00:99"},
                          {6000, "01:00:00"}, {359999, "59:59:99"}, {360000, "60:00:00"}};
    for (const Caso& c : casos) {
        char texto[16];
        FormatearTiempo(texto, sizeof texto, c.ticks);
        EXPECT_STREQ(c.texto, texto) << c.ticks;
    }
}

TEST(TextosCarrera, SpeedReadout) {
    struct Caso {
        double velocidad;
        const char* texto;
    };
    const Caso casos[] = {{2.5, "0300 Km/h"},        {0.004, "0000 Km/h"},
                          {0.0, "0000 Km/h"},        {1.0 / 120 - 1e-9, "0000 Km/h"},
                          {99.99, "11998 Km/h"},     {NAN, "0000 Km/h"},
                          {1e300, "2147483647 Km/h"}};
    for (const Caso& c : casos) {
        char texto[32];
        PantallaCarrera::FormatearVelocidad(texto, sizeof texto, c.velocidad);
        EXPECT_STREQ(c.texto, texto) << c.velocidad;
    }
}

TEST(TextosCarrera, LapAndPositionLines) {
    char texto[64];
    PantallaCarrera::FormatearVuelta(texto, sizeof texto, "lap", 2, 3);
    EXPECT_STREQ("lap: 2/3", texto);
    // A translation without the word still shows the numbers.
    PantallaCarrera::FormatearVuelta(texto, sizeof texto, "", 2, 3);
    EXPECT_STREQ(": 2/3", texto);
    // A finished car of a 3-lap race.
    PantallaCarrera::FormatearVuelta(texto, sizeof texto, "Runde", 4, 3);
    EXPECT_STREQ("Runde: 4/3", texto);
    PantallaCarrera::FormatearPosicion(texto, sizeof texto, "position", -1);
    EXPECT_STREQ("position: -1", texto);
}

TEST(TextosCarrera, LongTranslationsAreCutToTheBuffer) {
    const std::string larga(5000, 'v');
    // Guard bytes around the buffer show any write outside it.
    struct {
        char antes[8];
        char texto[64];
        char despues[8];
    } memoria;
    std::memset(&memoria, '#', sizeof memoria);
    PantallaCarrera::FormatearVuelta(memoria.texto, sizeof memoria.texto, larga.c_str(), 2, 3);
    EXPECT_EQ(63u, std::strlen(memoria.texto));
    EXPECT_EQ(std::string(63, 'v'), memoria.texto);
    PantallaCarrera::FormatearPosicion(memoria.texto, sizeof memoria.texto, larga.c_str(), 1);
    EXPECT_EQ(63u, std::strlen(memoria.texto));
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ('#', memoria.antes[i]);
        EXPECT_EQ('#', memoria.despues[i]);
    }
}

// ---------------------------------------------------------------- drawing helpers

struct Color {
    int r, g, b;
};

Color Pixel(BITMAP* b, int x, int y) {
    const int p = getpixel(b, x, y);
    return {getr(p), getg(p), getb(p)};
}

int ContarColor(BITMAP* b, int x0, int y0, int x1, int y1, int color) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            n += PixelEs(b, x, y, color);
    return n;
}

class Dibujo : public AllegroTest {
  protected:
    static void SetUpTestSuite() {
        AllegroTest::SetUpTestSuite();
        strtab_init();
        const char* dat = VUELTA_GAME_DIR "/data.dat";
        if (std::ifstream(dat).good()) {
            crystal = load_datafile_object(dat, "crystal");
            newtown = load_datafile_object(dat, "newtown");
            small = load_datafile_object(dat, "small_font");
        }
    }
    static void TearDownTestSuite() {
        for (DATAFILE* d : {crystal, newtown, small})
            if (d)
                unload_datafile_object(d);
        crystal = newtown = small = nullptr;
    }
    static PantallaCarrera::Fuentes Fuentes() {
        auto f = [](DATAFILE* d) { return d ? static_cast<const FONT*>(d->dat) : font; };
        return {f(crystal), f(newtown), f(small)};
    }

    static DATAFILE* crystal;
    static DATAFILE* newtown;
    static DATAFILE* small;
};
DATAFILE* Dibujo::crystal = nullptr;
DATAFILE* Dibujo::newtown = nullptr;
DATAFILE* Dibujo::small = nullptr;

// ---------------------------------------------------------------- monospaced text

TEST_F(Dibujo, MonospacedCharactersSitInCellsOfTheReferenceWidth) {
    const FONT* f = Fuentes().crystal;
    const int celda = text_length(f, "0");
    const int alto = text_height(f);
    BITMAP* todo = create_bitmap(celda * 4, alto);
    BITMAP* solo = create_bitmap(celda * 4, alto);
    clear_to_color(todo, 0);
    clear_to_color(solo, 0);
    const int blanco = makecol(255, 255, 255);
    TextoMonoespaciado(todo, f, "8181", 0, 0, blanco, '0');
    // Drawn alone in its cell, the third character looks the same as in the text.
    TextoMonoespaciado(solo, f, "8", celda * 2, 0, blanco, '0');
    int tinta = 0;
    for (int y = 0; y < alto; ++y)
        for (int x = celda * 2; x < celda * 3; ++x) {
            ASSERT_EQ(getpixel(solo, x, y), getpixel(todo, x, y)) << x << "," << y;
            tinta += getpixel(solo, x, y) != 0;
        }
    EXPECT_GT(tinta, 0);
    destroy_bitmap(todo);
    destroy_bitmap(solo);
}

TEST_F(Dibujo, SameLengthTextsLineUpCellForCell) {
    const FONT* f = Fuentes().crystal;
    const int celda = text_length(f, "0");
    BITMAP* a = create_bitmap(celda * 8 + 20, text_height(f));
    BITMAP* b = create_bitmap(celda * 8 + 20, text_height(f));
    clear_to_color(a, 0);
    clear_to_color(b, 0);
    const int c = makecol(0, 224, 224);
    TextoMonoespaciado(a, f, "00:07:54", 5, 0, c, '0');
    TextoMonoespaciado(b, f, "00:00:54", 5, 0, c, '0');
    // Only the cells that differ ("07" against "00" in cells 3 and 4) differ.
    for (int y = 0; y < a->h; ++y) {
        for (int x = 0; x < a->w; ++x) {
            const bool celdaDistinta = x >= 5 + 3 * celda && x < 5 + 5 * celda;
            if (!celdaDistinta) {
                ASSERT_EQ(getpixel(a, x, y), getpixel(b, x, y)) << x << "," << y;
            }
        }
    }
    destroy_bitmap(a);
    destroy_bitmap(b);
}

// ---------------------------------------------------------------- minimap

// A camera at (100, 50) with a 640x480 viewport maps world (420 + d, 290 + e) to
// minimap (48 + 0.03 d, 48 + 0.03 e), truncated.
constexpr double OX = 420, OY = 290;

class Minimapa : public Dibujo {
  protected:
    void SetUp() override {
        camara.x = 100;
        camara.y = 50;
        camara.ancho = 640;
        camara.alto = 480;
        // Start point S at minimap (48, 18); markers M0 (78, 18), M1 (78, 78), M2 (18, 78).
        circuito.salidaX1 = OX - 100;
        circuito.salidaX2 = OX + 100;
        circuito.salidaY1 = circuito.salidaY2 = OY - 999;
        const double puntos[3][2] = {{1001, -999}, {1001, 1001}, {-999, 1001}};
        for (int j = 0; j < 3; ++j) {
            balizas[j].x = OX + puntos[j][0];
            balizas[j].y = OY + puntos[j][1];
        }
        mapa = create_bitmap(96, 96);
        clear_to_color(mapa, 0);
    }
    void TearDown() override {
        circuito.balizas.clear(); // the markers are this test's, not the circuit's
        destroy_bitmap(mapa);
    }
    void PonerBalizas(int n) {
        for (int j = 0; j < n; ++j)
            circuito.balizas.push_back(&balizas[j]);
    }

    Circuito circuito;
    Baliza balizas[3];
    Coche coche;
    Camara camara;
    BITMAP* mapa = nullptr;
};

TEST_F(Minimapa, NextTargetIsHighlighted) {
    PonerBalizas(3);
    const int siguiente = makecol(100, 255, 100);
    const int otro = makecol(200, 200, 200);
    const int blanco = makecol(255, 255, 255);
    struct Punto {
        int x, y;
    };
    // Middles of the lines S-M0, S-M2 (back to the start), M0-M1, M1-M2; then the dots.
    const Punto lineas[4] = {{63, 18}, {33, 48}, {78, 48}, {48, 78}};
    const Punto puntos[4] = {{48, 18}, {78, 18}, {78, 78}, {18, 78}}; // S, M0, M1, M2
    struct Caso {
        int siguienteBaliza;
        int linea; // index into lineas of the highlighted line
        int punto; // index into puntos of the highlighted dot
    };
    // A number outside the list means the start line comes next, as the world reads it.
    const Caso casos[] = {{0, 0, 1}, {1, 2, 2}, {2, 3, 3}, {-1, 1, 0}, {3, 1, 0}, {-4, 1, 0}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << "siguienteBaliza " << c.siguienteBaliza);
        clear_to_color(mapa, 0);
        coche.siguienteBaliza = c.siguienteBaliza;
        PantallaCarrera::DibujarMinimapa(mapa, circuito, coche, camara);
        for (int i = 0; i < 4; ++i) {
            EXPECT_TRUE(PixelEs(mapa, lineas[i].x, lineas[i].y, i == c.linea ? siguiente : otro))
                << "line " << i;
            EXPECT_TRUE(PixelEs(mapa, puntos[i].x, puntos[i].y, i == c.punto ? siguiente : otro))
                << "dot " << i;
        }
        EXPECT_TRUE(PixelEs(mapa, 48, 48, blanco));
    }
}

TEST_F(Minimapa, WithoutMarkersOnlyTheStartAndCarDots) {
    PonerBalizas(0);
    coche.siguienteBaliza = 0;
    PantallaCarrera::DibujarMinimapa(mapa, circuito, coche, camara);
    int tinta = 0;
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x) {
            if (getpixel(mapa, x, y) == 0)
                continue;
            ++tinta;
            const bool enS = std::hypot(x - 48, y - 18) <= 3.5;
            const bool enCoche = std::hypot(x - 48, y - 48) <= 3.5;
            EXPECT_TRUE(enS || enCoche) << x << "," << y;
        }
    EXPECT_GT(tinta, 30);
    EXPECT_TRUE(PixelEs(mapa, 48, 48, makecol(255, 255, 255)));
}

TEST_F(Minimapa, OneMarkerLinksTheStartBothWays) {
    PonerBalizas(1);
    coche.siguienteBaliza = -1;
    PantallaCarrera::DibujarMinimapa(mapa, circuito, coche, camara);
    // S-M0 and S-M(n-1) are the same line; the second, drawn later, wins.
    EXPECT_TRUE(PixelEs(mapa, 63, 18, makecol(100, 255, 100)));
}

TEST_F(Minimapa, FarPointsAreClippedAway) {
    PonerBalizas(3);
    balizas[2].x = 1e6;
    balizas[2].y = -1e6;
    PantallaCarrera::DibujarMinimapa(mapa, circuito, coche, camara);
    EXPECT_TRUE(PixelEs(mapa, 78, 48, makecol(200, 200, 200)));
}

// ---------------------------------------------------------------- whole frames

// A track far from the cameras' starting place: before the first step only the
// background, the grid and the readouts show in the viewports.
const char* const PISTA_LEJANA = "lejos 3\n"
                                 "100000 100000 100000 100500\n"
                                 "101000 100250 90\n"
                                 "101000 101000 180\n";

class Fotograma : public Dibujo {
  protected:
    void Preparar(int jugadores) {
        const std::string cfg = testing::TempDir() + "vacia.cfg";
        std::ofstream(cfg) << "";
        set_config_file(cfg.c_str());
        carrera.Preparar(jugadores, PISTA_LEJANA, "Track file \"lejana.trk\"", 640, 480);
        carrera.fondo = create_bitmap(640, 480);
        clear_to_color(carrera.fondo, colorFondo());
        destino = create_bitmap(640, 480);
        clear_to_color(destino, makecol(255, 255, 255));
    }
    void TearDown() override {
        if (destino)
            destroy_bitmap(destino);
    }
    void Dibujar() {
        PantallaCarrera pantalla(Fuentes());
        pantalla.Dibujar(destino, carrera);
        for (int i = 0; i < carrera.jugadores; ++i)
            EXPECT_NE(nullptr, pantalla.vistas[i]);
        pantalla.LiberarVistas();
        for (BITMAP* v : pantalla.vistas)
            EXPECT_EQ(nullptr, v);
    }
    static int colorFondo() { return makecol(64, 96, 128); }
    static int colorReloj() { return makecol(0, 224, 224); }
    static int blanco() { return makecol(255, 255, 255); }

    // Speed readout of a viewport whose bottom-left corner is (x, yAbajo): clock colour
    // in the 140x30 area that starts 10 to the right and 30 above it.
    void EsperarVelocidad(int x, int yAbajo) {
        EXPECT_GT(ContarColor(destino, x + 10, yAbajo - 30, x + 150, yAbajo - 1, colorReloj()), 0)
            << "speed readout at " << x + 10 << "," << yAbajo - 30;
    }
    // Minimap whose top-left corner is (x, y): darkened background away from its
    // lines and dots; the background just left of it untouched.
    void EsperarMinimapa(int x, int y) {
        const Color fuera = Pixel(destino, x - 4, y + 6);
        const Color dentro = Pixel(destino, x + 6, y + 6);
        EXPECT_EQ(getr(colorFondo()), fuera.r);
        EXPECT_EQ(getb(colorFondo()), fuera.b);
        EXPECT_NEAR(getr(colorFondo()) / 2, dentro.r, 10) << "minimap at " << x << "," << y;
        EXPECT_NEAR(getg(colorFondo()) / 2, dentro.g, 10);
        EXPECT_NEAR(getb(colorFondo()) / 2, dentro.b, 10);
        // The car's own dot, white at half strength, in the middle.
        EXPECT_GT(Pixel(destino, x + 48, y + 48).r, getr(colorFondo()));
    }

    Carrera carrera;
    BITMAP* destino = nullptr;
};

TEST_F(Fotograma, OnePlayer) {
    Preparar(1);
    carrera.cochesCarrera[0].potencia = 0.01; // bar from x 150 to x 190
    Dibujar();
    // Clock panel: black box, dim pattern and lit time.
    using namespace disposicion::reloj;
    EXPECT_TRUE(PixelEs(destino, PANEL_IZQUIERDA + 1, PANEL_ARRIBA + 1, 0));
    EXPECT_TRUE(PixelEs(destino, PANEL_DERECHA - 1, PANEL_ABAJO - 1, 0));
    EXPECT_FALSE(PixelEs(destino, PANEL_IZQUIERDA - 1, PANEL_ARRIBA + 1, 0));
    EXPECT_FALSE(PixelEs(destino, PANEL_DERECHA + 1, PANEL_ABAJO - 1, 0));
    EXPECT_GT(ContarColor(destino, TEXTO_X, TEXTO_Y, PANEL_DERECHA - 1, PANEL_ABAJO, colorReloj()),
              0);
    EXPECT_GT(
        ContarColor(destino, TEXTO_X, TEXTO_Y, PANEL_DERECHA - 1, PANEL_ABAJO, makecol(0, 92, 92)),
        0);
    EsperarVelocidad(0, 480);
    EsperarMinimapa(544, 384);
    // Lap line at (10, 50), white; no position before the first step has ordered the cars
    // (the start lights show that frame for three seconds).
    EXPECT_GT(ContarColor(destino, 10, 50, 250, 80, blanco()), 0);
    EXPECT_EQ(0, ContarColor(destino, 270, 50, 370, 80, blanco()));
    // Power bar.
    const int barra = makecol(200, 64, 64);
    EXPECT_TRUE(PixelEs(destino, 150, 460, barra));
    EXPECT_TRUE(PixelEs(destino, 190, 470, barra));
    EXPECT_FALSE(PixelEs(destino, 191, 465, barra));
    EXPECT_FALSE(PixelEs(destino, 149, 465, barra));
    // No finish banner, no prompt while racing.
    EXPECT_EQ(0, ContarColor(destino, 250, 150, 390, 340, blanco()));
    // From the first step on, the position line centred at (320, 50), white.
    carrera.Paso();
    Dibujar();
    EXPECT_GT(ContarColor(destino, 270, 50, 370, 80, blanco()), 0);
}

TEST_F(Fotograma, StartLightsCountDownInRedThenTurnGreen) {
    using namespace disposicion::jugador;
    Preparar(1);
    const int rojo = makecol(230, 30, 30), verde = makecol(40, 220, 60);
    const int y = LUCES_Y + LUCES_ALTO / 2;
    auto luz = [&](int i) { return Pixel(destino, 320 + (i - 1) * LUZ_SEPARACION, y); };
    auto es = [](const Color& c, int color) {
        return c.r == getr(color) && c.g == getg(color) && c.b == getb(color);
    };
    for (int segundos = 3; segundos >= 0; --segundos) {
        SCOPED_TRACE(segundos);
        PantallaCarrera pantalla(Fuentes());
        pantalla.PonerLuz(segundos);
        pantalla.Dibujar(destino, carrera);
        pantalla.LiberarVistas();
        for (int i = 0; i < 3; ++i) {
            // As many red lights as seconds to go, from the left; all green at go.
            EXPECT_EQ(segundos == 0 || i < segundos, es(luz(i), segundos == 0 ? verde : rojo))
                << "light " << i;
        }
    }
    // None drawn by default: the background shows where the lights were.
    clear_to_color(destino, makecol(255, 255, 255));
    Dibujar();
    EXPECT_TRUE(es(luz(0), colorFondo()));
}

TEST_F(Fotograma, FinishBannerAndPrompt) {
    Preparar(1);
    Coche* humano = &carrera.cochesCarrera[0];
    carrera.llegadas = {&carrera.cochesCarrera[4], humano};
    carrera.tiemposLlegada = {700, 754};
    humano->terminado = true;
    carrera.carreraTerminada = true;
    Dibujar();
    // Place under the banner at h/3 + 15 = 175, time at 2h/3 = 320 in the clock colour.
    EXPECT_GT(ContarColor(destino, 290, 175, 350, 205, blanco()), 0);
    EXPECT_GT(ContarColor(destino, 250, 320, 390, 350, colorReloj()), 0);
    // Banner and prompt texts come from the translation table; with none loaded they
    // are empty, so only the place and the time are certain to show.
}

// A string table holding the race display's four words at their keys 7 to 10.
class ConTextos : public Fotograma {
  protected:
    void SetUp() override {
        static strtab_key claves[11] = {};
        const char* nombres[11] = {"k0",
                                   "k1",
                                   "k2",
                                   "k3",
                                   "k4",
                                   "k5",
                                   "k6",
                                   "FINISHED",
                                   "lap",
                                   "position",
                                   "press_enter_to_continue"};
        for (int i = 0; i < 11; ++i)
            claves[i].name = nombres[i];
        static const strtab_schema esquema = {11, 11, claves};
        const std::string ruta = testing::TempDir() + "textos_carrera.txt";
        std::ofstream(ruta) << "FINISHED=FINISHED\nlap=Lap\nposition=Pos\n"
                               "press_enter_to_continue=Press Enter\n";
        tabla = strtab_load(&esquema, ruta.c_str(), 0);
        ASSERT_NE(nullptr, tabla);
        strtab_select(tabla);
    }
    void TearDown() override {
        strtab_unload(tabla);
        Fotograma::TearDown();
    }
    strtab* tabla = nullptr;
};

TEST_F(ConTextos, BannerAndPromptShowTheTranslatedWords) {
    Preparar(1);
    Dibujar();
    // Racing: neither banner (h/3 = 160) nor prompt (220).
    EXPECT_EQ(0, ContarColor(destino, 200, 150, 440, 240, blanco()));
    carrera.cochesCarrera[0].terminado = true;
    carrera.llegadas = {&carrera.cochesCarrera[0]};
    carrera.tiemposLlegada = {754};
    Dibujar();
    EXPECT_GT(ContarColor(destino, 250, 160, 390, 174, blanco()), 0); // banner
    // The prompt comes only with carreraTerminada (the place above may reach its rows).
    const int antes = ContarColor(destino, 200, 220, 440, 240, blanco());
    carrera.carreraTerminada = true;
    Dibujar();
    EXPECT_GT(ContarColor(destino, 200, 220, 440, 240, blanco()), antes);
}

TEST_F(ConTextos, TwoPlayersWithOnlyPlayerOneFinished) {
    Preparar(2);
    carrera.cochesCarrera[0].terminado = true;
    carrera.llegadas = {&carrera.cochesCarrera[0]};
    carrera.tiemposLlegada = {754};
    Dibujar();
    // Viewport 0 (x 0..319): banner at its h/3 = 160, place below, time at 2h/3 = 320.
    EXPECT_GT(ContarColor(destino, 60, 160, 260, 174, blanco()), 0);
    EXPECT_GT(ContarColor(destino, 130, 175, 190, 205, blanco()), 0);
    EXPECT_GT(ContarColor(destino, 60, 320, 260, 350, colorReloj()), 0);
    // Viewport 1 (x 320..639), still racing: nothing of the kind.
    EXPECT_EQ(0, ContarColor(destino, 330, 150, 630, 340, blanco()));
    EXPECT_EQ(0, ContarColor(destino, 330, 150, 630, 350, colorReloj()));
    // The race goes on: no prompt across the middle of the screen.
    EXPECT_EQ(0, ContarColor(destino, 200, 220, 440, 240, blanco()));
}

// A car that has finished the third lap of a three-lap race reads "4/3": the lap line at
// (10, 50) is, pixel for pixel, the text "Lap: 4/3" drawn alone in the game's font.
TEST_F(ConTextos, LapLineOfACarThatFinishedAllThreeLaps) {
    Preparar(1);
    ASSERT_EQ(3, carrera.circuito.numeroVueltas);
    carrera.cochesCarrera[0].vueltas = 3;
    Dibujar();
    const FONT* f = Fuentes().newtown;
    const char* const esperado = "Lap: 4/3";
    const int ancho = text_length(f, esperado), alto = text_height(f);
    BITMAP* solo = create_bitmap(ancho, alto);
    clear_to_color(solo, colorFondo());
    textout_ex(solo, f, esperado, 0, 0, blanco(), -1);
    int blancos = 0, distintos = 0;
    for (int y = 0; y < alto; ++y)
        for (int x = 0; x < ancho; ++x) {
            const bool b = PixelEs(solo, x, y, blanco());
            blancos += b;
            distintos += b != PixelEs(destino, 10 + x, 50 + y, blanco());
        }
    destroy_bitmap(solo);
    EXPECT_GT(blancos, 0);
    EXPECT_EQ(0, distintos);
}

TEST_F(Fotograma, ViewsThatCannotBeMadeEndTheGameWithAMessage) {
    Preparar(2);
    PantallaCarrera pantalla(Fuentes());
    {
        SinSubBitmaps sin(destino, SinSubBitmaps::Cuales::DE_ESTE);
        EXPECT_EQ("Error al crear la vista del jugador 1",
                  MensajeDe([&] { pantalla.Dibujar(destino, carrera); }));
    }
    for (BITMAP* v : pantalla.vistas)
        EXPECT_EQ(nullptr, v);
}

TEST_F(Fotograma, ThreePlayersLeaveBlackStrips) {
    Preparar(3);
    Dibujar();
    EXPECT_EQ(160 * 240, ContarColor(destino, 0, 240, 159, 479, 0));
    EXPECT_EQ(160 * 240, ContarColor(destino, 480, 240, 639, 479, 0));
    EsperarVelocidad(0, 240);
    EsperarVelocidad(320, 240);
    EsperarVelocidad(160, 480);
    EsperarMinimapa(224, 144);
    EsperarMinimapa(544, 144);
    EsperarMinimapa(384, 384);
}

TEST_F(Fotograma, FourPlayers) {
    Preparar(4);
    Dibujar();
    EsperarVelocidad(0, 240);
    EsperarVelocidad(320, 240);
    EsperarVelocidad(0, 480);
    EsperarVelocidad(320, 480); // viewport 3's readout at (330, 450)
    EsperarMinimapa(224, 144);
    EsperarMinimapa(544, 144);
    EsperarMinimapa(224, 384);
    EsperarMinimapa(544, 384);
}

} // namespace
