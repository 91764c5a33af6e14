// Reading a track file: once, whole, a regular file within the size limit; every refusal
// names the file and leaves no text.
#include "base/FicheroCircuito.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

class FicheroCircuitoTest : public ::testing::Test {
  protected:
    void SetUp() override {
        carpeta = fs::path(::testing::TempDir()) / "fichero_circuito";
        fs::remove_all(carpeta);
        fs::create_directories(carpeta);
    }
    void TearDown() override { fs::remove_all(carpeta); }

    std::string Escribir(const std::string& nombre, const std::string& contenido) {
        const fs::path ruta = carpeta / nombre;
        std::ofstream(ruta, std::ios::binary) << contenido;
        return ruta.string();
    }

    fs::path carpeta;
};

} // namespace

TEST_F(FicheroCircuitoTest, ReadsEveryByteOfTheFile) {
    // Line ends, a NUL and bytes above 127 come through as they are; so does the largest.
    const std::string casos[] = {"", std::string("a 3\r\n0 0 0 100\0\xe9\n", 18),
                                 std::string(FicheroCircuito::TAMANO_MAXIMO, 'x')};
    for (const std::string& contenido : casos) {
        const std::string ruta = Escribir("bien.trk", contenido);
        std::string texto = "old", error;
        ASSERT_TRUE(FicheroCircuito::Leer(ruta, texto, error)) << error;
        EXPECT_TRUE(texto == contenido) << contenido.size() << " bytes";
    }
}

TEST_F(FicheroCircuitoTest, RefusesWhatIsNoRegularFileWithinTheLimit) {
    const std::string fifo = (carpeta / "fifo.trk").string();
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600)); // opened without a writer: must not wait
    fs::create_directories(carpeta / "carpeta.trk");
    const struct {
        std::string ruta;
        const char* motivo;
    } casos[] = {
        {(carpeta / "no_existe.trk").string(), "cannot be opened"},
        {fifo, "it is not a regular file"},
        {(carpeta / "carpeta.trk").string(), "it is not a regular file"},
        {"/dev/zero", "it is not a regular file"}, // endless: never read
        {Escribir("grande.trk", std::string(FicheroCircuito::TAMANO_MAXIMO + 1, 'x')),
         "it is larger than 1048576 bytes"},
    };
    for (const auto& c : casos) {
        std::string texto = "old", error;
        EXPECT_FALSE(FicheroCircuito::Leer(c.ruta, texto, error)) << c.ruta;
        EXPECT_EQ(FicheroCircuito::Nombre(c.ruta) + ": " + c.motivo, error);
        EXPECT_EQ("Track file \"" + c.ruta + "\"", FicheroCircuito::Nombre(c.ruta));
        EXPECT_EQ("", texto) << c.ruta;
    }
}
