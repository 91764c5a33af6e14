// The car: forces and their order, progress along markers and laps, drawing.
#include <cmath>

#include "tests/support/AllegroFixture.h"
#include "tests/support/Pixeles.h"
#include "world/Baliza.h"
#include "world/Camara.h"
#include "world/Circuito.h"
#include "world/Coche.h"
#include "world/Control.h"

namespace {

/// Inputs set by the test; counts how often the car asked for them.
class ControlFijo : public Control {
  public:
    void Actualizar() override { ++llamadas; }
    int llamadas = 0;
};

const double R2 = std::sqrt(0.5); // cos and sin of 45 degrees

struct CasoArranque {
    const char* nombre;
    bool acelerar, frenar, derecha, izquierda;
    double theta;
    double vx, vy, giro, potencia;
};

class Arranque : public ::testing::TestWithParam<CasoArranque> {};

} // namespace

TEST_P(Arranque, UnTickDesdeParado) {
    const CasoArranque c = GetParam();
    ControlFijo control;
    control.acelerar = c.acelerar;
    control.frenar = c.frenar;
    control.derecha = c.derecha;
    control.izquierda = c.izquierda;
    Coche coche;
    coche.orientacion = c.theta;
    coche.PonerControl(&control);
    coche.Actualizar();
    EXPECT_EQ(1, control.llamadas);
    EXPECT_NEAR(c.vx, coche.velocidadX, 1e-15);
    EXPECT_NEAR(c.vy, coche.velocidadY, 1e-15);
    EXPECT_NEAR(c.vx, coche.x, 1e-15);
    EXPECT_NEAR(c.vy, coche.y, 1e-15);
    EXPECT_DOUBLE_EQ(c.giro, coche.giro);
    EXPECT_DOUBLE_EQ(c.theta + 0.01 * c.giro, coche.orientacion);
    EXPECT_DOUBLE_EQ(c.potencia, coche.potencia);
    EXPECT_DOUBLE_EQ(std::hypot(c.vx, c.vy), coche.velocidad);
    EXPECT_DOUBLE_EQ(std::atan2(c.vy, c.vx), coche.angulo);
}

// The steering force has 0.005 across x and 0.01 across y, so it is not
// symmetric under rotation: at theta = pi/2 the x part is the small one.
INSTANTIATE_TEST_SUITE_P(
    Entradas, Arranque,
    ::testing::Values(
        CasoArranque{"nada", false, false, false, false, 0.0, 0.0, 0.0, 0.0, 0.0},
        CasoArranque{"acelerar", true, false, false, false, 0.0, 0.0002, 0.0, 0.0, 0.0002},
        CasoArranque{"acelerarAbajo", true, false, false, false, M_PI / 2,
                     0.0002 * std::cos(M_PI / 2), 0.0002, 0.0, 0.0002},
        CasoArranque{"frenar", false, true, false, false, 0.0, -0.005, 0.0, 0.0, 0.0},
        CasoArranque{"derecha", false, false, true, false, 0.0, 0.005 * R2, 0.01 * R2, 1.0, 0.0},
        CasoArranque{"izquierda", false, false, false, true, 0.0, 0.005 * R2, -0.01 * R2, -1.0,
                     0.0},
        CasoArranque{"derechaAbajo", false, false, true, false, M_PI / 2, -0.005 * R2, 0.01 * R2,
                     1.0, 0.0},
        CasoArranque{"ambasDirecciones", false, false, true, true, 0.0, 0.01 * R2, 0.0, 0.0, 0.0},
        // Forces use the heading at the start of the tick, not the turned one.
        CasoArranque{"acelerarYDerecha", true, false, true, false, 0.0, 0.0002 + 0.005 * R2,
                     0.01 * R2, 1.0, 0.0002}),
    [](const ::testing::TestParamInfo<CasoArranque>& i) { return std::string(i.param.nombre); });

