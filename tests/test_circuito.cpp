// The circuit: track loading and refusals, crossing tests, the world step and race order.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <string>

#include "base/FicheroCircuito.h"
#include "tests/support/Finito.h"
#include "tests/support/MensajeDe.h"
#include "tests/support/TextoPista.h"
#include "world/Baliza.h"
#include "world/Circuito.h"
#include "world/Coche.h"
#include "world/Control.h"
#include "world/Marcas.h"

namespace {

/// How the tests' texts are named in the loader's messages.
const char* const ORIGEN = "Track file \"tracks/prueba.trk\"";

/// Eight cars added to a circuit, as the race does before loading.
struct Parrilla {
    Parrilla() {
        for (Coche& c : coches) {
            c.circuito = &circuito;
            circuito.AgregarCoche(&c);
        }
    }
    Circuito circuito;
    Coche coches[8];
};

/// A track of one marker with the given first word and lap count.
std::string Pista(const std::string& palabra, const std::string& vueltas) {
    return palabra + " " + vueltas + "\n0 0 0 100\n1 2 3\n";
}

} // namespace

TEST(Cargar, AntesDeCargarTodoACero) {
    Circuito c;
    EXPECT_EQ(0, c.numeroVueltas);
    EXPECT_EQ(0.0, c.salidaX1);
    EXPECT_EQ(0.0, c.salidaY1);
    EXPECT_EQ(0.0, c.salidaX2);
    EXPECT_EQ(0.0, c.salidaY2);
}

TEST(Cargar, AlineaLosCochesSobreLaSalida) {
    Parrilla p;
    p.circuito.Cargar("horizontal 3\n0 0 100 0\n500 500 0\n", ORIGEN);
    EXPECT_EQ(3, p.circuito.numeroVueltas);
    for (int k = 0; k < 8; ++k) {
        EXPECT_DOUBLE_EQ(50.0 * (k + 1), p.coches[k].x);
        EXPECT_DOUBLE_EQ(0.0, p.coches[k].y);
        EXPECT_DOUBLE_EQ(-M_PI / 2, p.coches[k].orientacion); // up the screen
        EXPECT_EQ(0.0, p.coches[k].velocidad);
        EXPECT_EQ(0.0, p.coches[k].angulo);
    }
    Parrilla q;
    q.circuito.Cargar("vertical 2\n0 0 0 100\n500 500 0\n", ORIGEN);
    EXPECT_EQ(2, q.circuito.numeroVueltas);
    EXPECT_DOUBLE_EQ(0.0, q.coches[7].x);
    EXPECT_DOUBLE_EQ(400.0, q.coches[7].y);
    EXPECT_DOUBLE_EQ(0.0, q.coches[0].orientacion); // along +x
}

TEST(Cargar, BalizasEnOrdenDeFicheroTrasLosCoches) {
    Parrilla p;
    // Records laid out on any number of lines, several per line or one number per line.
    p.circuito.Cargar(
        "dispersa\n5\n10 20\n30 40\n100\n200\n90\n\n7.5 8.5 180  -1e2 2.5e1 -90\n\n\n", ORIGEN);
    EXPECT_EQ(5, p.circuito.numeroVueltas);
    EXPECT_DOUBLE_EQ(10.0, p.circuito.salidaX1);
    EXPECT_DOUBLE_EQ(20.0, p.circuito.salidaY1);
    EXPECT_DOUBLE_EQ(30.0, p.circuito.salidaX2);
    EXPECT_DOUBLE_EQ(40.0, p.circuito.salidaY2);
    const double esperadas[3][3] = {{100, 200, 90}, {7.5, 8.5, 180}, {-100, 25, -90}};
    ASSERT_EQ(3u, p.circuito.balizas.size());
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(esperadas[i][0], p.circuito.balizas[i]->x);
        EXPECT_DOUBLE_EQ(esperadas[i][1], p.circuito.balizas[i]->y);
        EXPECT_DOUBLE_EQ(esperadas[i][2] * 0.017453292519943295, p.circuito.balizas[i]->angulo);
    }
    // A gate at 90 degrees points down the screen.
    EXPECT_NEAR(1.0, std::sin(p.circuito.balizas[0]->angulo), 1e-15);
    ASSERT_EQ(11u, p.circuito.objetos.size());
    auto o = p.circuito.objetos.begin();
    for (int k = 0; k < 8; ++k, ++o)
        EXPECT_EQ(&p.coches[k], *o);
    for (int i = 0; i < 3; ++i, ++o)
        EXPECT_EQ(p.circuito.balizas[i], *o);
}

