// The one race loop that local races, network races and replays share: what it draws, when it
// rests and when it is left, on a stand-in window.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "base/FicheroCircuito.h"
#include "play/ModoRepeticion.h"
#include "race/BucleCarrera.h"
#include "race/Carrera.h"
#include "race/ModoResultados.h"
#include "replay/Repeticion.h"
#include "replay/Reproduccion.h"
#include "tests/support/AllegroFixture.h"
#include "video/LimiteFotogramas.h"

namespace {

/// A mode whose every due tick is a step of the clock alone, that leaves on Esc.
class ModoReloj : public ModoCarrera {
  public:
    explicit ModoReloj(Carrera& carrera) : carrera(carrera) {}
    bool Turno(const TeclasCarrera& teclas, std::atomic<int>& ticks) override {
        ++turnos;
        if (teclas.enter)
            ++enters;
        if (teclas.salir)
            return false;
        for (; ticks > 0; --ticks)
            ++carrera.reloj;
        relojes.push_back(carrera.reloj);
        return true;
    }
    Carrera& carrera;
    int turnos = 0;
    int enters = 0;
    std::vector<int> relojes; ///< the race time after each turn that went on
};

/// A race on this machine, as the game runs one.
class ModoLocal : public ModoCarrera {
  public:
    explicit ModoLocal(Carrera& carrera) : carrera(carrera) {}
    bool Turno(const TeclasCarrera& teclas, std::atomic<int>& ticks) override {
        return carrera.Turno(teclas.salir, teclas.enter, ticks);
    }
    Carrera& carrera;
};

/// A stand-in window: each read of the keys is one turn's time, in which the ticks of
/// `ticksPorTurno` (cycled) come due; it presses Enter on every `enterCada`-th turn and Esc
/// once the race clock reaches `hasta`. Frames drawn are noted by the race time they show.
struct VentanaGuion {
    std::vector<int> ticksPorTurno;
    int hasta = 0;
    int enterCada = 0;
    const Carrera* carrera = nullptr;
    std::atomic<int>* ticks = nullptr;
    int lecturas = 0;
    int alimentados = 0; ///< ticks fed so far
    std::vector<int> fotogramas;
    std::vector<int> luces;           ///< the start lights of each frame
    std::vector<int> entersTrasTicks; ///< the ticks fed before each press of Enter

    BucleCarrera::Ventana Ventana() {
        BucleCarrera::Ventana v;
        v.leerTeclas = [this] {
            const int antes = alimentados;
            *ticks += ticksPorTurno[lecturas % ticksPorTurno.size()];
            alimentados += ticksPorTurno[lecturas % ticksPorTurno.size()];
            ++lecturas;
            TeclasCarrera t;
            t.enter = enterCada > 0 && lecturas % enterCada == 0;
            if (t.enter)
                entersTrasTicks.push_back(antes);
            t.salir = carrera->reloj >= hasta;
            return t;
        };
        v.dibujar = [this](int luz) {
            fotogramas.push_back(carrera->reloj);
            luces.push_back(luz);
        };
        return v;
    }
};

bool CadaFotogramaMuestraUnPasoNuevo(const std::vector<int>& fotogramas) {
    return std::adjacent_find(fotogramas.begin(), fotogramas.end(), std::greater_equal<int>()) ==
           fotogramas.end();
}

} // namespace

