// Eight computer drivers race the shipped track headless, as the race steps it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/support/Finito.h"
#include "tests/support/ParrillaIA.h"
#include "tests/support/TextoPista.h"
#include "world/Baliza.h"

namespace {

constexpr int TICKS_POR_SEGUNDO = 100;
// Measured with trackcheck: the last car finishes at 2:13.22 and the longest
// wait for the next marker is 10.49 s. The bounds leave a wide margin.
constexpr int LIMITE_LLEGADA = 240 * TICKS_POR_SEGUNDO;
constexpr int LIMITE_ESPERA = 25 * TICKS_POR_SEGUNDO;

} // namespace

TEST(CarreraIA, TodosTerminanSinAtascarse) {
    ParrillaIA parrilla;
    Circuito& circuito = parrilla.circuito;
    Coche* coches = parrilla.coches;
    const std::string pista = std::string(VUELTA_SOURCE_DIR) + "/tracks/test.trk";
    circuito.Cargar(TextoPista(pista), pista);
    ASSERT_GE(circuito.balizas.size(), 8u);
    ASSERT_EQ(3, circuito.numeroVueltas);
    const double largoSalida =
        std::hypot(circuito.salidaX2 - circuito.salidaX1, circuito.salidaY2 - circuito.salidaY1);
    EXPECT_GE(largoSalida, 400.0); // the whole grid stands on the line

    int llegada[8], ultimoAvance[8] = {}, estado[8];
    for (int i = 0; i < 8; ++i) {
        llegada[i] = -1;
        estado[i] = coches[i].siguienteBaliza;
    }
    int terminados = 0;
    for (int t = 1; t <= LIMITE_LLEGADA && terminados < 8; ++t) {
        circuito.Actualizar();
        for (int i = 0; i < 8; ++i) {
            const Coche& c = coches[i];
            ASSERT_TRUE(Finito(c)) << "car " << i << " tick " << t;
            if (c.terminado) {
                if (llegada[i] < 0) {
                    llegada[i] = t;
                    ++terminados;
                }
                continue;
            }
            if (c.siguienteBaliza != estado[i]) {
                estado[i] = c.siguienteBaliza;
                ultimoAvance[i] = t;
            }
            ASSERT_LE(t - ultimoAvance[i], LIMITE_ESPERA)
                << "car " << i << " stuck before marker " << c.siguienteBaliza << " at tick " << t;
        }
    }
    for (int i = 0; i < 8; ++i) {
        EXPECT_GT(llegada[i], 0) << "car " << i << " did not finish";
        EXPECT_EQ(3, coches[i].vueltas);
    }
}