TEST(Coche, RecienConstruido) {
    Coche c;
    EXPECT_DOUBLE_EQ(400.0, c.radioCuadrado);
    EXPECT_EQ(nullptr, c.control);
    EXPECT_FALSE(c.terminado);
    EXPECT_EQ(0, c.siguienteBaliza);
    EXPECT_EQ(0, c.vueltas);
    EXPECT_EQ(0, c.destello);
    EXPECT_EQ(0.0, c.x + c.y + c.velocidad + c.angulo + c.orientacion + c.velocidadX +
                       c.velocidadY + c.giro + c.potencia);
}

TEST(Coche, PonerControlGuardaElUltimo) {
    ControlFijo a, b;
    b.acelerar = true;
    Coche c;
    c.PonerControl(&a);
    c.PonerControl(&b);
    c.Actualizar();
    EXPECT_EQ(0, a.llamadas);
    EXPECT_EQ(1, b.llamadas);
    c.PonerControl(nullptr);
    c.Actualizar();
    EXPECT_EQ(1, b.llamadas);
}

TEST(Coche, GiroSeAcercaADos) {
    ControlFijo control;
    control.derecha = true;
    Coche c;
    c.PonerControl(&control);
    const double giros[] = {1.0, 1.5, 1.75, 1.875};
    double orientacion = 0.0;
    for (double g : giros) {
        c.Actualizar();
        orientacion += 0.01 * g;
        EXPECT_DOUBLE_EQ(g, c.giro);
        EXPECT_DOUBLE_EQ(orientacion, c.orientacion);
    }
    control.izquierda = true; // both: giro halves toward 0
    c.Actualizar();
    EXPECT_DOUBLE_EQ(0.9375, c.giro);
    for (int i = 0; i < 200; ++i)
        c.Actualizar();
    EXPECT_NEAR(0.0, c.giro, 1e-12);
}

TEST(Coche, SinConductorSoloArrastre) {
    Coche c;
    c.velocidadX = 1.0;
    c.velocidadY = -0.5;
    c.potencia = 0.00015;
    c.Actualizar();
    // The engine force still pushes while it dies away.
    EXPECT_NEAR(0.00005, c.potencia, 1e-18);
    EXPECT_DOUBLE_EQ(1.0 - 0.003 + 0.00005, c.velocidadX);
    EXPECT_DOUBLE_EQ(-0.5 + 0.0015, c.velocidadY);
    EXPECT_DOUBLE_EQ(c.velocidadX, c.x);
    c.Actualizar();
    EXPECT_EQ(0.0, c.potencia);
    c.velocidadX = 1.0;
    c.velocidadY = 0.0;
    c.Actualizar();
    EXPECT_DOUBLE_EQ(0.997, c.velocidadX);
}

TEST(Coche, FrenoDesdeParadoVaHaciaAtras) {
    ControlFijo control;
    control.frenar = true;
    Coche c;
    c.PonerControl(&control);
    for (int i = 0; i < 5000; ++i)
        c.Actualizar();
    EXPECT_NEAR(-0.005 / 0.003, c.velocidadX, 1e-6);
    EXPECT_DOUBLE_EQ(M_PI, c.angulo); // direction of travel, not of the nose
    EXPECT_DOUBLE_EQ(0.0, c.orientacion);
}

TEST(Coche, VelocidadMaximaYPotencia) {
    ControlFijo control;
    control.acelerar = true;
    Coche c;
    c.PonerControl(&control);
    for (int i = 0; i < 100; ++i)
        c.Actualizar();
    EXPECT_NEAR(0.02 * (1 - std::pow(0.99, 100)), c.potencia, 1e-15); // about 63 %
    for (int i = 0; i < 20000; ++i)
        c.Actualizar();
    EXPECT_NEAR(0.02, c.potencia, 1e-15);
    EXPECT_LE(c.potencia, 0.02);
    EXPECT_NEAR(0.02 / 0.003, c.velocidad, 1e-6);
}

TEST(Coche, ImpulsosDespuesDeLasFuerzas) {
    Coche c;
    c.velocidadX = 2.0;
    c.impulsos.push_back(Vector2D(-1.0, 0.25));
    c.impulsos.push_back(Vector2D(0.5, 0.5));
    c.Actualizar();
    // Drag comes from the velocity before the impulses.
    EXPECT_DOUBLE_EQ(2.0 - 0.006 - 1.0 + 0.5, c.velocidadX);
    EXPECT_DOUBLE_EQ(0.75, c.velocidadY);
}