TEST(BucleCarrera, WithALimitOnlyTurnsThatSteppedDrawWithoutOneEveryTurnDraws) {
    struct Caso {
        int fotogramasPorSegundo;
        std::vector<int> ticksPorTurno;
    };
    // Steps in bursts, one at a time and none for several turns: the frame limit is high
    // so that the loop rests little.
    for (const Caso& caso : {Caso{0, {1}}, Caso{0, {0, 0, 3}}, Caso{100000, {1}},
                             Caso{100000, {0, 0, 3}}, Caso{100000, {0, 1, 0, 0, 0, 2}}}) {
        SCOPED_TRACE(caso.fotogramasPorSegundo);
        Carrera carrera;
        ModoReloj modo(carrera);
        std::atomic<int> ticks{0};
        LimiteFotogramas limite(caso.fotogramasPorSegundo);
        VentanaGuion ventana{caso.ticksPorTurno, 60, 5, &carrera, &ticks, 0, 0, {}, {}, {}};
        CuentaAtras sinLuces(false);
        BucleCarrera::Correr(carrera, modo, sinLuces, ticks, limite, ventana.Ventana());

        EXPECT_GE(carrera.reloj, 60);
        EXPECT_EQ(ventana.lecturas, modo.turnos) << "one read of the keys a turn";
        EXPECT_EQ(modo.turnos / 5, modo.enters) << "the keys reach the mode as read";
        // Without a limit every turn that goes on draws; with one, only those that stepped.
        std::vector<int> esperados = modo.relojes;
        if (limite.Activo())
            esperados.erase(std::unique(esperados.begin(), esperados.end()), esperados.end());
        EXPECT_EQ(esperados, ventana.fotogramas);
    }
}

TEST(BucleCarrera, WithALimitAChangeOfTheModesPictureDrawsThoughTheClockStands) {
    /// A paused replay: the ticks go by, the clock stands, now and then its picture changes.
    class ModoParado : public ModoCarrera {
      public:
        bool Turno(const TeclasCarrera& teclas, std::atomic<int>& ticks) override {
            if (teclas.salir)
                return false;
            ticks = 0;
            if (++turnos % 3 == 0)
                cambiosPorTurno.push_back(++cambios);
            return true;
        }
        int Cambios() const override { return cambios; }
        int turnos = 0, cambios = 0;
        std::vector<int> cambiosPorTurno;
    };
    Carrera carrera;
    ModoParado modo;
    std::atomic<int> ticks{0};
    LimiteFotogramas limite(100000);
    int lecturas = 0, fotogramas = 0;
    BucleCarrera::Ventana ventana;
    ventana.leerTeclas = [&] {
        ticks += 1;
        TeclasCarrera t;
        t.salir = ++lecturas > 30;
        return t;
    };
    ventana.dibujar = [&](int) { ++fotogramas; };
    CuentaAtras sinLuces(false);
    BucleCarrera::Correr(carrera, modo, sinLuces, ticks, limite, ventana);
    EXPECT_EQ(0, carrera.reloj);
    EXPECT_EQ(30, modo.turnos);
    // The first frame, then one for each change: none for the turns in which nothing moved.
    EXPECT_EQ(1 + static_cast<int>(modo.cambiosPorTurno.size()), fotogramas);
}

TEST(BucleCarrera, AReplayAtAFrameLimitDrawsEachStepOnceAndMatchesItsRecording) {
    const std::string ruta = std::string(VUELTA_SOURCE_DIR) + "/tests/replays/test_1j.vrp";
    Repeticion repeticion;
    std::string error;
    ASSERT_TRUE(Repeticion::LeerFichero(ruta, repeticion, error)) << error;
    Reproduccion reproduccion;
    Carrera carrera;
    reproduccion.Preparar(repeticion, ruta, carrera, 640, 480);
    ModoRepeticion modo(carrera, reproduccion);
    std::atomic<int> ticks{0};
    LimiteFotogramas limite(100000);
    // Past the first fifteen stored hashes, each compared as the loop steps.
    VentanaGuion ventana{{0, 4, 0}, 1550, 0, &carrera, &ticks, 0, 0, {}, {}, {}};
    CuentaAtras sinLuces(false);
    EXPECT_NO_THROW(
        BucleCarrera::Correr(carrera, modo, sinLuces, ticks, limite, ventana.Ventana()));

    EXPECT_FALSE(reproduccion.Diverge());
    EXPECT_GE(reproduccion.Comprobadas(), 15);
    EXPECT_TRUE(CadaFotogramaMuestraUnPasoNuevo(ventana.fotogramas));
    EXPECT_GE(static_cast<int>(ventana.fotogramas.size()), 1550 / 4 - 1);
}

