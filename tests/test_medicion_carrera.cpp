// Race measurement: lap times, waits for a marker, loops of the direction of travel, statistics.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "world/Coche.h"
#include "world/MedicionCarrera.h"

namespace {

constexpr double GRADO = M_PI / 180.0;

/// One observed tick of a car: direction of travel in degrees (any number of turns;
/// the car's own reading is the wrapped atan2 value), speed, next marker.
struct Paso {
    double grados;
    double velocidad;
    int siguienteBaliza;
};

/// A steady turn from desde to hasta degrees in steps of paso, at speed 1.
std::vector<Paso> Arco(double desde, double hasta, double paso, int baliza = 0) {
    std::vector<Paso> pasos;
    const int n = static_cast<int>(std::lround(std::fabs(hasta - desde) / paso));
    const double signo = hasta >= desde ? 1.0 : -1.0;
    for (int i = 0; i <= n; ++i)
        pasos.push_back({desde + signo * paso * i, 1.0, baliza});
    return pasos;
}

std::vector<Paso> Unir(std::vector<std::vector<Paso>> partes) {
    std::vector<Paso> todo;
    for (const auto& p : partes)
        todo.insert(todo.end(), p.begin(), p.end());
    return todo;
}

int BuclesDe(const std::vector<Paso>& pasos) {
    MedicionCarrera m(1);
    Coche c;
    int t = 0;
    for (const Paso& p : pasos) {
        // As the car computes it: atan2 of its velocity, within (-pi, pi].
        c.angulo = std::atan2(std::sin(p.grados * GRADO), std::cos(p.grados * GRADO));
        c.velocidad = p.velocidad;
        c.siguienteBaliza = p.siguienteBaliza;
        m.Observar(0, ++t, c);
    }
    return m.Bucles(0);
}

struct CasoBucle {
    const char* que;
    std::vector<Paso> pasos;
    int bucles;
};

} // namespace

TEST(MedicionCarrera, Bucles) {
    const std::vector<Paso> parado = {{0, 0.0, 0}, {180, 0.0, 0}, {-90, 0.01, 0}, {90, 0.0, 0}};
    const CasoBucle casos[] = {
        {"clockwise 370", Arco(0, 370, 10), 1},
        {"anticlockwise 370", Arco(0, -370, 10), 1},
        {"350 is no circle", Arco(0, 350, 10), 0},
        {"exactly 360", Arco(0, 360, 5), 1},
        {"starting across the wrap at 180", Arco(175, 545, 5), 1},
        {"anticlockwise across the wrap", Arco(-170, -540, 5), 1},
        {"two circles", Arco(0, 730, 10), 2},
        {"370 and a bit more is still one", Arco(0, 400, 10), 1},
        {"progress halfway resets the turn", Unir({Arco(0, 180, 10, 0), Arco(190, 370, 10, 1)}), 0},
        {"progress after a full circle keeps it",
         Unir({Arco(0, 370, 10, 0), Arco(380, 390, 10, 1)}), 1},
        {"weaving is no circle",
         Unir({Arco(0, 170, 10), Arco(160, -170, 10), Arco(-160, 170, 10), Arco(160, -170, 10)}),
         0},
        {"there and back is no circle", Unir({Arco(0, 300, 10), Arco(290, -50, 10)}), 0},
        {"at rest the direction means nothing",
         Unir({Arco(0, 170, 10), parado, Arco(170, 340, 10), parado, Arco(340, 350, 10)}), 0},
        {"turning on through a stop still counts",
         Unir({Arco(0, 170, 10), parado, Arco(180, 370, 10)}), 1},
        {"steps just under half a turn", Arco(0, 3 * 179, 179), 1},
    };
    for (const CasoBucle& c : casos)
        EXPECT_EQ(c.bucles, BuclesDe(c.pasos)) << c.que;
}

