#include "video/LimiteFotogramas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr std::int64_t SEGUNDO = 1000000; // microseconds

// Runs a frame loop on a simulated clock for a while and returns the time of every frame.
// Each turn asks the limiter, sleeps as Esperar does (whole milliseconds, rounded down, plus
// the system's lateness in waking up), draws for dibujo microseconds.
std::vector<std::int64_t> Simular(LimiteFotogramas& limite, std::int64_t dibujo,
                                  std::int64_t retrasoDespertar, std::int64_t duracion,
                                  std::int64_t inicio = 0) {
    std::vector<std::int64_t> cuadros;
    std::int64_t t = inicio;
    while (t < inicio + duracion) {
        const std::int64_t ms = limite.Espera(t) / 1000;
        if (ms > 0)
            t += ms * 1000 + retrasoDespertar;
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
    // Sleeps rounded down to whole milliseconds may bring a frame less than one forward.
    for (std::size_t i = 1; i < despues.size(); i++)
        EXPECT_GT(despues[i] - despues[i - 1], 9000) << "frame " << i;
    EXPECT_LE(MaximoEnUnSegundo(despues), 101);
}

} // namespace
