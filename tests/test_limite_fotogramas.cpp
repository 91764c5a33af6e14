#include "video/LimiteFotogramas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr std::int64_t SEGUNDO = 1000000; // microseconds

// Runs a frame loop on a simulated clock for a while and returns the time of every frame.
// Each turn asks the limiter, sleeps as Esperar does (plus the system's lateness in waking
// up), draws for dibujo microseconds.
std::vector<std::int64_t> Simular(LimiteFotogramas& limite, std::int64_t dibujo,
                                  std::int64_t retrasoDespertar, std::int64_t duracion,
                                  std::int64_t inicio = 0) {
    std::vector<std::int64_t> cuadros;
    std::int64_t t = inicio;
    while (t < inicio + duracion) {
        const std::int64_t espera = limite.Espera(t);
        if (espera > 0)
            t += espera + retrasoDespertar;
        cuadros.push_back(t);
        t += dibujo;
    }
    return cuadros;
}

// The most frames that fall within any one second.
int MaximoEnUnSegundo(const std::vector<std::int64_t>& cuadros) {
    int maximo = 0;
    std::size_t inicio = 0;
    for (std::size_t fin = 0; fin < cuadros.size(); fin++) {
        while (cuadros[fin] - cuadros[inicio] >= SEGUNDO)
            inicio++;
        maximo = std::max(maximo, static_cast<int>(fin - inicio + 1));
    }
    return maximo;
}

struct CasoRitmo {
    const char* nombre;
    int limite;                    // frames a second asked for
    std::int64_t dibujo;           // microseconds to draw one frame
    std::int64_t retrasoDespertar; // microseconds a sleep overruns
    int esperadosEnDiezSegundos;
};

class RitmoFotogramas : public ::testing::TestWithParam<CasoRitmo> {};

TEST_P(RitmoFotogramas, HoldsTheRateWithoutBursts) {
    const CasoRitmo& c = GetParam();
    LimiteFotogramas limite(c.limite);
    EXPECT_TRUE(limite.Activo());
    const auto cuadros = Simular(limite, c.dibujo, c.retrasoDespertar, 10 * SEGUNDO);
    EXPECT_NEAR(c.esperadosEnDiezSegundos, static_cast<int>(cuadros.size()), 2);
    EXPECT_LE(MaximoEnUnSegundo(cuadros), c.limite + 1);
}

INSTANTIATE_TEST_SUITE_P(
    LimiteFotogramas, RitmoFotogramas,
    ::testing::Values(CasoRitmo{"HundredQuickFrames", 100, 400, 80, 1000},
                      CasoRitmo{"SixtyQuickFrames", 60, 400, 80, 600},
                      CasoRitmo{"ThirtyInstantFramesExactSleeps", 30, 0, 0, 300},
                      CasoRitmo{"SleepsOverrunByAlmostAMillisecond", 100, 400, 900, 1000},
                      CasoRitmo{"FramesSlowerThanTheLimit", 100, 25000, 80, 400},
                      CasoRitmo{"LimitAboveWhatTheLoopDraws", 1000, 1500, 80, 6667}),
    [](const ::testing::TestParamInfo<CasoRitmo>& i) { return std::string(i.param.nombre); });

TEST(LimiteFotogramas, WithoutLimitNeverWaits) {
    for (int sinLimite : {0, -5}) {
        LimiteFotogramas limite(sinLimite);
        EXPECT_FALSE(limite.Activo());
        for (std::int64_t t : {0, 1, 2, 500, 501, 1000000})
            EXPECT_EQ(0, limite.Espera(t)) << "limit " << sinLimite << ", time " << t;
    }
}

TEST(LimiteFotogramas, WaitsOutTheRestOfThePeriod) {
    LimiteFotogramas limite(100);
    EXPECT_EQ(0, limite.Espera(5000)) << "the first frame is drawn at once";
    EXPECT_EQ(7000, limite.Espera(8000)); // due at 15000
    EXPECT_EQ(0, limite.Espera(28000)) << "late by 3 ms: drawn at once";
    EXPECT_EQ(4000, limite.Espera(31000)) << "the grid holds: the next is due at 35000";
}

TEST(LimiteFotogramas, AfterAStallStartsAgainWithoutABurst) {
    LimiteFotogramas limite(100);
    Simular(limite, 400, 0, SEGUNDO);
    // Half a second without frames (a stall, a slow load): the next frame comes at once and
    // the ones after it keep their distance instead of making up the lost frames.
    const auto despues = Simular(limite, 400, 0, SEGUNDO, SEGUNDO + SEGUNDO / 2);
    ASSERT_GE(despues.size(), 3u);
    EXPECT_EQ(SEGUNDO + SEGUNDO / 2, despues[0]);
    for (std::size_t i = 1; i < despues.size(); i++)
        EXPECT_GE(despues[i] - despues[i - 1], 10000) << "frame " << i;
    EXPECT_LE(MaximoEnUnSegundo(despues), 101);
}

// A race at 100 frames a second on the 100 Hz world, whose steps come from another clock
// (the library's timer: 9999.4 microseconds, late by up to a fifth of a millisecond). On a
// fixed grid, steps that fall near the grid's times leave frames with no step (the last
// picture again) beside frames with two. Waiting for the step moves the grid behind the
// steps: each frame shows one new step, and such waits stay rare.
TEST(LimiteFotogramas, FramesFollowTheSteps) {
    constexpr std::int64_t PASO = 9999;    // microseconds between the world's steps
    constexpr std::int64_t DIBUJO = 400;   // microseconds to draw a frame
    constexpr std::int64_t DESPERTAR = 80; // microseconds a sleep overruns
    constexpr std::int64_t DURACION = 10 * SEGUNDO;
    for (const std::int64_t fase : {0, 40, 300, 5000, 9950}) {
        SCOPED_TRACE(::testing::Message() << "first step at " << fase << " us");
        std::uint32_t azar = 12345;
        std::vector<std::int64_t> pasos; // when each step is due
        for (std::int64_t k = 0; fase + k * PASO < DURACION + SEGUNDO; k++) {
            azar = azar * 1103515245u + 12345u;
            pasos.push_back(fase + k * PASO + (azar >> 16) % 200);
        }
        LimiteFotogramas limite(100);
        std::int64_t t = 0;
        std::size_t vistos = 0; // steps run when the last frame was drawn
        int cuadros = 0, dobles = 0, esperas = 0;
        bool primero = true;
        while (t < DURACION) {
            std::size_t hechos = vistos;
            while (hechos < pasos.size() && pasos[hechos] <= t)
                hechos++;
            if (hechos == vistos && !primero) {
                t += limite.EsperaPaso(t) + DESPERTAR;
                esperas++;
                continue;
            }
            dobles += hechos > vistos + 1;
            vistos = hechos;
            primero = false;
            cuadros++;
            t += DIBUJO;
            const std::int64_t espera = limite.Espera(t);
            if (espera > 0)
                t += espera + DESPERTAR;
        }
        EXPECT_NEAR(static_cast<int>(DURACION / PASO), cuadros, 10);
        EXPECT_LE(dobles, cuadros / 100) << "frames that skip a step";
        EXPECT_LE(esperas, cuadros / 50) << "waits for a step";
    }
}

} // namespace
