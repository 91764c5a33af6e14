/*
 * Drives a race object directly, without a game loop, and checks its screen layout, driver choice,
 * setup, stepping and finishing rules. A test installs a configuration file, prepares the race
 * from track text held in memory, then advances it with single steps or with turns that use up a
 * tick counter. Configuration has to be in place before preparation, because the drivers are
 * chosen there. Several tests set the clock, a finished flag or the lap count by hand between
 * preparation and the next step, which reaches a finish without driving a lap.
 */
#include <atomic>
#include <fstream>
#include <string>
#include <vector>

#include "race/Carrera.h"
#include "tests/support/AllegroFixture.h"
#include "tests/support/MensajeDe.h"

namespace {

// A small square track: start line on the left edge, four markers.
const char* const PISTA_CUADRADA = "cuadrado 3\n"
                                   "0 0 0 500\n"
                                   "1000 250 90\n"
                                   "1000 1000 180\n"
                                   "-500 1000 270\n"
                                   "-500 250 0\n";
// Passed along with the track text as the name to report: when the text is refused, the error
// message opens with this string, as the refused-track test shows.
const char* const ORIGEN = "Track file \"cuadrado.trk\"";

// The stream is a temporary that is destroyed at the end of its statement, so the text is flushed
// and the file closed before the path is returned and Allegro reads it.
std::string EscribirFichero(const std::string& nombre, const std::string& contenido) {
    const std::string ruta = testing::TempDir() + nombre;
    std::ofstream(ruta) << contenido;
    return ruta;
}

// Makes the given text the whole Allegro configuration.
void UsarConfiguracion(const std::string& contenido) {
    // Counts calls across tests, so successive configurations go to carrera_1.cfg, carrera_2.cfg
    // and so on, and no call in this process overwrites a file that Allegro was given earlier.
    static int n = 0;
    const std::string ruta = EscribirFichero("carrera_" + std::to_string(++n) + ".cfg", contenido);
    set_config_file(ruta.c_str());
}

class CarreraTest : public AllegroTest {
  protected:
    // Installs the configuration even when it is the empty string. That way a test that passes
    // none gets the default drivers and not whatever settings an earlier test left behind.
    void Preparar(int jugadores, const std::string& configuracion = "") {
        UsarConfiguracion(configuracion);
        carrera.Preparar(jugadores, PISTA_CUADRADA, ORIGEN, 640, 480);
    }

