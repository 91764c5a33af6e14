#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "replay/CarpetaRepeticiones.h"
#include "replay/Repeticion.h"

namespace {

std::string Contenido(const std::string& ruta) {
    std::ifstream f(ruta, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

Repeticion Ejemplo(std::uint32_t pasos) {
    Repeticion r;
    r.versionJuego = "test";
    r.textoCircuito = "t 1 0 0 0 10 5 5 0\n";
    r.pasos = pasos;
    r.entradas[0].Completar(pasos);
    r.huellas.assign(pasos / Repeticion::INTERVALO_HUELLA, 1);
    return r;
}

class CarpetaRepeticionesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        static int n = 0;
        carpeta = testing::TempDir() + "carpeta_repeticiones_" + std::to_string(getpid()) + "_" +
                  std::to_string(++n) + "/replays";
        // Local time is what names the files: fix the zone so the names are known.
        setenv("TZ", "UTC", 1);
        tzset();
    }
    std::string carpeta;
};

constexpr std::time_t MEDIODIA = 1781611200; // 2026-06-16 12:00:00 UTC

} // namespace

TEST_F(CarpetaRepeticionesTest, SavesUnderTheDateAndAsLast) {
    std::string ruta, error;
    ASSERT_TRUE(CarpetaRepeticiones::Guardar(carpeta, Ejemplo(250), MEDIODIA, ruta, error))
        << error;
    EXPECT_EQ(carpeta + "/2026-06-16_12-00-00.vrp", ruta);
    const std::string bytes = Ejemplo(250).Escribir();
    EXPECT_EQ(bytes, Contenido(ruta));
    EXPECT_EQ(bytes, Contenido(carpeta + "/last.vrp"));

    // A second race in the same second gets its own name; last.vrp follows it.
    ASSERT_TRUE(CarpetaRepeticiones::Guardar(carpeta, Ejemplo(300), MEDIODIA, ruta, error));
    EXPECT_EQ(carpeta + "/2026-06-16_12-00-00_2.vrp", ruta);
    EXPECT_EQ(Ejemplo(300).Escribir(), Contenido(carpeta + "/last.vrp"));
    EXPECT_EQ(bytes, Contenido(carpeta + "/2026-06-16_12-00-00.vrp"));
}

TEST_F(CarpetaRepeticionesTest, KeepsOnlyTheNewestTwenty) {
    std::string ruta, error;
    ASSERT_TRUE(CarpetaRepeticiones::Guardar(carpeta, Ejemplo(1), MEDIODIA, ruta, error));
    std::ofstream(carpeta + "/notes.txt") << "not a replay"; // left alone
    for (int i = 1; i < 25; ++i)
        ASSERT_TRUE(
            CarpetaRepeticiones::Guardar(carpeta, Ejemplo(i + 1), MEDIODIA + 60 * i, ruta, error));
    const std::vector<std::string> fechadas = CarpetaRepeticiones::Fechadas(carpeta);
    ASSERT_EQ(static_cast<std::size_t>(CarpetaRepeticiones::GUARDADAS), fechadas.size());
    EXPECT_EQ("2026-06-16_12-05-00.vrp", fechadas.front()); // the five oldest are gone
    EXPECT_EQ("2026-06-16_12-24-00.vrp", fechadas.back());
    EXPECT_EQ(Ejemplo(25).Escribir(), Contenido(carpeta + "/last.vrp"));
    EXPECT_EQ("not a replay", Contenido(carpeta + "/notes.txt"));
}

