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
