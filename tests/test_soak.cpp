// One hour of game time on the shipped track with eight computer cars, headless: the world
// stays finite, its containers keep their sizes and the heap does not grow.
#include <gtest/gtest.h>

#include <malloc.h>

#include <cmath>
#include <set>
#include <string>

#include "base/Excepcion.h"
#include "tests/support/Finito.h"
#include "tests/support/ParrillaIA.h"
#include "tests/support/TextoPista.h"
#include "world/Baliza.h"

#if defined(__SANITIZE_ADDRESS__)
// Declared here: GCC installs no sanitizer headers.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

constexpr int PASOS = 360000; // one hour at 100 ticks per second
constexpr int PASOS_ENTRE_CONTROLES = 1000;
constexpr int VUELTAS_SIN_FIN = 1000000; // nobody finishes: every car keeps being driven
constexpr long TOLERANCIA_BYTES = 4096;  // allocator slack between the two halves

// Bytes of heap in use by the program (the sanitizer's allocator replaces glibc's under ASan).
long BytesEnUso() {
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<long>(__sanitizer_get_current_allocated_bytes());
#else
    return static_cast<long>(mallinfo2().uordblks);
#endif
}

class Soak : public ::testing::Test, protected ParrillaIA {
  protected:
    void SetUp() override {
        const std::string pista = std::string(VUELTA_SOURCE_DIR) + "/tracks/test.trk";
        try {
            circuito.Cargar(TextoPista(pista), pista);
        } catch (const Excepcion& e) {
            const std::string mensaje = e.what();
            FAIL() << mensaje;
        }
        circuito.numeroVueltas = VUELTAS_SIN_FIN;
    }

    // Checks the whole world after a step; returns false at the first fault.
    ::testing::AssertionResult MundoSano(int paso) const {
        const int n = static_cast<int>(circuito.balizas.size());
        if (circuito.clasificacion.size() != COCHES)
            return ::testing::AssertionFailure() << "step " << paso << ": race order holds "
                                                 << circuito.clasificacion.size() << " cars";
        const std::set<const Coche*> vistos(circuito.clasificacion.begin(),
                                            circuito.clasificacion.end());
        if (vistos.size() != COCHES)
            return ::testing::AssertionFailure() << "step " << paso << ": a car is ranked twice";
        for (int i = 0; i < COCHES; ++i) {
            const Coche& c = coches[i];
            if (const ::testing::AssertionResult finito = Finito(c); !finito)
                return ::testing::AssertionFailure()
                       << "step " << paso << ": car " << i << " not finite: " << finito.message();
            if (!c.impulsos.empty())
                return ::testing::AssertionFailure()
                       << "step " << paso << ": car " << i << " keeps " << c.impulsos.size()
                       << " impulses";
            if (c.siguienteBaliza < -1 || c.siguienteBaliza >= n)
                return ::testing::AssertionFailure()
                       << "step " << paso << ": car " << i << " next marker " << c.siguienteBaliza;
            if (c.terminado || c.control == nullptr)
                return ::testing::AssertionFailure()
                       << "step " << paso << ": car " << i << " stopped racing";
        }
        for (const Baliza* b : circuito.balizas)
            if (!b->impulsos.empty())
                return ::testing::AssertionFailure()
                       << "step " << paso << ": a marker keeps impulses";
        return ::testing::AssertionSuccess();
    }
};

TEST_F(Soak, UnaHoraDeCarreraSinDerivas) {
    ASSERT_FALSE(HasFatalFailure());
    const size_t objetos = circuito.objetos.size();
    const size_t balizas = circuito.balizas.size();
    long bytesMitad = 0;
    for (int paso = 1; paso <= PASOS; ++paso) {
        circuito.Actualizar();
        if (paso % PASOS_ENTRE_CONTROLES == 0) {
            ASSERT_TRUE(MundoSano(paso));
        }
        if (paso == PASOS / 2)
            bytesMitad = BytesEnUso();
    }
    const long bytesFinal = BytesEnUso();
    EXPECT_LE(bytesFinal - bytesMitad, TOLERANCIA_BYTES)
        << "heap grew from " << bytesMitad << " to " << bytesFinal
        << " bytes in the second half hour";
    EXPECT_EQ(objetos, circuito.objetos.size());
    EXPECT_EQ(balizas, circuito.balizas.size());

    // The computer raced all hour (about 80 laps each): a car stuck anywhere falls short.
    for (int i = 0; i < COCHES; ++i)
        EXPECT_GE(coches[i].vueltas, 40) << "car " << i;
}

} // namespace