TEST(MedicionCarrera, TiemposDeVueltaYLlegada) {
    MedicionCarrera m(2);
    Coche c;
    for (int t = 1; t <= 900; ++t) {
        if (t == 300 || t == 550 || t == 800)
            ++c.vueltas;
        c.terminado = c.vueltas == 3;
        m.Observar(1, t, c);
    }
    EXPECT_EQ((std::vector<int>{300, 250, 250}), m.TiemposVuelta(1));
    EXPECT_EQ(800, m.Llegada(1));
    EXPECT_TRUE(m.TiemposVuelta(0).empty());
    EXPECT_EQ(-1, m.Llegada(0));
    // Observed after finishing, nothing changes.
    c.vueltas = 7;
    c.siguienteBaliza = 4;
    m.Observar(1, 5000, c);
    EXPECT_EQ(3u, m.TiemposVuelta(1).size());
    EXPECT_EQ(800, m.Llegada(1));
}

TEST(MedicionCarrera, PeorEsperaHastaElAvance) {
    MedicionCarrera m(1);
    Coche c;
    // Marker 0 passed at tick 100, marker 1 at 400, then the start line is next: 300
    // ticks waiting for marker 1. The car is then watched for 200 ticks more.
    for (int t = 1; t <= 600; ++t) {
        if (t == 100)
            c.siguienteBaliza = 1;
        if (t == 400)
            c.siguienteBaliza = -1;
        m.Observar(0, t, c);
    }
    EXPECT_EQ(300, m.PeorEspera(0));
    EXPECT_EQ(1, m.BalizaEsperada(0));

    // A car still waiting when watching ends: its open wait counts.
    MedicionCarrera n(1);
    Coche d;
    for (int t = 1; t <= 50; ++t)
        n.Observar(0, t, d);
    EXPECT_EQ(50, n.PeorEspera(0));
    EXPECT_EQ(0, n.BalizaEsperada(0));
}

TEST(MedicionCarrera, BuclesPorVuelta) {
    MedicionCarrera m(1);
    Coche c;
    std::vector<Paso> circulo = Arco(0, 360, 10);
    int t = 0;
    auto circular = [&]() {
        for (const Paso& p : circulo) {
            c.angulo = std::atan2(std::sin(p.grados * GRADO), std::cos(p.grados * GRADO));
            c.velocidad = 1.0;
            m.Observar(0, ++t, c);
        }
    };
    circular();
    EXPECT_DOUBLE_EQ(1.0, m.BuclesPorVuelta(0)); // no lap yet counts as one
    circular();
    ++c.vueltas;
    m.Observar(0, ++t, c);
    EXPECT_DOUBLE_EQ(2.0, m.BuclesPorVuelta(0));
    ++c.vueltas;
    m.Observar(0, ++t, c);
    EXPECT_DOUBLE_EQ(1.0, m.BuclesPorVuelta(0));
}

TEST(MedicionCarrera, Resumir) {
    const struct {
        std::vector<double> valores;
        double mejor, mediana, peor;
        int cuantos;
    } casos[] = {
        {{}, 0, 0, 0, 0},
        {{5}, 5, 5, 5, 1},
        {{3, 1, 2}, 1, 2, 3, 3},
        {{4, 1, 3, 2}, 1, 2.5, 4, 4},
        {{9, 2, 9, 2}, 2, 5.5, 9, 4},
        {{7, 7, 7, 1, 100}, 1, 7, 100, 5},
        {{0.5, -1}, -1, -0.25, 0.5, 2},
    };
    for (const auto& c : casos) {
        const MedicionCarrera::Resumen r = MedicionCarrera::Resumir(c.valores);
        EXPECT_DOUBLE_EQ(c.mejor, r.mejor) << c.valores.size();
        EXPECT_DOUBLE_EQ(c.mediana, r.mediana) << c.valores.size();
        EXPECT_DOUBLE_EQ(c.peor, r.peor) << c.valores.size();
        EXPECT_EQ(c.cuantos, r.cuantos);
    }
}
