// Lap times noted by the race, and the records it sets from the human players' laps and
// races, in scripted races (the cars stand still and the script counts their laps), and the
// results table read from them.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "race/Carrera.h"
#include "race/Resultados.h"
#include "tests/support/AllegroFixture.h"
#include "world/ArchivoMarcas.h"

namespace fs = std::filesystem;

namespace {

const char* const PISTA = "cuadrado 3\n"
                          "0 0 0 500\n"
                          "1000 250 90\n"
                          "1000 1000 180\n"
                          "-500 1000 270\n"
                          "-500 250 0\n";

const char* const ORIGEN = "Track file \"vueltas.trk\"";
const Marcas::Clave CLAVE{"cuadrado", "0123456789abcdef"};

/// reloj at which a lap ends -> the cars that complete one then.
using Guion = std::map<int, std::vector<int>>;

class VueltasCarrera : public AllegroTest {
  protected:
    void SetUp() override {
        carpeta = fs::path(::testing::TempDir()) /
                  ("vueltas_" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(carpeta);
        const std::string cfg = (fs::path(::testing::TempDir()) / "vueltas.cfg").string();
        // Player 2 names no driver: the computer drives that car.
        std::ofstream(cfg) << "[game]\nplayer1 = keyb1\nplayer2 = nadie\n";
        set_config_file(cfg.c_str());
        carrera.Preparar(2, PISTA, ORIGEN, 640, 480);
        for (Coche& c : carrera.cochesCarrera)
            c.PonerControl(nullptr); // nobody moves: the script alone counts laps
    }
    void TearDown() override { fs::remove_all(carpeta); }

    /// Steps until reloj reaches hasta, counting one lap for the scripted cars in the step
    /// performed at each listed reloj.
    void Correr(int hasta, const Guion& guion) {
        while (carrera.reloj < hasta) {
            const auto g = guion.find(carrera.reloj);
            if (g != guion.end())
                for (int i : g->second)
                    ++carrera.cochesCarrera[i].vueltas;
            carrera.Paso();
        }
    }

    fs::path carpeta;
    Carrera carrera;
};

} // namespace

TEST_F(VueltasCarrera, LapTimesAreNotedAsEachCarCrossesTheLine) {
    // Room for every lap is made when the race is set up: noting one allocates nothing.
    const int* tiempos0 = carrera.tiemposVuelta[0].data();
    const int* tiempos5 = carrera.tiemposVuelta[5].data();
    Correr(1000, {{100, {0}}, {250, {0}}, {300, {5}}, {420, {0, 5}}, {500, {0}}, {700, {5}}});
    EXPECT_EQ((std::vector<int>{100, 150, 170}), carrera.tiemposVuelta[0]);
    EXPECT_EQ((std::vector<int>{300, 120, 280}), carrera.tiemposVuelta[5]);
    EXPECT_EQ(tiempos0, carrera.tiemposVuelta[0].data());
    EXPECT_EQ(tiempos5, carrera.tiemposVuelta[5].data());
    for (int i : {1, 2, 3, 4, 6, 7})
        EXPECT_TRUE(carrera.tiemposVuelta[i].empty()) << "car " << i;
    // The laps add up to the finishing time; a lap past the race's laps is not noted.
    int puesto = 0, tiempo = 0;
    ASSERT_TRUE(carrera.Llegada(&carrera.cochesCarrera[0], puesto, tiempo));
    EXPECT_EQ(1, puesto);
    EXPECT_EQ(420, tiempo);
    ASSERT_TRUE(carrera.Llegada(&carrera.cochesCarrera[5], puesto, tiempo));
    EXPECT_EQ(700, tiempo);

    // A new race starts with no laps.
    carrera.Preparar(1, PISTA, ORIGEN, 640, 480);
    EXPECT_TRUE(carrera.tiemposVuelta[0].empty());
    EXPECT_TRUE(carrera.tiemposVuelta[5].empty());
}

TEST_F(VueltasCarrera, NoRecordsAreKeptWithoutARecordsFile) {
    Correr(500, {{100, {0}}, {250, {0}}, {420, {0}}});
    EXPECT_FALSE(carrera.AvisoRecord(0));
    EXPECT_FALSE(fs::exists(carpeta));
}

TEST_F(VueltasCarrera, HumanLapsAndRacesThatBeatTheRecordsWaitForTheirReplay) {
    std::FILE* avisos = std::tmpfile();
    ArchivoMarcas archivo(carpeta.string(), avisos);
    archivo.Cargar();
    carrera.UsarMarcas(&archivo, CLAVE);
    using Pendientes = std::vector<Carrera::MarcaPendiente>;
    auto esperar = [](const Pendientes& p, std::size_t i, Marcas::Tipo tipo, int tiempo, int desde,
                      int hasta) {
        ASSERT_LT(i, p.size());
        EXPECT_EQ(tipo, p[i].tipo);
        EXPECT_EQ(tiempo, p[i].marca.tiempo);
        EXPECT_EQ(0, p[i].marca.coche);
        EXPECT_EQ(desde, p[i].marca.desde);
        EXPECT_EQ(hasta, p[i].marca.hasta);
        EXPECT_EQ(Marcas::FechaDeHoy(), p[i].marca.fecha);
    };

    // The computer-driven cars (player 2's included) lap faster: they set nothing.
    Correr(60, {{40, {1, 5}}});
    EXPECT_TRUE(carrera.TomarMarcasPendientes().empty());
    EXPECT_FALSE(carrera.AvisoRecord(1));

    Correr(101, {{100, {0}}});
    Pendientes p = carrera.TomarMarcasPendientes();
    ASSERT_EQ(1u, p.size());
    esperar(p, 0, Marcas::VUELTA, 100, 0, 100);
    EXPECT_TRUE(carrera.AvisoRecord(0)); // the note at once ...
    EXPECT_FALSE(carrera.AvisoRecord(1));
    // ... but nothing written: only a replay that proves it writes a record (GuardaMarcas).
    EXPECT_FALSE(fs::exists(carpeta / ArchivoMarcas::NOMBRE));
    EXPECT_TRUE(carrera.TomarMarcasPendientes().empty()) << "each is taken once";

    // A lap as fast as this race's own record is none, though the file holds no record.
    Correr(201, {{200, {0}}});
    EXPECT_TRUE(carrera.TomarMarcasPendientes().empty());

    // A faster last lap is a record, and so is the race: in the order the step sets them.
    Correr(261, {{260, {0}}});
    p = carrera.TomarMarcasPendientes();
    ASSERT_EQ(2u, p.size());
    esperar(p, 0, Marcas::CARRERA, 260, 0, 260);
    esperar(p, 1, Marcas::VUELTA, 60, 200, 260);
    EXPECT_TRUE(carrera.AvisoRecord(0));
    EXPECT_TRUE(carrera.PusoRecord(0));
    EXPECT_FALSE(carrera.PusoRecord(1));
    Correr(560, {});
    EXPECT_FALSE(carrera.AvisoRecord(0)); // the note lasts 3 s from the record
    std::fclose(avisos);
}

TEST_F(VueltasCarrera, AnEarlierBetterRecordStands) {
    std::FILE* avisos = std::tmpfile();
    {
        ArchivoMarcas antes(carpeta.string(), avisos);
        antes.Cargar();
        antes.Anotar(CLAVE, Marcas::VUELTA, 50, "2026-01-01");
    }
    ArchivoMarcas archivo(carpeta.string(), avisos);
    archivo.Cargar();
    carrera.UsarMarcas(&archivo, CLAVE);
    Correr(200, {{100, {0}}});
    EXPECT_FALSE(carrera.AvisoRecord(0));
    EXPECT_TRUE(carrera.TomarMarcasPendientes().empty());
    EXPECT_EQ(50, archivo.Actuales().Buscar(CLAVE, Marcas::VUELTA).tiempo);
    std::fclose(avisos);
}

TEST_F(VueltasCarrera, TheResultsTableListsTheFinishersThenTheOthersInRaceOrder) {
    // Before the first step there is no race order: the grid's, nobody finished.
    const Resultados::Filas salida = Resultados::DeCarrera(carrera);
    for (int i = 0; i < Carrera::NUM_COCHES; ++i) {
        EXPECT_EQ(i, salida[i].coche);
        EXPECT_EQ(i + 1, salida[i].puesto);
        EXPECT_FALSE(salida[i].terminado);
        EXPECT_EQ(-1, salida[i].mejorVuelta);
    }

    std::FILE* avisos = std::tmpfile();
    ArchivoMarcas archivo(carpeta.string(), avisos);
    archivo.Cargar();
    carrera.UsarMarcas(&archivo, CLAVE);
    // Car 0 (player 1) finishes; car 5 (the computer's) does two laps, car 3 one.
    Correr(500, {{100, {0}}, {200, {3}}, {250, {0}}, {300, {5}}, {420, {0, 5}}});
    const Resultados::Filas filas = Resultados::DeCarrera(carrera);

    EXPECT_EQ(0, filas[0].coche);
    EXPECT_TRUE(filas[0].terminado);
    EXPECT_EQ(420, filas[0].tiempo);
    EXPECT_EQ(100, filas[0].mejorVuelta); // of 100, 150, 170
    EXPECT_EQ(1, filas[0].numeroMejorVuelta);
    EXPECT_TRUE(filas[0].record) << "the track's first lap and race records";
    // The others as the race orders them, with the laps done and their best lap.
    std::vector<int> orden;
    for (const Coche* c : carrera.circuito.clasificacion)
        if (carrera.NumeroCoche(c) != 0)
            orden.push_back(carrera.NumeroCoche(c));
    ASSERT_EQ(7u, orden.size());
    for (int i = 1; i < Carrera::NUM_COCHES; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(i + 1, filas[i].puesto);
        EXPECT_EQ(orden[i - 1], filas[i].coche);
        EXPECT_FALSE(filas[i].terminado);
        EXPECT_FALSE(filas[i].record) << "the computer sets no record";
    }
    const auto fila = [&](int coche) {
        for (const Resultados::Fila& f : filas)
            if (f.coche == coche)
                return f;
        ADD_FAILURE() << "no row for car " << coche;
        return Resultados::Fila{};
    };
    EXPECT_EQ(2, fila(5).vueltas);
    EXPECT_EQ(120, fila(5).mejorVuelta); // of 300, 120
    EXPECT_EQ(2, fila(5).numeroMejorVuelta);
    EXPECT_EQ(1, fila(3).vueltas);
    EXPECT_EQ(200, fila(3).mejorVuelta);
    EXPECT_EQ(-1, fila(7).mejorVuelta);
    std::fclose(avisos);
}