TEST(Cargar, LaListaTerminaEnElPrimerRegistroIncompleto) {
    const struct {
        const char* texto;
        size_t balizas;
    } casos[] = {{"cola 3 0 0 0 100 1 2 3 4 5 6 siete 8 9\n", 2},
                 {"incompleto 3 0 0 0 100 1 2 3 4 5\n", 1}};
    for (const auto& c : casos) {
        Parrilla p;
        p.circuito.Cargar(c.texto, ORIGEN);
        EXPECT_EQ(c.balizas, p.circuito.balizas.size()) << c.texto;
    }
}

// The first word names the track; underscores are shown as spaces, every other byte as it is.
TEST(Cargar, NombreDeLaPrimeraPalabra) {
    const std::string largoMaximo(Marcas::NOMBRE_MAXIMO, 'n'); // the records hold it
    const struct {
        std::string texto;
        std::string nombre;
    } casos[] = {{Pista("Gran_Premio__de_la_Costa_", "2"), "Gran Premio  de la Costa "},
                 {Pista("Curva-7\xe9", "2"), "Curva-7\xe9"},
                 {Pista(largoMaximo, "2"), largoMaximo},
                 {TextoPista(std::string(VUELTA_SOURCE_DIR) + "/tracks/test.trk"), "vuelta"}};
    for (const auto& c : casos) {
        Parrilla p;
        EXPECT_EQ("", p.circuito.nombre);
        p.circuito.Cargar(c.texto, ORIGEN);
        EXPECT_EQ(c.nombre, p.circuito.nombre) << c.texto;
        EXPECT_FALSE(p.circuito.balizas.empty()) << c.texto; // the name takes no record's place
    }
}

struct CasoRechazo {
    std::string texto;
    const char* motivo; // part of the message
};

class Rechazo : public ::testing::TestWithParam<CasoRechazo> {};

TEST_P(Rechazo, ExcepcionConOrigenYMotivoSinTocarElCircuito) {
    const CasoRechazo c = GetParam();
    Parrilla p;
    for (Coche& coche : p.coches)
        coche.x = 7.0;
    const std::string mensaje = MensajeDe([&] { p.circuito.Cargar(c.texto, ORIGEN); });
    EXPECT_EQ(0u, mensaje.find(std::string(ORIGEN) + ": ")) << mensaje;
    EXPECT_NE(std::string::npos, mensaje.find(c.motivo)) << mensaje;
    EXPECT_TRUE(p.circuito.balizas.empty());
    EXPECT_EQ(8u, p.circuito.objetos.size());
    EXPECT_EQ(0, p.circuito.numeroVueltas);
    EXPECT_EQ("", p.circuito.nombre);
    EXPECT_EQ(0.0, p.circuito.salidaX1 + p.circuito.salidaY1 + p.circuito.salidaX2 +
                       p.circuito.salidaY2);
    for (Coche& coche : p.coches)
        EXPECT_EQ(7.0, coche.x);
}