TEST(BucleCarrera, TheStartLightsCountThreeSecondsInWhichNothingStepsThenGoIsStepZero) {
    for (int fotogramasPorSegundo : {0, 100000}) {
        SCOPED_TRACE(fotogramasPorSegundo);
        Carrera carrera;
        ModoReloj modo(carrera);
        std::atomic<int> ticks{0};
        LimiteFotogramas limite(fotogramasPorSegundo);
        CuentaAtras cuenta(true);
        // Enter on every third turn: it means nothing before "go".
        VentanaGuion ventana{{0, 7, 1}, 450, 3, &carrera, &ticks, 0, 0, {}, {}, {}};
        BucleCarrera::Correr(carrera, modo, cuenta, ticks, limite, ventana.Ventana());

        // Every tick fed went to the lights or to a step: none lost, none stepped twice.
        EXPECT_EQ(ventana.alimentados, 300 + carrera.reloj + ticks.load());
        std::vector<int> vistas; // the lights in the order first shown
        for (std::size_t i = 0; i < ventana.luces.size(); ++i) {
            if (vistas.empty() || vistas.back() != ventana.luces[i])
                vistas.push_back(ventana.luces[i]);
            if (ventana.luces[i] > 0) {
                EXPECT_EQ(0, ventana.fotogramas[i]) << "a step before go, frame " << i;
            } else if (ventana.luces[i] == 0) {
                EXPECT_LT(ventana.fotogramas[i], CuentaAtras::TICKS_POR_LUZ);
            }
        }
        EXPECT_EQ((std::vector<int>{3, 2, 1, 0, -1}), vistas);
        // The lights take the first 300 ticks fed: only the presses after those reach the race.
        const auto trasSalida =
            std::count_if(ventana.entersTrasTicks.begin(), ventana.entersTrasTicks.end(),
                          [](int antes) { return antes >= 300; });
        EXPECT_LT(trasSalida, static_cast<long>(ventana.entersTrasTicks.size()));
        EXPECT_EQ(trasSalida, modo.enters);
    }
}

/// A race over the network holds the lights until the moment every machine starts from: the
/// ticks due until then are dropped, and the lights then count their whole three seconds.
TEST(BucleCarrera, TheStartLightsWaitUntilTheModeMayCount) {
    constexpr int ESPERA = 50; // turns before the shared start
    class ModoEnEspera : public ModoReloj {
      public:
        using ModoReloj::ModoReloj;
        bool PuedeContar() const override { return turnos > ESPERA; }
    };
    Carrera carrera;
    ModoEnEspera modo(carrera);
    std::atomic<int> ticks{0};
    LimiteFotogramas limite(0);
    CuentaAtras cuenta(true);
    VentanaGuion ventana{{1}, 40, 0, &carrera, &ticks, 0, 0, {}, {}, {}};
    BucleCarrera::Correr(carrera, modo, cuenta, ticks, limite, ventana.Ventana());

    EXPECT_EQ(ventana.alimentados, ESPERA + 300 + carrera.reloj + ticks.load());
    for (int i = 0; i < ESPERA; ++i)
        EXPECT_EQ(3, ventana.luces[i]) << "the lights counted before the start, frame " << i;
    EXPECT_GE(carrera.reloj, 40);
}

TEST(BucleCarrera, EscDuringTheStartLightsLeavesWithoutAStep) {
    Carrera carrera;
    ModoReloj modo(carrera);
    std::atomic<int> ticks{0};
    LimiteFotogramas limite(0);
    CuentaAtras cuenta(true);
    VentanaGuion ventana{{10}, 0, 0, &carrera, &ticks, 0, 0, {}, {}, {}}; // Esc at once
    BucleCarrera::Correr(carrera, modo, cuenta, ticks, limite, ventana.Ventana());
    EXPECT_EQ(1, modo.turnos);
    EXPECT_EQ(0, carrera.reloj);
    EXPECT_TRUE(ventana.fotogramas.empty());
}

