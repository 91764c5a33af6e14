// Vector2D, the circle contact test and the camera.
#include <gtest/gtest.h>

#include <cmath>

#include "world/Baliza.h"
#include "world/Camara.h"
#include "world/Coche.h"
#include "world/Vector2D.h"

// The addition works on the left operand: 1 + 0.5 gives 1.5 and 2 - 4 gives -2, both read back
// from a itself.
TEST(Vector2D, SumaEnSitioYDevuelveCopia) {
    Vector2D a(1.0, 2.0);
    Vector2D copia = (a += Vector2D(0.5, -4.0));
    EXPECT_DOUBLE_EQ(1.5, a.x);
    EXPECT_DOUBLE_EQ(-2.0, a.y);
    copia.x = 99.0;
    EXPECT_DOUBLE_EQ(1.5, a.x); // a copy, not a reference
}

// Scaling gives (6, -8), whose length is 10, so the unit vector is (0.6, -0.8) with the signs
// kept.
TEST(Vector2D, EscalaYNormaliza) {
    const Vector2D v = Vector2D(3.0, -4.0) * 2.0;
    EXPECT_DOUBLE_EQ(6.0, v.x);
    EXPECT_DOUBLE_EQ(-8.0, v.y);
    const Vector2D u = v.Normalizado();
    EXPECT_DOUBLE_EQ(0.6, u.x);
    EXPECT_DOUBLE_EQ(-0.8, u.y);
}

// One pair to test: the second object's offset from the first car, its kind, and whether the two
// must touch.
struct CasoContacto {
    double dx, dy;
    bool cocheConCoche; // else car against marker
    bool toca;
};

class Contacto : public ::testing::TestWithParam<CasoContacto> {};

// Contact is asked from both sides and must agree. The limit itself is outside: (20, 20) gives
// 800, not below 400 + 400, while (20, 19.99) gives about 799.6 and touches. For a marker, (12,
// 16) is exactly 20 away and does not.
TEST_P(Contacto, EsEstrictoYSimetrico) {
    const CasoContacto c = GetParam();
    Coche a;
    a.x = 100.0;
    a.y = -50.0;
    Coche b;
    Baliza m;
    // The casts give both branches one type, so otro refers to b or m itself and the position set
    // below reaches the real object.
    Objeto& otro = c.cocheConCoche ? static_cast<Objeto&>(b) : static_cast<Objeto&>(m);
    otro.x = a.x + c.dx;
    otro.y = a.y + c.dy;
    EXPECT_EQ(c.toca, a.Colisiona(&otro));
    EXPECT_EQ(c.toca, otro.Colisiona(&a));
}

// Cars touch below sqrt(400 + 400), a car and a marker below 20.
INSTANTIATE_TEST_SUITE_P(
    Casos, Contacto,
    ::testing::Values(CasoContacto{20.0, 20.0, true, false}, CasoContacto{20.0, 19.99, true, true},
                      CasoContacto{28.0, 0.0, true, true}, CasoContacto{30.0, 0.0, true, false},
                      CasoContacto{20.0, 0.0, false, false}, CasoContacto{19.99, 0.0, false, true},
                      CasoContacto{0.0, -19.9, false, true},
                      CasoContacto{12.0, 16.0, false, false}));

TEST(Contacto, DosBalizasNuncaSeTocan) {
    Baliza a, b;
    EXPECT_FALSE(a.Colisiona(&b));
    Camara c;
    Coche coche;
    EXPECT_FALSE(c.Colisiona(&coche));
}

// Objects on the same point have no direction to be pushed along, so no impulse is queued,
// although the contact counts and destello still ends at 255.
TEST(Contacto, DistanciaCeroNoEmpuja) {
    Coche a, b;
    a.velocidad = 3.0;
    b.velocidad = 2.0;
    Baliza m;
    ASSERT_TRUE(a.Colisiona(&b));
    a.Empujar(&b);
    m.Empujar(&a);
    EXPECT_TRUE(b.impulsos.empty());
    EXPECT_TRUE(a.impulsos.empty());
    EXPECT_EQ(255, a.destello);
    // A NaN from dividing by the zero distance would surface in the position or velocity after
    // this step.
    a.Actualizar();
    EXPECT_TRUE(std::isfinite(a.x) && std::isfinite(a.velocidadX));
}

// The marker has no speed set; the car's 2.5 yields an impulse of 2.0, pointing from the marker at
// y 10 towards the car at y 25.
TEST(Contacto, BalizaEmpujaConLaVelocidadDelOtro) {
    Baliza m;
    m.x = 10.0;
    m.y = 10.0;
    Coche c;
    c.x = 10.0;
    c.y = 25.0;
    c.velocidad = 2.5;
    m.Empujar(&c);
    // Stops the test here if nothing was queued, since front() needs an element.
    ASSERT_EQ(1u, c.impulsos.size());
    EXPECT_DOUBLE_EQ(0.0, c.impulsos.front().x);
    EXPECT_DOUBLE_EQ(2.0, c.impulsos.front().y);
}

TEST(Camara, CentraConMitadesEnteras) {
    Coche objetivo;
    objetivo.x = 900.5;
    objetivo.y = 500.25;
    Camara c;
    c.objetivo = &objetivo;
    c.ancho = 320;
    c.alto = 240;
    c.Actualizar();
    EXPECT_DOUBLE_EQ(740.5, c.x);
    EXPECT_DOUBLE_EQ(380.25, c.y);
    // Odd sizes are halved as integers, 321 to 160 and 241 to 120, so the corner stays where 320
    // by 240 put it.
    c.ancho = 321;
    c.alto = 241;
    c.Actualizar();
    EXPECT_DOUBLE_EQ(740.5, c.x);
    EXPECT_DOUBLE_EQ(380.25, c.y);
    // The camera follows the pointer at each update, and its corner may go negative: 0 - 320 and 0
    // - 240.
    objetivo.x = 0.0;
    objetivo.y = 0.0;
    c.ancho = 640;
    c.alto = 480;
    c.Actualizar();
    EXPECT_DOUBLE_EQ(-320.0, c.x);
    EXPECT_DOUBLE_EQ(-240.0, c.y);
}

// With no target assigned, Actualizar leaves the corner alone even though a view size is set.
TEST(Camara, SinObjetivoSeQueda) {
    Camara c;
    c.x = 12.5;
    c.y = -7.0;
    c.ancho = 640;
    c.alto = 480;
    c.Actualizar();
    EXPECT_DOUBLE_EQ(12.5, c.x);
    EXPECT_DOUBLE_EQ(-7.0, c.y);
}