INSTANTIATE_TEST_SUITE_P(
    Textos, Rechazo,
    ::testing::Values(CasoRechazo{"", "header"}, CasoRechazo{"cabecera 3 0 0 0\n", "header"},
                      CasoRechazo{"cabecera tres 0 0 0 100 1 2 3\n", "header"},
                      CasoRechazo{"x 99999999999999999999 0 0 100 0 50 50 0\n", "header"},
                      CasoRechazo{"iguales 3 50 50 50 50 1 2 3\n", "start line"},
                      CasoRechazo{"corta 3 0 0 0.5 0 1 2 3\n", "start line"},
                      CasoRechazo{"sinbalizas 3 0 0 0 100\n", "no marker"},
                      CasoRechazo{"sinbalizas 3 0 0 0 100 hola\n", "no marker"},
                      CasoRechazo{"nan 3 0 nan 0 100 1 2 3\n", "start line"},
                      CasoRechazo{"enorme 3 0 0 1e308 100 1 2 3\n", "start line"},
                      CasoRechazo{"inf 3 0 0 0 100 1 2 3 4 inf 6\n", "marker 2"},
                      CasoRechazo{"enorme 3 0 0 0 100 1 2 3 1e308 5 6\n", "marker 2"},
                      CasoRechazo{"desborda 3 0 0 0 100 1 2 3 4 5 1e400\n", "marker 2"},
                      // No lap to race, or more than the lap times are kept for.
                      CasoRechazo{Pista("cero", "0"), "the lap count is 0: it must be 1 to 1000"},
                      CasoRechazo{Pista("negativas", "-3"), "the lap count is -3"},
                      CasoRechazo{Pista("muchas", "1001"), "the lap count is 1001"},
                      // A name the records could not hold.
                      CasoRechazo{Pista(std::string(Marcas::NOMBRE_MAXIMO + 1, 'n'), "3"),
                                  "its name (the first word) is longer than 64 bytes"},
                      CasoRechazo{Pista("grande", "3") +
                                      std::string(FicheroCircuito::TAMANO_MAXIMO, ' '),
                                  "larger than 1048576 bytes"}));

// Every lap count from one to the most is taken as written.
TEST(Cargar, VueltasDeUnaALaMaxima) {
    for (int vueltas : {1, 100, Circuito::VUELTAS_MAXIMAS}) {
        Parrilla p;
        p.circuito.Cargar(Pista("vueltas", std::to_string(vueltas)), ORIGEN);
        EXPECT_EQ(vueltas, p.circuito.numeroVueltas);
        p.circuito.Actualizar();
        for (const Coche& coche : p.coches)
            EXPECT_FALSE(coche.terminado) << vueltas;
    }
}

struct CasoCruce {
    double x0, y0, x1, y1;
    bool cruza;
};

class CruzaSalida : public ::testing::TestWithParam<CasoCruce> {};

TEST_P(CruzaSalida, SegmentosCerrados) {
    const CasoCruce c = GetParam();
    Circuito circuito;
    circuito.salidaX2 = 100.0; // (0, 0) to (100, 0)
    EXPECT_EQ(c.cruza, circuito.CruzaSalida(c.x0, c.y0, c.x1, c.y1));
    EXPECT_EQ(c.cruza, circuito.CruzaSalida(c.x1, c.y1, c.x0, c.y0)); // either direction
}

INSTANTIATE_TEST_SUITE_P(
    Casos, CruzaSalida,
    ::testing::Values(CasoCruce{50, -1, 50, 1, true}, CasoCruce{150, -1, 150, 1, false},
                      CasoCruce{50, 0, 50, 0, false},   // standing on it
                      CasoCruce{50, -1, 50, 0, true},   // ends on it
                      CasoCruce{0, -1, 0, 1, true},     // through the first end
                      CasoCruce{100, -1, 100, 1, true}, // through the second end
                      CasoCruce{100.01, -1, 100.01, 1, false},
                      CasoCruce{-10, 0, 110, 0, false}, // along it
                      CasoCruce{50, -2, 50, -1, false}, // short of it
                      CasoCruce{-50, -50, 50, 50, true}));

class CruzaPuerta : public ::testing::TestWithParam<CasoCruce> {};

TEST_P(CruzaPuerta, SemirrectaDesdeLaBaliza) {
    const CasoCruce c = GetParam();
    Baliza b; // at (0, 0), gate along +x
    EXPECT_EQ(c.cruza, b.Cruza(c.x0, c.y0, c.x1, c.y1));
    EXPECT_EQ(c.cruza, b.Cruza(c.x1, c.y1, c.x0, c.y0));
}

TEST(CruzaPuerta, BalizaGiradaYDesplazada) {
    Baliza g; // gate from (300, -40) down the screen
    g.x = 300.0;
    g.y = -40.0;
    g.angulo = 90 * 0.017453292519943295;
    EXPECT_TRUE(g.Cruza(310, 0, 290, 1));
    EXPECT_TRUE(g.Cruza(250, 500, 350, 520));
    EXPECT_FALSE(g.Cruza(310, -50, 290, -50)); // behind the post
    EXPECT_FALSE(g.Cruza(310, 0, 301, 0));     // short of the gate
}