TEST(Coche, EmpujaConSuPropiaVelocidad) {
    Coche a, b;
    a.velocidad = 2.0;
    b.x = 6.0;
    b.y = 8.0;
    b.velocidad = 5.0;
    a.Empujar(&b);
    ASSERT_EQ(1u, b.impulsos.size());
    EXPECT_DOUBLE_EQ(0.6 * 2.0 * 0.8, b.impulsos.front().x);
    EXPECT_DOUBLE_EQ(0.8 * 2.0 * 0.8, b.impulsos.front().y);
    EXPECT_EQ(255, a.destello);
    EXPECT_EQ(0, b.destello);
    EXPECT_TRUE(a.impulsos.empty());
}

TEST(Coche, DestelloSeApagaEn255Ticks) {
    Coche c;
    c.destello = 255;
    for (int i = 0; i < 254; ++i)
        c.Actualizar();
    EXPECT_EQ(1, c.destello);
    c.Actualizar();
    c.Actualizar();
    EXPECT_EQ(0, c.destello);
}

namespace {

/// A circuit with a start line along x from (0, 0) to (100, 0) and two
/// markers whose gates point down +y at x = 200 and x = 300.
class Progreso : public ::testing::Test {
  protected:
    void SetUp() override {
        circuito.salidaX2 = 100.0;
        circuito.numeroVueltas = 2;
        b0.x = 200.0;
        b1.x = 300.0;
        b0.angulo = b1.angulo = M_PI / 2;
        circuito.AgregarBaliza(&b0);
        circuito.AgregarBaliza(&b1);
        coche.circuito = &circuito;
        coche.PonerControl(&control);
    }

    /// One tick moving by (dx, dy) from (x, y), with no forces.
    void Mover(double x, double y, double dx, double dy) {
        coche.x = x;
        coche.y = y;
        coche.velocidadX = dx / 0.997;
        coche.velocidadY = dy / 0.997;
        coche.Actualizar();
    }

    Circuito circuito;
    Baliza b0, b1;
    Coche coche;
    ControlFijo control;
};

} // namespace

TEST_F(Progreso, BalizasEnOrdenLuegoLaSalida) {
    Mover(150, 5, 0, 0);
    EXPECT_EQ(0, coche.siguienteBaliza);
    Mover(305, 5, -10, 0); // gate 1 out of turn: nothing
    EXPECT_EQ(0, coche.siguienteBaliza);
    Mover(50, 1, 0, -2); // start line before the markers: nothing
    EXPECT_EQ(0, coche.vueltas);
    Mover(195, 5, 10, 0);
    EXPECT_EQ(1, coche.siguienteBaliza);
    Mover(305, 5, -10, 0); // crossing backwards counts too
    EXPECT_EQ(-1, coche.siguienteBaliza);
    EXPECT_EQ(0, coche.vueltas);
    Mover(50, 1, 0, -2);
    EXPECT_EQ(1, coche.vueltas);
    EXPECT_EQ(0, coche.siguienteBaliza);
    EXPECT_FALSE(coche.terminado);
    EXPECT_EQ(&control, coche.control);
}

TEST_F(Progreso, TerminaAlCompletarLasVueltas) {
    coche.vueltas = 1;
    coche.siguienteBaliza = -1;
    Mover(50, -1, 0, 2);
    EXPECT_EQ(2, coche.vueltas);
    EXPECT_TRUE(coche.terminado);
    EXPECT_EQ(nullptr, coche.control);
    // Finished cars keep moving and counting.
    Mover(195, 5, 10, 0);
    EXPECT_EQ(1, coche.siguienteBaliza);
    EXPECT_NE(0.0, coche.velocidadX);
}

TEST_F(Progreso, CeroVueltasTerminaEnElPrimerTick) {
    circuito.numeroVueltas = 0;
    coche.Actualizar();
    EXPECT_TRUE(coche.terminado);
}

