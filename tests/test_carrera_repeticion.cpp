/*
 * Checks that a race is deterministic: equal inputs must give the same state hash after every
 * step, which is what lets a replay be verified. Races are stepped from known drivers and their
 * hash sequences compared, across memory addresses, window sizes, ways of grouping steps into
 * turns, and between a recorded race and its replay. Scripted drivers need a car and a track, so
 * they are linked after the race is prepared and before its first step. The recorder wraps a
 * scripted driver and fills a stream, which the replay driver reads once the original race is
 * over.
 */
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Entradas.h"
#include "controls/ControlGrabador.h"
#include "controls/ControlGuion.h"
#include "controls/ControlRepeticion.h"
#include "controls/FlujoEntradas.h"
#include "race/Carrera.h"
#include "tests/support/AllegroFixture.h"

namespace {

// One lap is enough for these tests and lets all eight cars finish well inside the step limits
// used below.
const char* const PISTA_CUADRADA = "cuadrado 1\n"
                                   "0 0 0 500\n"
                                   "1000 250 90\n"
                                   "1000 1000 180\n"
                                   "-500 1000 270\n"
                                   "-500 250 0\n";

const char* const ORIGEN = "Track file \"cuadrado.trk\"";

// Races prepared without explicit drivers take them from the configuration, so player 1 is fixed
// here to the keyboard.
class CarreraRepeticionTest : public AllegroTest {
  protected:
    void SetUp() override { set_config_string("game", "player1", "keyb1"); }
};

/// Steps until every car has finished (or the limit) and returns the hash after each step.
std::vector<std::uint64_t> Correr(Carrera& carrera, int limite) {
    // Holds one hash per step taken, including the step in which the last car finishes. Comparing
    // two such lists therefore also compares how long the races lasted.
    std::vector<std::uint64_t> huellas;
    for (int i = 0; i < limite; ++i) {
        carrera.Paso();
        huellas.push_back(carrera.HashEstado());
        bool todos = true;
        for (const Coche& c : carrera.cochesCarrera)
            todos = todos && c.terminado;
        if (todos)
            break;
    }
    return huellas;
}

} // namespace

TEST_F(CarreraRepeticionTest, GivenDriversReplaceTheConfiguredOnes) {
    // Only its address matters here. It has no car or track, and this race is never stepped.
    ControlGuion guion;
    Control* const controles[Carrera::MAX_JUGADORES] = {nullptr, &guion, nullptr, nullptr};
    Carrera carrera;
    carrera.Preparar(3, PISTA_CUADRADA, ORIGEN, 640, 480, controles);
    EXPECT_EQ(&carrera.pilotos[0], carrera.cochesCarrera[0].control); // null: the computer
    EXPECT_EQ(&guion, carrera.cochesCarrera[1].control);
    EXPECT_EQ(&carrera.pilotos[2], carrera.cochesCarrera[2].control);
    EXPECT_EQ(&carrera.pilotos[3], carrera.cochesCarrera[3].control); // not a player
    // Drivers handed in by the caller take the place of the configured names, which stay empty.
    for (const std::string& nombre : carrera.nombresControl)
        EXPECT_EQ("", nombre);
    EXPECT_EQ(4u, carrera.circuito.balizas.size());
}

TEST_F(CarreraRepeticionTest, TheHookRunsAfterEveryStepWithTheClockAdvanced) {
    Carrera carrera;
    carrera.Preparar(1, PISTA_CUADRADA, ORIGEN, 640, 480);
    std::vector<int> relojes;
    carrera.trasPaso = [&] { relojes.push_back(carrera.reloj); };
    for (int i = 0; i < 3; ++i)
        carrera.Paso();
    // Values 1, 2, 3 and not 0, 1, 2: the hook sees the clock after the step has advanced it, so a
    // hash taken there covers the completed step.
    EXPECT_EQ((std::vector<int>{1, 2, 3}), relojes);
}