// Only the names Guardar gives are the game's: any other file is the user's, never counted
// among the dated replays and never removed.
TEST(CarpetaRepeticiones, OnlyTheGamesOwnNamesAreDatedReplays) {
    const struct {
        const char* nombre;
        int orden; // 0: the user's
    } casos[] = {
        {"2026-06-16_12-00-00.vrp", 1},
        {"2026-06-16_12-00-00_2.vrp", 2},
        {"2026-06-16_12-00-00_10.vrp", 10},
        {"2026-06-16_12-00-00_1000.vrp", 1000},
        {"1999-12-31_23-59-60.vrp", 1}, // a leap second, as strftime may write it
        {"2024 championship final.vrp", 0},
        {"1-my-best-race.vrp", 0},
        {"0000-keep-forever.vrp", 0},
        {"9.vrp", 0},
        {"last.vrp", 0},
        {"2026-06-16_12-00-00", 0},
        {"2026-06-16_12-00-00.vrp.bak", 0},
        {"2026-06-16_12-00-00.VRP", 0},
        {"2026-06-16_12-00-00 copy.vrp", 0},
        {"2026-06-16_12-00-00_1.vrp", 0},
        {"2026-06-16_12-00-00_02.vrp", 0},
        {"2026-06-16_12-00-00_1001.vrp", 0},
        {"2026-06-16_12-00-00_.vrp", 0},
        {"2026-06-16_12-00-00_x.vrp", 0},
        {"2026-06-16 12-00-00.vrp", 0},
        {"2026-06-16_12:00:00.vrp", 0},
        {"2026-13-16_12-00-00.vrp", 0},
        {"2026-06-00_12-00-00.vrp", 0},
        {"2026-06-16_24-00-00.vrp", 0},
        {"2026-06-16_12-60-00.vrp", 0},
        {"2026-6-16_12-00-00.vrp", 0},
        {"+026-06-16_12-00-00.vrp", 0},
        {".vrp", 0},
    };
    for (const auto& c : casos)
        EXPECT_EQ(c.orden, CarpetaRepeticiones::Orden(c.nombre)) << c.nombre;
}

// The pruning after a race with the user's own replays in the folder: all of them stay, and
// none takes one of the twenty places. Replays of one second are kept in the order made.
TEST_F(CarpetaRepeticionesTest, TheUsersOwnFilesAreNeverRemovedNorCounted) {
    std::string ruta, error;
    ASSERT_TRUE(CarpetaRepeticiones::Guardar(carpeta, Ejemplo(1), MEDIODIA, ruta, error)) << error;
    const std::vector<std::string> suyos = {"2024 championship final.vrp", "1-my-best-race.vrp",
                                            "0000-keep-forever.vrp", "9.vrp",
                                            "2000-01-01_00-00-00_1.vrp"};
    for (const std::string& n : suyos)
        std::ofstream(carpeta + "/" + n) << "the user's " << n;
    mkdir((carpeta + "/2000-01-01_00-00-00.vrp").c_str(), 0700); // a folder, not a replay
    for (int i = 1; i < 25; ++i)
        ASSERT_TRUE(
            CarpetaRepeticiones::Guardar(carpeta, Ejemplo(i + 1), MEDIODIA + i / 12, ruta, error));
    for (const std::string& n : suyos)
        EXPECT_EQ("the user's " + n, Contenido(carpeta + "/" + n)) << n;
    struct stat info;
    EXPECT_EQ(0, stat((carpeta + "/2000-01-01_00-00-00.vrp").c_str(), &info));

    // 25 races: 12 in the first second, 12 in the next, 1 in the third; the 5 oldest go.
    const std::vector<std::string> fechadas = CarpetaRepeticiones::Fechadas(carpeta);
    ASSERT_EQ(static_cast<std::size_t>(CarpetaRepeticiones::GUARDADAS), fechadas.size());
    EXPECT_EQ("2026-06-16_12-00-00_6.vrp", fechadas[0]);
    EXPECT_EQ("2026-06-16_12-00-00_10.vrp", fechadas[4]);
    EXPECT_EQ("2026-06-16_12-00-00_12.vrp", fechadas[6]);
    EXPECT_EQ("2026-06-16_12-00-01.vrp", fechadas[7]);
    EXPECT_EQ("2026-06-16_12-00-02.vrp", fechadas.back());
    EXPECT_EQ(Ejemplo(6).Escribir(), Contenido(carpeta + "/" + fechadas[0]));
}

TEST_F(CarpetaRepeticionesTest, AFolderThatCannotBeMadeIsAReasonNotACrash) {
    const std::string fichero = testing::TempDir() + "no_es_carpeta_" + std::to_string(getpid());
    std::ofstream(fichero) << "a file";
    std::string ruta, error;
    EXPECT_FALSE(
        CarpetaRepeticiones::Guardar(fichero + "/replays", Ejemplo(5), MEDIODIA, ruta, error));
    EXPECT_NE(std::string::npos, error.find(fichero)) << error;
    EXPECT_FALSE(CarpetaRepeticiones::Guardar("", Ejemplo(5), MEDIODIA, ruta, error));
    EXPECT_FALSE(error.empty());
}

TEST_F(CarpetaRepeticionesTest, TheFolderIsInTheUserDataFolder) {
    setenv("XDG_DATA_HOME", "/tmp/datos_de_prueba", 1);
    EXPECT_EQ("/tmp/datos_de_prueba/vuelta/replays", CarpetaRepeticiones::Ruta());
}