INSTANTIATE_TEST_SUITE_P(Casos, CruzaPuerta,
                         ::testing::Values(CasoCruce{5, -1, 5, 1, true},
                                           CasoCruce{-5, -1, -5, 1, false},
                                           CasoCruce{-5, 0, 5, 0, false}, // along the gate
                                           CasoCruce{5, -1, 5, 0, true},  // ends on it
                                           CasoCruce{5, 0, 5, 1, true},   // starts on it
                                           CasoCruce{0, -1, 0, 1, true},  // through the post
                                           CasoCruce{1000, -1, 1000, 1, true},
                                           CasoCruce{5, -3, 5, -1, false},
                                           CasoCruce{5, 5, 5, 5, false}));

namespace {

/// Inputs set by the test.
class ControlFijo : public Control {
  public:
    void Actualizar() override {}
};

} // namespace

TEST(PasoDelMundo, ContactosConLasPosicionesDelTickAnterior) {
    Circuito circuito;
    Coche parado, lanzado;
    circuito.AgregarCoche(&parado); // first in the list: it moves before the pusher
    circuito.AgregarCoche(&lanzado);
    lanzado.x = -29.0;
    lanzado.velocidadX = lanzado.velocidad = 2.0;
    circuito.numeroVueltas = 1;
    circuito.salidaX1 = 5000.0;
    circuito.salidaX2 = 5001.0;
    Baliza lejana;
    lejana.x = 9000.0;
    circuito.AgregarBaliza(&lejana);

    circuito.Actualizar(); // 29 apart at the start of the tick: no contact yet
    EXPECT_EQ(0.0, parado.velocidadX);
    EXPECT_EQ(0, parado.destello);
    ASSERT_LT(std::fabs(lanzado.x), 28.0);

    const double v = lanzado.velocidad;
    const double vx = lanzado.velocidadX;
    circuito.Actualizar();
    // The first car got the second's push in the same step, before moving.
    EXPECT_DOUBLE_EQ(0.8 * v, parado.velocidadX);
    EXPECT_DOUBLE_EQ(0.8 * v, parado.x);
    // The pusher got a zero push: the other car stood still.
    EXPECT_DOUBLE_EQ(vx - 0.003 * vx, lanzado.velocidadX);
    EXPECT_EQ(254, parado.destello);
    EXPECT_EQ(254, lanzado.destello);
    for (Objeto* o : circuito.objetos)
        EXPECT_TRUE(o->impulsos.empty());
}

TEST(PasoDelMundo, BalizaRebotaAlCocheYSeVacianLasColas) {
    Circuito circuito;
    Coche c;
    c.circuito = &circuito;
    circuito.AgregarCoche(&c);
    circuito.numeroVueltas = 1;
    circuito.salidaX1 = 500.0;
    circuito.salidaX2 = 501.0;
    Baliza b;
    b.x = 15.0;
    circuito.AgregarBaliza(&b);
    c.velocidadX = c.velocidad = 3.0;
    circuito.Actualizar();
    // Pushed back by 0.8 of its own speed, after drag.
    EXPECT_DOUBLE_EQ(3.0 - 0.009 - 2.4, c.velocidadX);
    EXPECT_TRUE(b.impulsos.empty());
    EXPECT_TRUE(c.impulsos.empty());
    EXPECT_EQ(15.0, b.x); // markers never move
    EXPECT_EQ(0.0, b.velocidad);
}

namespace {

struct EstadoCoche {
    int vueltas, siguiente;
    double x, y;
};

struct CasoOrden {
    const char* nombre;
    EstadoCoche a, b;
    bool bPrimero;
};

class OrdenDeCarrera : public ::testing::TestWithParam<CasoOrden> {};

} // namespace

