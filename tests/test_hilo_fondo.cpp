// The background thread that stands in for the library's: it runs what is registered on
// its own thread, never more often than its period, not while held off, and not after the
// function is removed or the thread stopped, also when stopped from one of its functions;
// and, running by events, when its connection has input or it is woken, and otherwise
// seldom.
#include "app/HiloFondo.h"

#include <allegro.h>
#include <allegro/platform/aintunix.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

using Reloj = std::chrono::steady_clock;

std::atomic<int> llamadas{0};
std::atomic<int> fueraDelHilo{0};
std::atomic<bool> retenido{false};
std::atomic<int> llamadasRetenido{0};

void Contar(int enHilo) {
    llamadas++;
    if (enHilo != 1)
        fueraDelHilo++;
    if (retenido)
        llamadasRetenido++;
}

template <int N> void Nada(int) {}

std::atomic<int> paradas{0};

// What the library does when Xlib ends the program from the input function (the X
// connection lost): it removes its function and stops the thread, from the thread itself.
void PararDesdeDentro(int) {
    _bg_man_pthreads.disable_interrupts();
    _bg_man_pthreads.enable_interrupts();
    _bg_man_pthreads.unregister_func(PararDesdeDentro);
    _bg_man_pthreads.exit();
    paradas++;
}

