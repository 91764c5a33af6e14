// The computer driver: target, pedals with the brake's memory, steering with the heading test.
#include <gtest/gtest.h>

#include <cmath>

#include "controls/ControlIA.h"
#include "world/Baliza.h"
#include "world/Circuito.h"
#include "world/Coche.h"

namespace {

const double GRADO = M_PI / 180.0;

/// A car at the origin, its next marker's gate ending in the target (tx, ty).
class IA : public ::testing::Test {
  protected:
    void SetUp() override {
        circuito.AgregarBaliza(&baliza);
        ia.coche = &coche;
        ia.circuito = &circuito;
        Objetivo(1000.0, 0.0);
    }

    /// The driver aims 100 units along the gate: put the marker 100 short of it.
    void Objetivo(double tx, double ty) {
        baliza.angulo = 0.0;
        baliza.x = tx - 100.0;
        baliza.y = ty;
    }

    Circuito circuito;
    Baliza baliza;
    Coche coche;
    ControlIA ia;
};

} // namespace

TEST_F(IA, ParadoConElObjetivoDelante) {
    ia.Actualizar();
    EXPECT_TRUE(ia.acelerar);
    EXPECT_FALSE(ia.frenar);
    EXPECT_FALSE(ia.derecha);
    EXPECT_FALSE(ia.izquierda);
}

TEST_F(IA, ApuntaCienUnidadesPorLaPuerta) {
    // Gate pointing down from (0, -300): target (0, -200), straight up the screen.
    baliza.x = 0.0;
    baliza.y = -300.0;
    baliza.angulo = M_PI / 2;
    coche.angulo = coche.orientacion = -M_PI / 2;
    ia.Actualizar();
    EXPECT_FALSE(ia.derecha || ia.izquierda);
    coche.angulo = coche.orientacion = -M_PI / 2 + 0.2; // pointing a bit to the right of it
    ia.Actualizar();
    EXPECT_TRUE(ia.izquierda);
}

struct CasoPedal {
    double v;
    bool frenarAntes;
    bool acelerar, frenar;
};

class Pedales : public IA, public ::testing::WithParamInterface<CasoPedal> {};

// Target 100 units away, so the wanted speed d is 1.0.
TEST_P(Pedales, VelocidadContraLaDeseada) {
    const CasoPedal c = GetParam();
    Objetivo(100.0, 0.0);
    coche.velocidad = c.v;
    ia.frenar = c.frenarAntes;
    ia.acelerar = !c.acelerar; // the previous value never matters
    ia.Actualizar();
    EXPECT_EQ(c.acelerar, ia.acelerar);
    EXPECT_EQ(c.frenar, ia.frenar);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Pedales,
    ::testing::Values(CasoPedal{2.0, false, false, true}, CasoPedal{1.6, false, false, true},
                      CasoPedal{1.4, false, false, false}, // between 1.3 and 1.5: kept
                      CasoPedal{1.4, true, false, true}, CasoPedal{1.2, true, false, false},
                      CasoPedal{1.0, true, true, false},
                      CasoPedal{0.9, true, true, true}, // below 0.95: kept on
                      CasoPedal{0.9, false, true, false}, CasoPedal{0.0, true, true, true}));

struct CasoGiro {
    const char* nombre;
    double rumboGrados;       // bearing of the target
    double anguloGrados;      // direction of travel
    double orientacionGrados; // heading
    bool derecha, izquierda;
};

class Volante : public IA, public ::testing::WithParamInterface<CasoGiro> {};

TEST_P(Volante, PorLaDireccionDeMarcha) {
    const CasoGiro c = GetParam();
    Objetivo(500.0 * std::cos(c.rumboGrados * GRADO), 500.0 * std::sin(c.rumboGrados * GRADO));
    coche.angulo = c.anguloGrados * GRADO;
    coche.orientacion = c.orientacionGrados * GRADO;
    ia.Actualizar();
    EXPECT_EQ(c.derecha, ia.derecha);
    EXPECT_EQ(c.izquierda, ia.izquierda);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Volante,
    ::testing::Values(CasoGiro{"objetivoALaDerecha", 90, 0, 0, true, false},
                      CasoGiro{"objetivoALaIzquierda", -90, 0, 0, false, true},
                      CasoGiro{"morroYaNoventaPasado", 90, 0, 180, false, false},
                      CasoGiro{"morroOchentaPasado", 90, 0, 170, true, false},
                      CasoGiro{"morroNoventaPasadoPorLaIzquierda", -90, 0, -180.5, false, false},
                      CasoGiro{"nueveGrados", 9, 0, 0, false, false},
                      CasoGiro{"menosNueveGrados", -9, 0, 0, false, false},
                      CasoGiro{"onceGrados", 11, 0, 0, true, false},
                      CasoGiro{"cruzandoCero", 355, 10, 10, false, true},
                      CasoGiro{"cruzandoCeroAlReves", 5, 350, 350, true, false},
                      // Steers by the direction of travel, whatever the nose says.
                      CasoGiro{"marchaAtras", 0, 180, 0, false, true},
                      CasoGiro{"vueltasEnteras", 90, 720, 0.1 / GRADO + 720, true, false},
                      CasoGiro{"vueltasNegativas", -90, -1080, -1080, false, true}),
    [](const ::testing::TestParamInfo<CasoGiro>& i) { return std::string(i.param.nombre); });

TEST_F(IA, VueltasEnterasDecidenIgual) {
    Objetivo(0.0, 500.0);
    coche.angulo = 0.3;
    coche.orientacion = 0.1;
    ia.Actualizar();
    const bool d = ia.derecha, i = ia.izquierda;
    coche.angulo = 0.3 - 6 * M_PI;
    coche.orientacion = 0.1 + 4 * M_PI;
    ia.Actualizar();
    EXPECT_EQ(d, ia.derecha);
    EXPECT_EQ(i, ia.izquierda);
    EXPECT_TRUE(d);
}

TEST_F(IA, TrasLaUltimaBalizaVaALaSalida) {
    circuito.salidaX1 = -200.0;
    circuito.salidaY1 = 500.0;
    circuito.salidaX2 = 200.0;
    circuito.salidaY2 = 500.0; // midpoint straight below: to the right
    coche.siguienteBaliza = -1;
    ia.Actualizar();
    EXPECT_TRUE(ia.derecha);
    EXPECT_TRUE(ia.acelerar);
    coche.velocidad = 2.0 * (0.5 + 0.005 * 500.0);
    ia.Actualizar();
    EXPECT_TRUE(ia.frenar);
}

TEST(IASinBalizas, NoLeeUnaBalizaQueNoExiste) {
    Circuito circuito; // no markers: heads for the start line's midpoint
    circuito.salidaX1 = 0.0;
    circuito.salidaY1 = -400.0;
    circuito.salidaX2 = 0.0;
    circuito.salidaY2 = -600.0;
    Coche coche;
    ControlIA ia;
    ia.coche = &coche;
    ia.circuito = &circuito;
    ia.Actualizar();
    EXPECT_TRUE(ia.izquierda); // up the screen is to the left of +x
    EXPECT_TRUE(ia.acelerar);
    coche.siguienteBaliza = 3;
    ia.Actualizar();
    EXPECT_TRUE(ia.izquierda);
}

TEST(IASinCoche, NoHaceNada) {
    ControlIA ia;
    ia.Actualizar();
    EXPECT_FALSE(ia.acelerar || ia.frenar || ia.derecha || ia.izquierda);
}