    Carrera carrera;
};

TEST(CarreraDisposicion, ViewportsAt640x480) {
    struct Caso {
        int jugadores, vista;
        Carrera::Vista esperada;
    };
    // Expected rectangles are x, y, width, height. Two players split the width only; three or four
    // split both sides. With three, the last view is centred in the lower half: it is 320 wide, so
    // (640 - 320) / 2 puts its left edge at 160.
    const Caso casos[] = {
        {1, 0, {0, 0, 640, 480}},
        {2, 0, {0, 0, 320, 480}},
        {2, 1, {320, 0, 320, 480}},
        {3, 0, {0, 0, 320, 240}},
        {3, 1, {320, 0, 320, 240}},
        {3, 2, {160, 240, 320, 240}},
        {4, 0, {0, 0, 320, 240}},
        {4, 1, {320, 0, 320, 240}},
        {4, 2, {0, 240, 320, 240}},
        {4, 3, {320, 240, 320, 240}},
        // Counts outside 1..4 are clamped into that range.
        {0, 0, {0, 0, 640, 480}},
        {-3, 0, {0, 0, 640, 480}},
        {9, 3, {320, 240, 320, 240}},
    };
    for (const Caso& c : casos) {
        const Carrera::Vista v = Carrera::Disposicion(c.jugadores, c.vista, 640, 480);
        // The trace is attached to failures in the rest of the loop body, so a wrong coordinate
        // also tells which player count and viewport it came from.
        SCOPED_TRACE(testing::Message() << c.jugadores << " players, viewport " << c.vista);
        EXPECT_EQ(c.esperada.x, v.x);
        EXPECT_EQ(c.esperada.y, v.y);
        EXPECT_EQ(c.esperada.ancho, v.ancho);
        EXPECT_EQ(c.esperada.alto, v.alto);
    }
}

// Odd sizes drop the fraction: 641 / 2 gives a width of 320 and 481 / 2 a height of 240. The third
// view then starts at (641 - 320) / 2 = 160, so the spare pixel column and row stay outside the
// views.
TEST(CarreraDisposicion, HalvesAreIntegerDivisions) {
    const Carrera::Vista v = Carrera::Disposicion(3, 2, 641, 481);
    EXPECT_EQ(160, v.x);
    EXPECT_EQ(240, v.y);
    EXPECT_EQ(320, v.ancho);
    EXPECT_EQ(240, v.alto);
}

TEST_F(CarreraTest, KeySetsAndJoystickIndices) {
    Preparar(1);
    EXPECT_EQ(KEY_UP, carrera.teclado1.teclaAcelerar);
    EXPECT_EQ(KEY_DOWN, carrera.teclado1.teclaFrenar);
    EXPECT_EQ(KEY_RIGHT, carrera.teclado1.teclaDerecha);
    EXPECT_EQ(KEY_LEFT, carrera.teclado1.teclaIzquierda);
    EXPECT_EQ(KEY_S, carrera.teclado2.teclaAcelerar);
    EXPECT_EQ(KEY_X, carrera.teclado2.teclaFrenar);
    EXPECT_EQ(KEY_C, carrera.teclado2.teclaDerecha);
    EXPECT_EQ(KEY_Z, carrera.teclado2.teclaIzquierda);
    // Joystick names count from 1 while their indices count from 0, so joystick1 reads device 0.
    EXPECT_EQ(0, carrera.joystick1.indice);
    EXPECT_EQ(1, carrera.joystick2.indice);
    EXPECT_EQ(2, carrera.joystick3.indice);
    EXPECT_EQ(3, carrera.joystick4.indice);
}

TEST_F(CarreraTest, DriversFromTheConfiguration) {
    struct Caso {
        const char* nombre;
        const char* configuracion;
        int jugadores;
        // The driver expected for each car; a null entry means its computer driver.
        std::vector<const char*> controles;
    };
    // A missing entry falls back to the default of its player: keyb1, keyb2, joy1, joy2. An entry
    // that is present but matches no known name, including one that differs only in case, gives
    // the computer driver instead of the default. Sharing a key set is allowed, and both cars then
    // point at the same control object.
    const Caso casos[] = {
        {"no configuration, two players", "", 2, {"keyb1", "keyb2", nullptr, nullptr}},
        {"no configuration, three players", "", 3, {"keyb1", "keyb2", "joy1", nullptr}},
        {"no configuration, four players", "", 4, {"keyb1", "keyb2", "joy1", "joy2"}},
        {"other letter case", "[game]\nplayer1 = KEYB1\n", 1, {nullptr, nullptr}},
        {"two players on one key set", "[game]\nplayer2 = keyb1\n", 2, {"keyb1", "keyb1"}},
        {"unknown name", "[game]\nplayer1 = keyb3\nplayer2 = joy4\n", 2, {nullptr, "joy4"}},
        {"other section ignored", "[other]\nplayer1 = joy3\n", 1, {"keyb1"}},
        {"all joysticks",
         "[game]\nplayer1=joy3\nplayer2=joy4\nplayer3=joy2\nplayer4=keyb2\n",
         4,
         {"joy3", "joy4", "joy2", "keyb2"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // A new race per case, so a driver linked by one case cannot satisfy the next.
        Carrera r;
        UsarConfiguracion(c.configuracion);
        r.Preparar(c.jugadores, PISTA_CUADRADA, ORIGEN, 640, 480);
        // Holds addresses inside this race object, so the table has to be rebuilt for each new
        // one.
        const std::pair<const char*, Control*> porNombre[] = {
            {"keyb1", &r.teclado1}, {"keyb2", &r.teclado2}, {"joy1", &r.joystick1},
            {"joy2", &r.joystick2}, {"joy3", &r.joystick3}, {"joy4", &r.joystick4}};
        for (int i = 0; i < Carrera::NUM_COCHES; ++i) {
            // The computer driver is the expectation unless the case names another one. Lists may
            // be shorter than the number of cars: with {"keyb1", "keyb1"}, cars 2 to 7 are still
            // checked against their own computer drivers.
            Control* esperado = &r.pilotos[i];
            if (i < static_cast<int>(c.controles.size()) && c.controles[i])
                for (const auto& [nombre, control] : porNombre)
                    if (std::string(nombre) == c.controles[i])
                        esperado = control;
            EXPECT_EQ(esperado, r.cochesCarrera[i].control) << "car " << i;
        }
    }
}

// Names are stored for players who do not take part, but only cars of taking-part players are
// linked to them.
TEST_F(CarreraTest, AllFourNamesAreReadWhateverThePlayerCount) {
    Preparar(1, "[game]\nplayer3 = joy4\n");
    EXPECT_EQ("keyb1", carrera.nombresControl[0]);
    EXPECT_EQ("keyb2", carrera.nombresControl[1]);
    EXPECT_EQ("joy4", carrera.nombresControl[2]);
    EXPECT_EQ("joy2", carrera.nombresControl[3]);
    // Player 3 is not playing: car 2 keeps its computer driver.
    EXPECT_EQ(&carrera.pilotos[2], carrera.cochesCarrera[2].control);
}

TEST_F(CarreraTest, LinksBetweenTheObjects) {
    Preparar(2);
    // Stops the test when the count is wrong, because the loop below advances a list iterator once
    // per car without checking for the end.
    ASSERT_EQ(8u, carrera.circuito.coches.size());
    auto enCircuito = carrera.circuito.coches.begin();
    for (int i = 0; i < Carrera::NUM_COCHES; ++i, ++enCircuito) {
        EXPECT_EQ(&carrera.cochesCarrera[i], *enCircuito);
        EXPECT_EQ(&carrera.circuito, carrera.cochesCarrera[i].circuito);
        EXPECT_EQ(&carrera.cochesCarrera[i], carrera.pilotos[i].coche);
        EXPECT_EQ(&carrera.circuito, carrera.pilotos[i].circuito);
    }
    for (int i = 0; i < Carrera::MAX_JUGADORES; ++i)
        EXPECT_EQ(&carrera.cochesCarrera[i], carrera.camaras[i].objetivo);
    // The track was read and the cars lined up on its start line.
    EXPECT_EQ(3, carrera.circuito.numeroVueltas);
    EXPECT_EQ(4u, carrera.circuito.balizas.size());
    // The start line in the track text runs along x = 0 from y = 0 to y = 500, so the first car
    // stands a tenth of the way along it.
    EXPECT_DOUBLE_EQ(50.0, carrera.cochesCarrera[0].y);
}

TEST_F(CarreraTest, CameraSizesFollowTheLayout) {
    struct Caso {
        int pedidos, jugadores;
        int ancho, alto; // of every used camera
    };
    // The first number is what the caller asks for and the second what the race settles on: 0 is
    // raised to 1 and 7 is lowered to 4, and the camera sizes follow the corrected count.
    const Caso casos[] = {{1, 1, 640, 480}, {2, 2, 320, 480}, {3, 3, 320, 240},
                          {4, 4, 320, 240}, {0, 1, 640, 480}, {7, 4, 320, 240}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.pedidos << " players asked");
        Carrera r;
        UsarConfiguracion("");
        r.Preparar(c.pedidos, PISTA_CUADRADA, ORIGEN, 640, 480);
        ASSERT_EQ(c.jugadores, r.jugadores);
        for (int i = 0; i < r.jugadores; ++i) {
            EXPECT_EQ(c.ancho, r.camaras[i].ancho);
            EXPECT_EQ(c.alto, r.camaras[i].alto);
        }
        for (int i = r.jugadores; i < Carrera::MAX_JUGADORES; ++i)
            EXPECT_EQ(0, r.camaras[i].ancho); // unused cameras keep their constructed size
    }
}

TEST_F(CarreraTest, PreparedRaceStartsFromNothing) {
    Preparar(1);
    EXPECT_EQ(0, carrera.reloj);
    EXPECT_FALSE(carrera.carreraTerminada);
    EXPECT_TRUE(carrera.llegadas.empty());
    EXPECT_TRUE(carrera.tiemposLlegada.empty());
    // Before the first step nobody is ranked.
    EXPECT_EQ(-1, carrera.Posicion(&carrera.cochesCarrera[0]));
}

TEST_F(CarreraTest, RefusedTrackPassesTheExcepcionOn) {
    UsarConfiguracion("");
    const std::string mensaje =
        MensajeDe([&] { carrera.Preparar(1, "", "Track file \"vacio.trk\"", 640, 480); });
    // A result of 0 means the message begins with this text, so the origin comes first and the
    // reason after it.
    EXPECT_EQ(0u, mensaje.find("Track file \"vacio.trk\": the header")) << mensaje;
}

TEST_F(CarreraTest, EveryDueTickIsSteppedBeforeTheTurnReturns) {
    Preparar(1);
    std::atomic<int> ticks{5};
    EXPECT_TRUE(carrera.Turno(false, false, ticks));
    EXPECT_EQ(5, carrera.reloj);
    EXPECT_EQ(0, ticks.load());
    // No tick due: nothing changes.
    EXPECT_TRUE(carrera.Turno(false, false, ticks));
    EXPECT_EQ(5, carrera.reloj);
    // The world moved and the human camera followed its car; the others did not move.
    EXPECT_EQ(8u, carrera.circuito.clasificacion.size());
    // One player has the full 640x480 view, and the camera position is its top left corner.
    // Subtracting half of each side, 320 and 240, keeps the car in the middle.
    EXPECT_DOUBLE_EQ(carrera.cochesCarrera[0].x - 320, carrera.camaras[0].x);
    EXPECT_DOUBLE_EQ(carrera.cochesCarrera[0].y - 240, carrera.camaras[0].y);
    EXPECT_EQ(0.0, carrera.camaras[1].x);
    EXPECT_NE(-1, carrera.Posicion(&carrera.cochesCarrera[0]));
}

// Leaving wins over pending work: the three due ticks are neither run nor taken from the counter.
TEST_F(CarreraTest, EscLeavesBeforeAnyFurtherStep) {
    Preparar(1);
    std::atomic<int> ticks{3};
    EXPECT_FALSE(carrera.Turno(true, false, ticks));
    EXPECT_EQ(0, carrera.reloj);
    EXPECT_EQ(3, ticks.load());
}

TEST_F(CarreraTest, FinishingTimeIsTheClockBeforeTheStepsIncrement) {
    Preparar(1);
    // An arbitrary non-zero clock separates the two values: the finish is noted as 754 and the
    // same step then moves the clock to 755.
    carrera.reloj = 754;
    carrera.cochesCarrera[3].terminado = true;
    carrera.Paso();
    EXPECT_EQ(755, carrera.reloj);
    ASSERT_EQ(1u, carrera.llegadas.size());
    EXPECT_EQ(&carrera.cochesCarrera[3], carrera.llegadas.front());
    EXPECT_EQ(754, carrera.tiemposLlegada.front());
    // Seen again in later steps, it is not noted twice.
    carrera.Paso();
    EXPECT_EQ(1u, carrera.llegadas.size());
    EXPECT_EQ(1u, carrera.tiemposLlegada.size());
}

// The eight finishers share the time 754, so their place in the list is the only thing that ranks
// them, and it has to follow the car numbers.
TEST_F(CarreraTest, CarsFinishingInOneStepAreNotedInCarOrder) {
    Preparar(2);
    // With no laps to run, every car finishes in its first update.
    carrera.circuito.numeroVueltas = 0;
    carrera.reloj = 754;
    std::atomic<int> ticks{1};
    EXPECT_TRUE(carrera.Turno(false, false, ticks));
    ASSERT_EQ(8u, carrera.llegadas.size());
    int i = 0;
    for (Coche* c : carrera.llegadas)
        EXPECT_EQ(&carrera.cochesCarrera[i++], c);
    for (int t : carrera.tiemposLlegada)
        EXPECT_EQ(754, t);
    EXPECT_TRUE(carrera.carreraTerminada);
}

// Car 5 is noted in the step that starts at clock 0 and car 0 in the one that starts at clock 1.
// Places count from 1 over humans and computers together, hence second place with time 1 for the
// human. A car that has not finished yields false.
TEST_F(CarreraTest, AComputerCarFinishingFirstPutsTheFirstHumanSecond) {
    Preparar(1);
    carrera.cochesCarrera[5].terminado = true;
    carrera.Paso();
    carrera.cochesCarrera[0].terminado = true;
    carrera.Paso();
    int puesto = 0, tiempo = 0;
    ASSERT_TRUE(carrera.Llegada(&carrera.cochesCarrera[0], puesto, tiempo));
    EXPECT_EQ(2, puesto);
    EXPECT_EQ(1, tiempo);
    ASSERT_TRUE(carrera.Llegada(&carrera.cochesCarrera[5], puesto, tiempo));
    EXPECT_EQ(1, puesto);
    EXPECT_EQ(0, tiempo);
    EXPECT_FALSE(carrera.Llegada(&carrera.cochesCarrera[1], puesto, tiempo));
}

TEST_F(CarreraTest, EnterLeavesOnlyOnceEveryHumanHasFinished) {
    Preparar(2);
    // With no tick due the world stands still, yet a turn still looks at the finished flags, so
    // setting them by hand is enough here.
    std::atomic<int> ticks{0};
    carrera.cochesCarrera[0].terminado = true;
    // Player 2 still racing: Enter does nothing.
    EXPECT_TRUE(carrera.Turno(false, true, ticks));
    EXPECT_FALSE(carrera.carreraTerminada);
    // A finished computer car does not count for a human.
    carrera.cochesCarrera[2].terminado = true;
    EXPECT_TRUE(carrera.Turno(false, true, ticks));
    EXPECT_FALSE(carrera.carreraTerminada);
    carrera.cochesCarrera[1].terminado = true;
    // The turn that ends the race for the players still draws its frame...
    EXPECT_TRUE(carrera.Turno(false, true, ticks));
    EXPECT_TRUE(carrera.carreraTerminada);
    // ...and Enter is honoured from the next turn on.
    EXPECT_FALSE(carrera.Turno(false, true, ticks));
}

// The end of the race for the players does not stop the clock: the ten ticks that fall due
// afterwards are stepped, and the flag stays set.
TEST_F(CarreraTest, WorldKeepsRunningAfterThePlayersFinished) {
    Preparar(1);
    carrera.cochesCarrera[0].terminado = true;
    std::atomic<int> ticks{0};
    EXPECT_TRUE(carrera.Turno(false, false, ticks));
    ASSERT_TRUE(carrera.carreraTerminada);
    ticks = 10;
    EXPECT_TRUE(carrera.Turno(false, false, ticks));
    EXPECT_EQ(10, carrera.reloj);
    EXPECT_TRUE(carrera.carreraTerminada);
}

// The first race is run to its end and destroyed before the second is prepared, so any finish,
// clock or flag kept outside the object would show up in the new race.
TEST_F(CarreraTest, ASecondRaceStartsAfresh) {
    {
        Carrera primera;
        UsarConfiguracion("");
        primera.Preparar(1, PISTA_CUADRADA, ORIGEN, 640, 480);
        primera.circuito.numeroVueltas = 0;
        std::atomic<int> ticks{20};
        primera.Turno(false, false, ticks);
        ASSERT_TRUE(primera.carreraTerminada);
    }
    Preparar(1);
    EXPECT_EQ(0, carrera.reloj);
    EXPECT_TRUE(carrera.llegadas.empty());
    EXPECT_FALSE(carrera.carreraTerminada);
    EXPECT_FALSE(carrera.cochesCarrera[0].terminado);
}

} // namespace
