// World drawing through a camera: grid, start line, objects in list order, frame.
#include <cmath>
#include <vector>

#include "tests/support/AllegroFixture.h"
#include "tests/support/Pixeles.h"
#include "world/Baliza.h"
#include "world/Camara.h"
#include "world/Circuito.h"
#include "world/Coche.h"

namespace {

class DibujoMundo : public AllegroTest {
  protected:
    void SetUp() override {
        lienzo = create_bitmap(640, 480);
        clear_to_color(lienzo, makecol(0, 0, 0));
        // The start line far away, off every viewport used here.
        circuito.salidaX1 = circuito.salidaX2 = 100000.0;
        circuito.salidaY2 = 100.0;
    }
    void TearDown() override { destroy_bitmap(lienzo); }

    bool Negro(int x, int y) { return getpixel(lienzo, x, y) == makecol(0, 0, 0); }
    bool Es(int x, int y, int r, int g, int b) { return PixelEs(lienzo, x, y, r, g, b); }

    /// Columns (or rows) lit along row (or column) `linea`, frame excluded.
    std::vector<int> Encendidas(bool columnas, int linea) {
        std::vector<int> r;
        const int n = columnas ? lienzo->w : lienzo->h;
        for (int i = 1; i < n - 1; ++i)
            if (!(columnas ? Negro(i, linea) : Negro(linea, i)))
                r.push_back(i);
        return r;
    }

    static std::vector<int> Desde(int primera, int limite) {
        std::vector<int> r;
        for (int i = primera; i < limite; i += 64)
            r.push_back(i);
        return r;
    }

    BITMAP* lienzo = nullptr;
    Circuito circuito;
    Camara camara;
};

struct CasoRejilla {
    double cx, cy;
    int primeraColumna, primeraFila;
};

class Rejilla : public DibujoMundo, public ::testing::WithParamInterface<CasoRejilla> {};

} // namespace

TEST_P(Rejilla, FijaAlMundoYTruncada) {
    const CasoRejilla c = GetParam();
    camara.x = c.cx;
    camara.y = c.cy;
    circuito.Dibujar(lienzo, camara);
    // Sample between the lines of the other direction.
    const int fila = (c.primeraFila + 10 + 64) % 64 + 64;
    const int columna = (c.primeraColumna + 10 + 64) % 64 + 64;
    std::vector<int> columnas = Desde(c.primeraColumna, 639);
    std::vector<int> filas = Desde(c.primeraFila, 479);
    if (!columnas.empty() && columnas.front() == 0)
        columnas.erase(columnas.begin()); // under the frame
    if (!filas.empty() && filas.front() == 0)
        filas.erase(filas.begin());
    EXPECT_EQ(columnas, Encendidas(true, fila));
    EXPECT_EQ(filas, Encendidas(false, columna));
    // Pale green at alpha 64 over black.
    const int p = getpixel(lienzo, columnas[1], fila);
    EXPECT_NEAR(200 * 64 / 255.0, getr(p), 9);
    EXPECT_NEAR(255 * 64 / 255.0, getg(p), 9);
    EXPECT_NEAR(200 * 64 / 255.0, getb(p), 9);
}

INSTANTIATE_TEST_SUITE_P(
    Camaras, Rejilla,
    ::testing::Values(CasoRejilla{0, 0, 0, 0}, CasoRejilla{100, 0, 28, 0},
                      CasoRejilla{-100, 0, 36, 0}, CasoRejilla{100.9, 0, 28, 0},
                      CasoRejilla{-100.9, 0, 36, 0}, CasoRejilla{-0.7, 0.7, 0, 0},
                      CasoRejilla{64, 130, 0, 62}, CasoRejilla{3, -1000.5, 61, 40}));

TEST_F(DibujoMundo, DiezColumnasYOchoFilasConLaCamaraEnElOrigen) {
    Circuito c; // start line 0: a single yellow pixel at the origin, under the frame
    c.Dibujar(lienzo, camara);
    EXPECT_EQ(9u, Encendidas(true, 10).size()); // the tenth, column 0, is under the frame
    EXPECT_EQ(7u, Encendidas(false, 10).size());
}