// Two markers at (1000, 0) and (2000, 0); start line midpoint (0, 50).
TEST_P(OrdenDeCarrera, TresReglas) {
    const CasoOrden c = GetParam();
    Circuito circuito;
    circuito.salidaY2 = 100.0;
    circuito.numeroVueltas = 99;
    Baliza m0, m1;
    m0.x = 1000.0;
    m1.x = 2000.0;
    circuito.AgregarBaliza(&m0);
    circuito.AgregarBaliza(&m1);
    Coche a, b;
    const EstadoCoche* e[2] = {&c.a, &c.b};
    Coche* coches[2] = {&a, &b};
    for (int i = 0; i < 2; ++i) {
        coches[i]->vueltas = e[i]->vueltas;
        coches[i]->siguienteBaliza = e[i]->siguiente;
        coches[i]->x = e[i]->x;
        coches[i]->y = e[i]->y;
        coches[i]->circuito = &circuito;
        circuito.AgregarCoche(coches[i]);
    }
    circuito.Actualizar(); // the cars stand still: nothing but the order changes
    ASSERT_EQ(2u, circuito.clasificacion.size());
    EXPECT_EQ(c.bPrimero ? &b : &a, circuito.clasificacion.front());
}

INSTANTIATE_TEST_SUITE_P(
    Casos, OrdenDeCarrera,
    ::testing::Values(
        CasoOrden{"masVueltas", {0, -1, 10, 50}, {1, 0, 2500, 0}, true},
        CasoOrden{"menosVueltas", {2, 0, 900, 0}, {1, -1, 10, 50}, false},
        CasoOrden{"menosUnoEsTodasLasBalizas", {0, 1, 1900, 0}, {0, -1, 1500, 0}, true},
        CasoOrden{"masBalizas", {0, 0, 900, 0}, {0, 1, 1100, 0}, true},
        CasoOrden{"masCercaDeLaSalida", {3, -1, 300, 50}, {3, -1, 200, 50}, true},
        CasoOrden{"masCercaDeLaBaliza", {1, 1, 1500, 0}, {1, 1, 1600, 350}, false},
        CasoOrden{"empateMantieneElOrden", {1, 0, 1000, 30}, {1, 0, 1000, -30}, false}),
    [](const ::testing::TestParamInfo<CasoOrden>& i) { return std::string(i.param.nombre); });

TEST(OrdenDeCarrera, OchoCochesOrdenEstable) {
    Circuito circuito;
    circuito.salidaY2 = 100.0;
    circuito.numeroVueltas = 99;
    Baliza m0;
    m0.x = 1000.0;
    circuito.AgregarBaliza(&m0);
    Coche coches[8];
    // Laps 1,0,1,0,...; same progress; distances chosen so that within a lap the
    // later car is nearer, except cars 4 and 6 which tie with 0 and 2.
    const double distancias[8] = {100, 100, 50, 50, 100, 100, 50, 50};
    for (int i = 0; i < 8; ++i) {
        coches[i].vueltas = i % 2 == 0 ? 1 : 0;
        coches[i].x = 1000.0 - distancias[i];
        coches[i].circuito = &circuito;
        circuito.AgregarCoche(&coches[i]);
    }
    circuito.Actualizar();
    const int esperado[8] = {2, 6, 0, 4, 3, 7, 1, 5};
    int i = 0;
    for (Coche* c : circuito.clasificacion)
        EXPECT_EQ(&coches[esperado[i++]], c) << i;
    EXPECT_EQ(8, i);
}

// Where a car goes next: the one answer the race order, the computer driver and the minimap use.
TEST(Destino, SiguienteBalizaOElMedioDeLaSalida) {
    Circuito circuito;
    circuito.salidaX1 = -100.0;
    circuito.salidaY1 = 20.0;
    circuito.salidaX2 = 300.0;
    circuito.salidaY2 = 60.0; // middle (100, 40)
    Baliza m0, m1;
    m0.x = 1000.0;
    m1.x = 2000.0;
    m1.y = 500.0;
    m1.angulo = M_PI / 2; // gate down the screen
    circuito.AgregarBaliza(&m0);
    circuito.AgregarBaliza(&m1);
    struct Caso {
        int siguiente;
        const Baliza* baliza;
        double x, y;       // Destino with no lead
        double x100, y100; // 100 units along the gate
    };
    const Caso casos[] = {{0, &m0, 1000, 0, 1100, 0},
                          {1, &m1, 2000, 500, 2000, 600},
                          {-1, nullptr, 100, 40, 100, 40},
                          {2, nullptr, 100, 40, 100, 40},
                          {-7, nullptr, 100, 40, 100, 40}};
    Coche coche;
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << "siguienteBaliza " << c.siguiente);
        coche.siguienteBaliza = c.siguiente;
        EXPECT_EQ(c.baliza, circuito.SiguienteBaliza(coche));
        const Vector2D d = circuito.Destino(coche);
        EXPECT_EQ(c.x, d.x);
        EXPECT_EQ(c.y, d.y);
        const Vector2D adelante = circuito.Destino(coche, 100.0);
        EXPECT_NEAR(c.x100, adelante.x, 1e-9);
        EXPECT_NEAR(c.y100, adelante.y, 1e-9);
    }
    EXPECT_EQ(100.0, circuito.CentroSalida().x);
    EXPECT_EQ(40.0, circuito.CentroSalida().y);
}