// The hash must depend on values and not on pointers, or a replay could not be checked in another
// process. It is compared once before any step and then after each one.
TEST_F(CarreraRepeticionTest, EqualRacesHashAlikeWhereverTheyLiveInMemory) {
    auto a = std::make_unique<Carrera>();
    std::vector<char> relleno(1000); // puts the second race at another address
    auto b = std::make_unique<Carrera>();
    a->Preparar(2, PISTA_CUADRADA, ORIGEN, 640, 480);
    b->Preparar(2, PISTA_CUADRADA, ORIGEN, 640, 480);
    EXPECT_EQ(a->HashEstado(), b->HashEstado());
    EXPECT_EQ(Correr(*a, 3000), Correr(*b, 3000));
}

TEST_F(CarreraRepeticionTest, TheSmallestDifferenceChangesTheHash) {
    struct Caso {
        const char* nombre;
        void (*cambiar)(Carrera&);
    };
    // Each change touches one piece of state and has to alter the stored value to prove anything.
    // Additions must survive rounding: 1e-15 would vanish in a double of 16 or more. Plain
    // assignments, such as marker 1 or flash 3, rely on the field holding something else after 50
    // steps.
    const Caso casos[] = {
        {"one ulp of a car's x",
         [](Carrera& c) { c.cochesCarrera[5].x = std::nextafter(c.cochesCarrera[5].x, 1e9); }},
        {"a car's heading", [](Carrera& c) { c.cochesCarrera[0].orientacion += 1e-12; }},
        {"engine power", [](Carrera& c) { c.cochesCarrera[3].potencia += 1e-15; }},
        {"a computer driver's brake, kept between steps",
         [](Carrera& c) { c.pilotos[7].frenar = !c.pilotos[7].frenar; }},
        {"a car's next marker", [](Carrera& c) { c.cochesCarrera[2].siguienteBaliza = 1; }},
        {"the flash", [](Carrera& c) { c.cochesCarrera[1].destello = 3; }},
        {"a car losing its driver", [](Carrera& c) { c.cochesCarrera[4].control = nullptr; }},
        {"the clock", [](Carrera& c) { ++c.reloj; }},
        {"the race order", [](Carrera& c) { c.circuito.clasificacion.reverse(); }},
        {"a finisher",
         [](Carrera& c) {
             // Finishers and their times are parallel lists, so an entry goes into both.
             c.llegadas.push_back(&c.cochesCarrera[6]);
             c.tiemposLlegada.push_back(10);
         }},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        Carrera carrera;
        carrera.Preparar(1, PISTA_CUADRADA, ORIGEN, 640, 480);
        // The ranking is empty until the first step, so without these steps reversing it would
        // change nothing.
        for (int i = 0; i < 50; ++i)
            carrera.Paso();
        const std::uint64_t antes = carrera.HashEstado();
        caso.cambiar(carrera);
        EXPECT_NE(antes, carrera.HashEstado());
    }
}

TEST_F(CarreraRepeticionTest, TheWindowSizeDoesNotChangeTheHash) {
    // A replay recorded in a scaled window is checked headless at 640x480.
    Carrera a, b;
    a.Preparar(2, PISTA_CUADRADA, ORIGEN, 640, 480);
    // Doubling the window doubles the camera sizes, from 320x480 to 640x960 per player, and the
    // hash has to leave that out.
    b.Preparar(2, PISTA_CUADRADA, ORIGEN, 1280, 960);
    EXPECT_EQ(Correr(a, 500), Correr(b, 500));
}