TEST_F(Progreso, UnaBalizaPorTickYSinSalidaEnElMismo) {
    // One move over both gates and the start line passes only marker 0.
    b1.x = 210.0;
    Mover(50, -1, 200, 2);
    EXPECT_EQ(1, coche.siguienteBaliza);
    coche.siguienteBaliza = 1;
    // Passing the last marker: the line is not tested in this tick.
    circuito.salidaX1 = 200.0;
    circuito.salidaX2 = 220.0;
    Mover(205, 5, 10, 0);
    EXPECT_EQ(-1, coche.siguienteBaliza);
    EXPECT_EQ(0, coche.vueltas);
}

TEST_F(Progreso, UnNumeroFueraDeLaListaEsLaSalida) {
    // Past the list or below -1: every marker counts as passed, as the race order reads it.
    for (int fuera : {2, 7, -2, -9}) {
        SCOPED_TRACE(fuera);
        coche.vueltas = 0;
        coche.siguienteBaliza = fuera;
        Mover(195, 5, 10, 0); // over gate 0: no marker is next, nothing counts
        EXPECT_EQ(-1, coche.siguienteBaliza);
        Mover(50, 1, 0, -2);
        EXPECT_EQ(1, coche.vueltas);
        EXPECT_EQ(0, coche.siguienteBaliza);
    }
}

TEST(ProgresoSinBalizas, LaSalidaEsLaUnicaPuerta) {
    Circuito circuito;
    circuito.salidaX2 = 100.0;
    circuito.numeroVueltas = 3;
    Coche c;
    c.circuito = &circuito;
    c.x = 50.0;
    c.y = -1.0;
    c.velocidadY = 2.0 / 0.997;
    c.Actualizar();
    EXPECT_EQ(1, c.vueltas);
    EXPECT_EQ(0, c.siguienteBaliza);
}

class DibujoCoche : public AllegroTest {
  protected:
    void SetUp() override {
        lienzo = create_bitmap(120, 100);
        clear_to_color(lienzo, makecol(0, 0, 0));
        camara.x = -10.5;
        camara.y = 20.0;
        coche.x = 39.9; // drawn at (50, 40)
        coche.y = 60.0;
    }
    void TearDown() override { destroy_bitmap(lienzo); }

    bool Es(int x, int y, int r, int g, int b) { return PixelEs(lienzo, x, y, r, g, b); }

    BITMAP* lienzo = nullptr;
    Camara camara;
    Coche coche;
};

TEST_F(DibujoCoche, PuntoRojoYMorroBlanco) {
    coche.orientacion = M_PI / 2; // nose down the screen
    coche.Dibujar(lienzo, camara);
    EXPECT_TRUE(Es(50, 40, 255, 0, 0));
    EXPECT_TRUE(Es(55, 40, 255, 0, 0));
    EXPECT_TRUE(Es(50, 47, 255, 255, 255));
    EXPECT_TRUE(Es(50, 50, 255, 255, 255));
    EXPECT_TRUE(Es(50, 51, 0, 0, 0));
    EXPECT_TRUE(Es(50, 30, 0, 0, 0));
    EXPECT_TRUE(Es(70, 40, 0, 0, 0)); // no flash, no ring
}

TEST_F(DibujoCoche, AnilloQueSeDesvanece) {
    for (int destello : {255, 160, 64}) {
        clear_to_color(lienzo, makecol(0, 0, 0));
        coche.destello = destello;
        coche.Dibujar(lienzo, camara);
        // (92, 255, 255) mixed over black at alpha destello; 16-bit colour loses 3 bits.
        const double a = destello / 255.0;
        for (int px : {70, 30}) {
            const int c = getpixel(lienzo, px, 40);
            EXPECT_NEAR(92 * a, getr(c), 9) << destello;
            EXPECT_NEAR(255 * a, getg(c), 9) << destello;
            EXPECT_NEAR(255 * a, getb(c), 9) << destello;
        }
        EXPECT_TRUE(Es(50, 40, 255, 0, 0));
        EXPECT_TRUE(Es(65, 40, 0, 0, 0)); // a ring, not a disc
    }
    // Solid drawing is back: a later line is opaque.
    line(lienzo, 0, 0, 10, 0, makecol(255, 255, 255));
    EXPECT_TRUE(Es(5, 0, 255, 255, 255));
}