// Waits, at most five seconds, until the condition holds.
bool Esperar(const std::function<bool()>& condicion) {
    const auto limite = Reloj::now() + std::chrono::seconds(5);
    while (!condicion()) {
        if (Reloj::now() > limite)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Reads what waits in the pipe, as the library's input function reads the X events.
int tuberia[2] = {-1, -1};
std::atomic<Reloj::time_point> ultimaLlamada{};
void Leer(int) {
    char c;
    while (read(tuberia[0], &c, 1) == 1) {
    }
    ultimaLlamada = Reloj::now();
    llamadas++;
}

void Periodos(int n) {
    std::this_thread::sleep_for(std::chrono::microseconds(HiloFondo::PERIODO * n));
}

} // namespace

TEST(HiloFondo, RunsWhatIsRegisteredOnItsThreadOncePerPeriodAndNotWhileHeldOff) {
    ASSERT_TRUE(HiloFondo::Instalar());
    bg_manager& fondo = _bg_man_pthreads;
    EXPECT_EQ(1, fondo.multi_threaded);
    ASSERT_EQ(0, fondo.init());
    ASSERT_EQ(0, fondo.register_func(Contar));

    // Never more often than the period, however the thread is woken.
    const auto inicio = Reloj::now();
    const int antes = llamadas;
    ASSERT_TRUE(Esperar([&] { return llamadas >= antes + 20; }));
    const auto transcurrido =
        std::chrono::duration_cast<std::chrono::microseconds>(Reloj::now() - inicio).count();
    EXPECT_LE(llamadas - antes, transcurrido / HiloFondo::PERIODO + 2);
    EXPECT_EQ(0, fueraDelHilo) << "called as if not from a thread";

    // Held off twice: nothing runs until both holds are released.
    fondo.disable_interrupts();
    fondo.disable_interrupts();
    EXPECT_EQ(2, fondo.interrupts_disabled());
    retenido = true;
    Periodos(3);
    fondo.enable_interrupts();
    EXPECT_EQ(1, fondo.interrupts_disabled());
    Periodos(3);
    retenido = false;
    fondo.enable_interrupts();
    EXPECT_EQ(0, fondo.interrupts_disabled());
    EXPECT_EQ(0, llamadasRetenido) << "ran while held off";
    const int liberado = llamadas;
    EXPECT_TRUE(Esperar([&] { return llamadas > liberado + 2; })) << "did not run again";

    // Removed: not called any more once the removal returns.
    ASSERT_EQ(0, fondo.unregister_func(Contar));
    EXPECT_EQ(-1, fondo.unregister_func(Contar));
    const int quitado = llamadas;
    Periodos(5);
    EXPECT_EQ(quitado, llamadas);
    fondo.exit();
}

TEST(HiloFondo, HoldsAsManyFunctionsAsTheLibraryAllowsAndStartsAgainAfterExit) {
    ASSERT_TRUE(HiloFondo::Instalar());
    bg_manager& fondo = _bg_man_pthreads;
    ASSERT_EQ(0, fondo.init());
    bg_func funciones[] = {Nada<0>,  Nada<1>,  Nada<2>,  Nada<3>, Nada<4>,  Nada<5>,
                           Nada<6>,  Nada<7>,  Nada<8>,  Nada<9>, Nada<10>, Nada<11>,
                           Nada<12>, Nada<13>, Nada<14>, Nada<15>};
    static_assert(sizeof(funciones) / sizeof(funciones[0]) == HiloFondo::MAXIMO_FUNCIONES);
    for (bg_func f : funciones)
        EXPECT_EQ(0, fondo.register_func(f));
    EXPECT_EQ(-1, fondo.register_func(Contar)) << "one more than the library's limit";
    fondo.exit();

    // A new start begins empty and runs again.
    ASSERT_EQ(0, fondo.init());
    ASSERT_EQ(0, fondo.register_func(Contar));
    const int antes = llamadas;
    EXPECT_TRUE(Esperar([&] { return llamadas > antes; }));
    fondo.exit();
    const int parado = llamadas;
    Periodos(3);
    EXPECT_EQ(parado, llamadas) << "ran after exit";
}

TEST(HiloFondo, StopsFromOneOfItsOwnFunctionsWithoutWaitingForItself) {
    ASSERT_TRUE(HiloFondo::Instalar());
    bg_manager& fondo = _bg_man_pthreads;
    ASSERT_EQ(0, fondo.init());
    ASSERT_EQ(0, fondo.register_func(Contar));
    ASSERT_EQ(0, fondo.register_func(PararDesdeDentro));
    ASSERT_TRUE(Esperar([] { return paradas > 0; })) << "the stop from inside never returned";
    const int parado = llamadas;
    Periodos(3);
    EXPECT_EQ(parado, llamadas) << "ran after being stopped";
    EXPECT_EQ(1, paradas);

    // It starts again as usual.
    ASSERT_EQ(0, fondo.init());
    ASSERT_EQ(0, fondo.register_func(Contar));
    EXPECT_TRUE(Esperar([&] { return llamadas > parado; }));
    fondo.exit();
}

TEST(HiloFondo, ByEventsRunsOnInputOrWhenWokenAndOtherwiseSeldom) {
    ASSERT_EQ(0, pipe(tuberia));
    for (int extremo : tuberia)
        ASSERT_NE(-1, fcntl(extremo, F_SETFL, O_NONBLOCK));
    ASSERT_TRUE(HiloFondo::Instalar());
    bg_manager& fondo = _bg_man_pthreads;
    ASSERT_EQ(0, fondo.init());
    ASSERT_EQ(0, fondo.register_func(Leer));
    HiloFondo::PorEventos(tuberia[0]);
    const int primera = llamadas;
    ASSERT_TRUE(Esperar([&] { return llamadas > primera; }));

    // Idle: only the longest wait brings it back.
    const int antes = llamadas;
    const auto inicio = Reloj::now();
    Periodos(30);
    const auto transcurrido =
        std::chrono::duration_cast<std::chrono::microseconds>(Reloj::now() - inicio).count();
    EXPECT_LE(llamadas - antes, transcurrido / HiloFondo::ESPERA_MAXIMA + 2);

    // Input or a wake-up: it runs well before the longest wait would have ended.
    using Avisar = std::function<void()>;
    const Avisar avisos[] = {[] { ASSERT_EQ(1, write(tuberia[1], "k", 1)); },
                             [] { HiloFondo::Despertar(); }};
    for (const Avisar& avisar : avisos) {
        std::vector<long> esperas;
        for (int i = 0; i < 5; i++) {
            Periodos(2); // past the period, so only the wait for input is left
            const int n = llamadas;
            const auto aviso = Reloj::now();
            avisar();
            ASSERT_TRUE(Esperar([&] { return llamadas > n; }));
            esperas.push_back(static_cast<long>(
                std::chrono::duration_cast<std::chrono::microseconds>(ultimaLlamada.load() - aviso)
                    .count()));
        }
        std::sort(esperas.begin(), esperas.end());
        EXPECT_LT(esperas[esperas.size() / 2], HiloFondo::ESPERA_MAXIMA / 2)
            << "median microseconds from the notice to the run";
    }

    // A second function (sound mixing, say) needs the period again.
    ASSERT_EQ(0, fondo.register_func(Nada<0>));
    const int conDos = llamadas;
    Periodos(2);
    const auto desde = Reloj::now();
    ASSERT_TRUE(Esperar([&] { return llamadas >= conDos + 12; }));
    EXPECT_LT(Reloj::now() - desde, std::chrono::microseconds(HiloFondo::ESPERA_MAXIMA * 5))
        << "ran by the longest wait, not by the period";
    fondo.exit();
    for (int extremo : tuberia)
        close(extremo);
}