TEST_F(DibujoMundo, MarcoNegroSobreTodo) {
    clear_to_color(lienzo, makecol(255, 255, 255));
    Coche coche; // a car right on the corner
    circuito.AgregarCoche(&coche);
    circuito.Dibujar(lienzo, camara);
    for (int x = 0; x < 640; ++x) {
        ASSERT_TRUE(Negro(x, 0)) << x;
        ASSERT_TRUE(Negro(x, 479)) << x;
    }
    for (int y = 0; y < 480; ++y) {
        ASSERT_TRUE(Negro(0, y)) << y;
        ASSERT_TRUE(Negro(639, y)) << y;
    }
    EXPECT_FALSE(Negro(1, 1));
    EXPECT_FALSE(Negro(320, 200));
}

TEST_F(DibujoMundo, LineaDeSalidaAmarillaYOpaca) {
    circuito.salidaX1 = 110.5;
    circuito.salidaY1 = 130.0;
    circuito.salidaX2 = 110.5;
    circuito.salidaY2 = 330.0;
    camara.x = 10.0;
    camara.y = -0.5; // rows 130.5 .. 330.5, truncated
    circuito.Dibujar(lienzo, camara);
    EXPECT_TRUE(Es(100, 130, 255, 255, 0));
    EXPECT_TRUE(Es(100, 192, 255, 255, 0)); // over a grid line, still opaque
    EXPECT_TRUE(Es(100, 330, 255, 255, 0));
    EXPECT_TRUE(Negro(100, 129));
    EXPECT_TRUE(Negro(100, 331));
    EXPECT_TRUE(Negro(101, 200));
}

TEST_F(DibujoMundo, ObjetosEnOrdenDeLista) {
    Coche coche;
    Baliza baliza;
    coche.x = baliza.x = 200.0;
    coche.y = baliza.y = 100.0;
    baliza.angulo = M_PI; // stroke to the left
    Baliza otra;
    otra.x = 300.0;
    otra.y = 100.0;
    circuito.AgregarCoche(&coche);
    circuito.AgregarBaliza(&baliza);
    circuito.AgregarObjeto(&otra); // drawn last, over the car below
    Coche encima;
    encima.x = 300.0;
    encima.y = 100.0;
    circuito.AgregarObjeto(&encima);
    circuito.Dibujar(lienzo, camara);
    // Marker over car: its green dot covers the car's red, its stroke its start.
    EXPECT_TRUE(Es(200, 104, 0, 255, 0));
    EXPECT_TRUE(Es(200, 105, 255, 0, 0)); // the car's dot is one pixel larger
    EXPECT_TRUE(Es(190, 100, 255, 255, 0));
    // Car added after a marker: on top of it.
    EXPECT_TRUE(Es(300, 104, 255, 0, 0));
    EXPECT_TRUE(Es(308, 100, 255, 255, 255)); // its heading line over the marker's stroke
    EXPECT_TRUE(Es(315, 100, 255, 255, 0));
}

TEST_F(DibujoMundo, BalizaPuntoVerdeYTrazoAmarillo) {
    Baliza b;
    b.x = 100.0;
    b.y = 50.0;
    b.Dibujar(lienzo, camara);
    for (int dy : {-4, 4})
        EXPECT_TRUE(Es(100, 50 + dy, 0, 255, 0));
    EXPECT_TRUE(Es(96, 50, 0, 255, 0));
    EXPECT_TRUE(Negro(100, 55));
    EXPECT_TRUE(Negro(95, 50));
    for (int x = 100; x <= 120; ++x)
        EXPECT_TRUE(Es(x, 50, 255, 255, 0)) << x;
    EXPECT_TRUE(Negro(121, 50));
}

TEST_F(DibujoMundo, BalizaTruncaHaciaCero) {
    Baliza b;
    b.x = -0.5; // -0.5 truncates to 0, not -1
    b.y = 50.0;
    b.angulo = M_PI / 2;
    b.Dibujar(lienzo, camara);
    EXPECT_TRUE(Es(0, 70, 255, 255, 0));
    EXPECT_TRUE(Es(4, 50, 0, 255, 0));
    EXPECT_TRUE(Negro(5, 50));
}