namespace {

/// The test's own driver: heads roughly for the next target with random
/// pedals and steering, so the cars bunch up, collide and hit posts.
class ControlGuion : public Control {
  public:
    ControlGuion(Coche* coche, Circuito* circuito, unsigned semilla)
        : coche(coche), circuito(circuito), azar(semilla) {}

    void Actualizar() override {
        const Vector2D t = circuito->Destino(*coche, 60.0);
        const double error = std::remainder(
            std::atan2(t.y - coche->y, t.x - coche->x) - coche->orientacion, 2 * M_PI);
        std::uniform_int_distribution<int> dado(0, 9);
        const int tirada = dado(azar);
        acelerar = tirada < 8 && coche->velocidad < 4.0;
        frenar = tirada == 9 || coche->velocidad > 5.0;
        derecha = error > 0.05 || tirada == 3;
        izquierda = error < -0.05 || tirada == 4;
    }

  private:
    Coche* coche;
    Circuito* circuito;
    std::mt19937 azar;
};

} // namespace

TEST(CarreraConGuion, MilesDeTicksCoherentes) {
    Parrilla p;
    p.circuito.Cargar("cuadrado 5\n300 -150 300 250\n"
                      "900 -150 90\n1300 500 180\n500 1150 270\n-300 500 0\n",
                      ORIGEN);
    const int n = static_cast<int>(p.circuito.balizas.size());
    std::vector<ControlGuion> conductores;
    conductores.reserve(8);
    for (int i = 0; i < 8; ++i) {
        conductores.emplace_back(&p.coches[i], &p.circuito, 17u + i);
        p.coches[i].PonerControl(&conductores[i]);
    }
    int antesVueltas[8] = {}, antesSiguiente[8] = {};
    int vueltasTotales = 0;
    for (int tick = 0; tick < 30000; ++tick) {
        p.circuito.Actualizar();
        std::set<const Coche*> vistos(p.circuito.clasificacion.begin(),
                                      p.circuito.clasificacion.end());
        ASSERT_EQ(8u, p.circuito.clasificacion.size());
        ASSERT_EQ(8u, vistos.size());
        for (int i = 0; i < 8; ++i) {
            const Coche& c = p.coches[i];
            ASSERT_TRUE(Finito(c)) << "car " << i << " tick " << tick;
            ASSERT_TRUE(vistos.count(&c));
            const int s0 = antesSiguiente[i];
            const bool igual = c.vueltas == antesVueltas[i] && c.siguienteBaliza == s0;
            const bool baliza = c.vueltas == antesVueltas[i] && s0 >= 0 &&
                                c.siguienteBaliza == (s0 + 1 == n ? -1 : s0 + 1);
            const bool vuelta =
                c.vueltas == antesVueltas[i] + 1 && s0 == -1 && c.siguienteBaliza == 0;
            ASSERT_TRUE(igual || baliza || vuelta) << "car " << i << " tick " << tick;
            vueltasTotales += c.vueltas - antesVueltas[i];
            antesVueltas[i] = c.vueltas;
            antesSiguiente[i] = c.siguienteBaliza;
        }
        for (Objeto* o : p.circuito.objetos)
            ASSERT_TRUE(o->impulsos.empty());
    }
    EXPECT_GT(vueltasTotales, 8); // the drivers actually raced
}