// The lights only delay the first step: from "go" the race is the one without them.
TEST(BucleCarrera, ARaceAfterTheStartLightsIsTheRaceWithoutThem) {
    IniciarAllegroSinPantalla(); // the race reads its drivers from the configuration
    std::uint64_t huellas[2] = {};
    for (int conLuces = 0; conLuces < 2; ++conLuces) {
        Carrera carrera;
        const std::string ruta = VUELTA_SOURCE_DIR "/tracks/test.trk";
        std::string texto, error;
        ASSERT_TRUE(FicheroCircuito::Leer(ruta, texto, error)) << error;
        carrera.Preparar(1, texto, ruta, 640, 480);
        ModoLocal modo(carrera);
        std::atomic<int> ticks{0};
        LimiteFotogramas limite(0);
        CuentaAtras cuenta(conLuces == 1);
        VentanaGuion ventana{{1}, 900, 0, &carrera, &ticks, 0, 0, {}, {}, {}};
        BucleCarrera::Correr(carrera, modo, cuenta, ticks, limite, ventana.Ventana());
        ASSERT_EQ(900, carrera.reloj);
        huellas[conLuces] = carrera.HashEstado();
    }
    EXPECT_EQ(huellas[0], huellas[1]);
}

// The results table's keys, turn by turn: they act when pressed, not while held from before.
TEST(BucleCarrera, TheResultsTableLeavesOnTheKeyPressedThere) {
    IniciarAllegroSinPantalla();
    using E = ModoResultados::Eleccion;
    const TeclasCarrera nada, esc{true}, cerrar{true, true}, enter{false, false, true},
        r{false, false, false, true}, izquierda{false, false, false, false, true},
        derecha{false, false, false, false, false, true};
    struct Caso {
        const char* que;
        std::vector<TeclasCarrera> turnos;
        E eleccion;
    };
    for (const Caso& caso : {
             Caso{"Enter", {nada, enter}, E::MENU},
             Caso{"Esc", {nada, nada, esc}, E::MENU},
             Caso{"R", {nada, r}, E::OTRA_VEZ},
             Caso{"Left", {nada, izquierda}, E::ANTERIOR},
             Caso{"Right", {nada, derecha}, E::SIGUIENTE},
             // Held as the table opens (the Enter of the race, a player steering): only a new
             // press counts.
             Caso{"Enter held", {enter, enter, nada, enter}, E::MENU},
             Caso{"Left held, then Right", {izquierda, izquierda, derecha}, E::SIGUIENTE},
             Caso{"the close button, held from the race", {cerrar}, E::MENU},
         }) {
        SCOPED_TRACE(caso.que);
        const std::string ruta = VUELTA_SOURCE_DIR "/tracks/test.trk";
        std::string texto, error;
        ASSERT_TRUE(FicheroCircuito::Leer(ruta, texto, error)) << error;
        Carrera carrera;
        carrera.Preparar(1, texto, ruta, 640, 480);
        ModoResultados modo(carrera);
        std::atomic<int> ticks{0};
        std::size_t turno = 0;
        for (; turno < caso.turnos.size(); ++turno) {
            ticks = 3;
            if (!modo.Turno(caso.turnos[turno], ticks))
                break;
            EXPECT_EQ(0, ticks.load()) << "the world goes on stepping behind the table";
        }
        EXPECT_EQ(caso.turnos.size() - 1, turno) << "left on the last turn, not before";
        EXPECT_EQ(caso.eleccion, modo.Elegida());
        EXPECT_EQ(3 * static_cast<int>(turno), carrera.reloj);
    }
}