TEST_F(CarreraRepeticionTest, RecordedInputsReplayTheSameRace) {
    for (int jugadores = 1; jugadores <= Carrera::MAX_JUGADORES; ++jugadores) {
        SCOPED_TRACE(testing::Message() << jugadores << " players");
        // The race as played: scripted drivers, each wrapped by a recorder.
        ControlGuion guiones[Carrera::MAX_JUGADORES];
        FlujoEntradas flujos[Carrera::MAX_JUGADORES];
        ControlGrabador grabadores[Carrera::MAX_JUGADORES];
        Control* jugados[Carrera::MAX_JUGADORES] = {};
        for (int i = 0; i < jugadores; ++i) {
            // The recorder sits between the car and the scripted driver: it passes the driver's
            // decisions on and notes them in the stream of that player.
            grabadores[i].interior = &guiones[i];
            grabadores[i].flujo = &flujos[i];
            jugados[i] = &grabadores[i];
        }
        Carrera original;
        original.Preparar(jugadores, PISTA_CUADRADA, ORIGEN, 640, 480, jugados);
        // The cars and the track belong to the race, so the scripts are pointed at them here,
        // before the first step asks for a decision.
        for (int i = 0; i < jugadores; ++i) {
            guiones[i].coche = &original.cochesCarrera[i];
            guiones[i].circuito = &original.circuito;
        }
        const std::vector<std::uint64_t> jugada = Correr(original, 20000);
        // A race cut off at the step limit would still compare equal to its replay, so the finish
        // is required first.
        ASSERT_EQ(original.llegadas.size(), 8u) << "the scripted race must finish";

        // The replay: the recorded streams drive the cars.
        ControlRepeticion repetidores[Carrera::MAX_JUGADORES];
        Control* repetidos[Carrera::MAX_JUGADORES] = {};
        for (int i = 0; i < jugadores; ++i) {
            // Has to follow the original race, because the stream is complete only after its last
            // step.
            repetidores[i].Leer(flujos[i]);
            repetidos[i] = &repetidores[i];
        }
        Carrera repetida;
        repetida.Preparar(jugadores, PISTA_CUADRADA, ORIGEN, 640, 480, repetidos);
        EXPECT_EQ(jugada, Correr(repetida, 20000));
        EXPECT_EQ(original.tiemposLlegada, repetida.tiemposLlegada);
        // The replay must not ask for more steps than were recorded; running out would mean the
        // two races had drifted apart in length.
        for (int i = 0; i < jugadores; ++i)
            EXPECT_FALSE(repetidores[i].Agotado()) << "player " << i;
    }
}

TEST_F(CarreraRepeticionTest, HowStepsFallIntoLoopTurnsDoesNotChangeTheHash) {
    // The game runs every due step of a turn and then notes whether its players have all
    // finished; how many steps a turn holds depends on the frame rate, so the hashes a replay
    // stores must not.
    const auto porTurnos = [](int pasosPorTurno) {
        ControlGuion guion;
        Control* jugados[Carrera::MAX_JUGADORES] = {&guion};
        Carrera carrera;
        carrera.Preparar(1, PISTA_CUADRADA, ORIGEN, 640, 480, jugados);
        guion.coche = &carrera.cochesCarrera[0];
        guion.circuito = &carrera.circuito;
        std::vector<std::uint64_t> huellas;
        carrera.trasPaso = [&] { huellas.push_back(carrera.HashEstado()); };
        std::atomic<int> ticks{0};
        // Both conditions are looked at only between turns, so a turn can overshoot. If the last
        // car finished at step 100, turns of 7 would go on to step 105.
        while (huellas.size() < 20000 && carrera.llegadas.size() < 8) {
            ticks = pasosPorTurno;
            carrera.Turno(false, false, ticks);
        }
        // An EXPECT and not an ASSERT, since a failing ASSERT returns without a value and this
        // lambda has to return the hashes.
        EXPECT_TRUE(carrera.carreraTerminada) << "the scripted player must finish";
        // Trims what the last turn added past the limit: turns of 7 reach 20006 steps and turns of
        // 3 reach 20001.
        huellas.resize(std::min<std::size_t>(huellas.size(), 20000));
        return huellas;
    };
    // With one step a turn the loop stops right at the last finish, so this is the shortest
    // sequence and serves as the reference.
    const std::vector<std::uint64_t> deUnPaso = porTurnos(1);
    for (int pasos : {3, 7}) {
        std::vector<std::uint64_t> otros = porTurnos(pasos);
        // This must come before the comparison: mismatch walks the whole reference and would read
        // past the end of a shorter second sequence.
        ASSERT_GE(otros.size(), deUnPaso.size()) << pasos << " steps a turn";
        // The last turn may run past the last finish.
        const auto distinta = std::mismatch(deUnPaso.begin(), deUnPaso.end(), otros.begin());
        EXPECT_TRUE(distinta.first == deUnPaso.end())
            << pasos << " steps a turn: the hash differs after step "
            << (distinta.first - deUnPaso.begin() + 1) << " of " << deUnPaso.size();
    }
}
