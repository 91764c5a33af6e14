// The records: their text (round trip, refusals, merging, caps) and their file (written at
// once and atomically, a bad file kept aside, an unusable folder, two copies of the game).
#include "world/ArchivoMarcas.h"
#include "world/Marcas.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include "tests/support/Fifo.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const Marcas::Clave OCHO{"Ocho", "0123456789abcdef"};
const Marcas::Clave OCHO_EDITADO{"Ocho", "fedcba9876543210"};
const Marcas::Clave COSTA{"La_costa", "00000000000000ff"};

std::string LeerTodo(const fs::path& ruta) {
    std::ifstream f(ruta, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

} // namespace

TEST(Marcas, TextRoundTripKeepsEveryRecord) {
    Marcas m;
    EXPECT_TRUE(m.Proponer(OCHO, Marcas::VUELTA, 2345, "2026-12-16"));
    EXPECT_TRUE(m.Proponer(OCHO, Marcas::CARRERA, 7100, "2026-12-15"));
    EXPECT_TRUE(m.Proponer(OCHO_EDITADO, Marcas::VUELTA, 999, "2025-01-31"));
    EXPECT_TRUE(m.Proponer(COSTA, Marcas::CARRERA, 8640000, "2026-02-01"));
    const std::string texto = m.Escribir();
    EXPECT_EQ(0u, texto.find("vuelta-records 1\n"));
    EXPECT_NE(std::string::npos, texto.find("lap Ocho 0123456789abcdef 2345 2026-12-16\n"));

    Marcas leidas;
    std::string error;
    ASSERT_TRUE(leidas.Leer(texto, error)) << error;
    EXPECT_EQ(4u, leidas.Cuantas());
    EXPECT_EQ(texto, leidas.Escribir());
    EXPECT_EQ(2345, leidas.Buscar(OCHO, Marcas::VUELTA).tiempo);
    EXPECT_EQ("2026-12-15", leidas.Buscar(OCHO, Marcas::CARRERA).fecha);
    EXPECT_EQ(999, leidas.Buscar(OCHO_EDITADO, Marcas::VUELTA).tiempo);
    EXPECT_FALSE(leidas.Buscar(COSTA, Marcas::VUELTA).Existe());
    EXPECT_FALSE(leidas.Buscar({"Otra", "0123456789abcdef"}, Marcas::VUELTA).Existe());
}

TEST(Marcas, RecordsWithTheirReplaysPlaceAreWrittenAsVersion2AndReadBack) {
    Marcas m;
    Marcas::Marca vuelta;
    vuelta.tiempo = 2345;
    vuelta.fecha = "2026-12-16";
    vuelta.coche = 0;
    vuelta.desde = 2400;
    vuelta.hasta = 4745;
    ASSERT_TRUE(m.Proponer(OCHO, Marcas::VUELTA, vuelta));
    EXPECT_TRUE(m.Proponer(COSTA, Marcas::VUELTA, 700, "2026-12-15")); // one from before
    const std::string texto = m.Escribir();
    EXPECT_EQ(0u, texto.find("vuelta-records 2\n"));
    EXPECT_NE(std::string::npos, texto.find("lap Ocho 0123456789abcdef 2345 2026-12-16 1 2400 "
                                            "4745\n"));
    EXPECT_NE(std::string::npos, texto.find("lap La_costa 00000000000000ff 700 2026-12-15\n"));
    Marcas leidas;
    std::string error;
    ASSERT_TRUE(leidas.Leer(texto, error)) << error;
    EXPECT_EQ(texto, leidas.Escribir());
    const Marcas::Marca l = leidas.Buscar(OCHO, Marcas::VUELTA);
    EXPECT_TRUE(l.ConPrueba());
    EXPECT_EQ(0, l.coche);
    EXPECT_EQ(2400, l.desde);
    EXPECT_EQ(4745, l.hasta);
    EXPECT_FALSE(leidas.Buscar(COSTA, Marcas::VUELTA).ConPrueba());
    EXPECT_EQ("lap-0123456789abcdef-2400-4745.vrp", Marcas::FicheroPrueba(OCHO, Marcas::VUELTA, l));

    // A place that does not give the time, or a race that does not start at 0, is refused.
    Marcas::Marca mala = vuelta;
    mala.hasta += 1;
    EXPECT_FALSE(m.Proponer(COSTA, Marcas::CARRERA, mala));
    mala = vuelta;
    EXPECT_FALSE(m.Proponer(COSTA, Marcas::CARRERA, mala)) << "a race from 2400";
    mala.coche = 8;
    EXPECT_FALSE(m.Proponer(COSTA, Marcas::VUELTA, mala));
    EXPECT_FALSE(m.Admite(OCHO, Marcas::VUELTA, vuelta)) << "a tie keeps the first";
    vuelta.tiempo -= 1;
    vuelta.desde += 1;
    EXPECT_TRUE(m.Admite(OCHO, Marcas::VUELTA, vuelta));
    EXPECT_EQ(2345, m.Buscar(OCHO, Marcas::VUELTA).tiempo) << "Admite changes nothing";

    // Without a replay's place the text stays the version every earlier game reads.
    Marcas antiguas;
    ASSERT_TRUE(antiguas.Proponer(OCHO, Marcas::VUELTA, 2345, "2026-12-16"));
    EXPECT_EQ("vuelta-records 1\nlap Ocho 0123456789abcdef 2345 2026-12-16\n", antiguas.Escribir());
}

TEST(Marcas, OnlyABetterTimeBecomesTheRecord) {
    Marcas m;
    EXPECT_TRUE(m.Proponer(OCHO, Marcas::VUELTA, 2000, "2026-12-16"));
    EXPECT_FALSE(m.Proponer(OCHO, Marcas::VUELTA, 2001, "2026-12-16"));
    EXPECT_FALSE(m.Proponer(OCHO, Marcas::VUELTA, 2000, "2026-12-17")); // a tie keeps the first
    EXPECT_TRUE(m.Proponer(OCHO, Marcas::VUELTA, 1999, "2026-12-17"));
    EXPECT_EQ(1999, m.Buscar(OCHO, Marcas::VUELTA).tiempo);
    EXPECT_FALSE(m.Buscar(OCHO, Marcas::CARRERA).Existe()); // the kinds are apart
    // Nonsense is never taken.
    EXPECT_FALSE(m.Proponer(OCHO, Marcas::VUELTA, 0, "2026-12-17"));
    EXPECT_FALSE(m.Proponer(OCHO, Marcas::VUELTA, -5, "2026-12-17"));
    EXPECT_FALSE(m.Proponer(COSTA, Marcas::VUELTA, Marcas::TIEMPO_MAXIMO + 1, "2026-12-17"));
    EXPECT_FALSE(m.Proponer({"", "0123456789abcdef"}, Marcas::VUELTA, 10, "2026-12-17"));
    EXPECT_FALSE(m.Proponer({"Ocho", ""}, Marcas::VUELTA, 10, "2026-12-17")); // unreadable file
    EXPECT_FALSE(m.Proponer({"a b", "0123456789abcdef"}, Marcas::VUELTA, 10, "2026-12-17"));
    EXPECT_FALSE(m.Proponer(COSTA, Marcas::VUELTA, 10, "17-12-2026"));
    EXPECT_EQ(1u, m.Cuantas());
}

TEST(Marcas, KeyOfATrackFollowsItsNameAndItsContents) {
    const std::string a = "ocho 3 0 0 0 100 500 500 0\n";
    EXPECT_EQ(Marcas::HuellaContenido(a), Marcas::HuellaContenido(a));
    EXPECT_NE(Marcas::HuellaContenido(a), Marcas::HuellaContenido(a + " "));
    EXPECT_EQ(16u, Marcas::HuellaContenido("").size());
    EXPECT_EQ("La_gran_costa", Marcas::ClaveDe("La gran costa", "x").nombre);
    // Plain FNV-1a 64 (the published test values), so records written before still match.
    EXPECT_EQ("cbf29ce484222325", Marcas::HuellaContenido(""));
    EXPECT_EQ("af63dc4c8601ec8c", Marcas::HuellaContenido("a"));
    EXPECT_EQ("85944171f73967e8", Marcas::HuellaContenido("foobar"));
    EXPECT_EQ("af63bd4c8601b7df", Marcas::HuellaContenido(std::string(1, '\0')));
    const std::string hoy = Marcas::FechaDeHoy();
    Marcas m;
    EXPECT_TRUE(m.Proponer(OCHO, Marcas::VUELTA, 10, hoy)) << hoy;
}

TEST(Marcas, BadTextsAreRefusedWithTheLineAndLeaveNoRecords) {
    const std::string C = "vuelta-records 1\n";
    const std::string P = "vuelta-records 2\n";
    const struct {
        const char* nombre;
        std::string texto;
        const char* motivo;
    } casos[] = {
        {"empty", "", "no \"vuelta-records 1\""},
        {"no header", "lap Ocho 0123456789abcdef 10 2026-12-16\n", "line 1: the first line"},
        {"other version", "vuelta-records 3\n", "line 1"},
        {"replay place in version 1", C + "lap Ocho 0123456789abcdef 10 2026-12-16 1 0 10\n",
         "line 2: expected"},
        {"replay place cut short", P + "lap Ocho 0123456789abcdef 10 2026-12-16 1 0\n",
         "line 2: expected"},
        {"car 0", P + "lap Ocho 0123456789abcdef 10 2026-12-16 0 0 10\n", "bad replay place"},
        {"car 9", P + "lap Ocho 0123456789abcdef 10 2026-12-16 9 0 10\n", "bad replay place"},
        {"steps not the time apart", P + "lap Ocho 0123456789abcdef 10 2026-12-16 1 5 16\n",
         "bad replay place"},
        {"a race not from 0", P + "race Ocho 0123456789abcdef 10 2026-12-16 1 5 15\n",
         "bad replay place"},
        {"a step past a day", P + "lap Ocho 0123456789abcdef 10 2026-12-16 1 8639995 8640005\n",
         "bad replay place"},
        {"a signed step", P + "lap Ocho 0123456789abcdef 10 2026-12-16 1 +0 10\n",
         "bad replay place"},
        {"unknown kind", C + "best Ocho 0123456789abcdef 10 2026-12-16\n", "line 2: expected"},
        {"missing field", C + "lap Ocho 0123456789abcdef 10\n", "line 2: expected"},
        {"extra field", C + "lap Ocho 0123456789abcdef 10 2026-12-16 x\n", "line 2: expected"},
        {"short hash", C + "lap Ocho 0123456789abcde 10 2026-12-16\n", "bad hash"},
        {"upper-case hash", C + "lap Ocho 0123456789ABCDEF 10 2026-12-16\n", "bad hash"},
        {"zero time", C + "lap Ocho 0123456789abcdef 0 2026-12-16\n", "bad time"},
        {"negative time", C + "lap Ocho 0123456789abcdef -3 2026-12-16\n", "bad time"},
        {"time past a day", C + "lap Ocho 0123456789abcdef 8640001 2026-12-16\n", "bad time"},
        {"huge time", C + "lap Ocho 0123456789abcdef 99999999999999999999 2026-12-16\n",
         "bad time"},
        {"time with a sign", C + "lap Ocho 0123456789abcdef +10 2026-12-16\n", "bad time"},
        {"bad date", C + "lap Ocho 0123456789abcdef 10 2026-13-16\n", "bad date"},
        {"date with letters", C + "lap Ocho 0123456789abcdef 10 2026-1a-16\n", "bad date"},
        {"long name", C + "lap " + std::string(65, 'n') + " 0123456789abcdef 10 2026-12-16\n",
         "bad track name"},
        {"control byte in name", C + "lap O\x01 0123456789abcdef 10 2026-12-16\n",
         "bad track name"},
        {"bad line after good ones",
         C + "lap Ocho 0123456789abcdef 10 2026-12-16\nrace Ocho 0123456789abcdef\n", "line 3"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        Marcas m;
        ASSERT_TRUE(m.Proponer(COSTA, Marcas::VUELTA, 5, "2026-01-01"));
        std::string error;
        EXPECT_FALSE(m.Leer(c.texto, error));
        EXPECT_NE(std::string::npos, error.find(c.motivo)) << error;
        EXPECT_EQ(0u, m.Cuantas());
        EXPECT_EQ("vuelta-records 1\n", m.Escribir());
    }
}

TEST(Marcas, CommentsBlankLinesCarriageReturnsAndDuplicatesAreRead) {
    Marcas m;
    std::string error;
    ASSERT_TRUE(m.Leer("# made by hand\r\n\nvuelta-records 1\r\n"
                       "lap Ocho 0123456789abcdef 300 2026-12-16\r\n"
                       "  lap\tOcho 0123456789abcdef 200 2026-12-17\n"
                       "lap Ocho 0123456789abcdef 400 2026-12-18",
                       error))
        << error;
    EXPECT_EQ(1u, m.Cuantas());
    EXPECT_EQ(200, m.Buscar(OCHO, Marcas::VUELTA).tiempo);
    EXPECT_EQ("2026-12-17", m.Buscar(OCHO, Marcas::VUELTA).fecha);
}

TEST(Marcas, SizeAndCountAreCapped) {
    std::string texto = "vuelta-records 1\n";
    texto += std::string(Marcas::TAMANO_MAXIMO, '#');
    Marcas m;
    std::string error;
    EXPECT_FALSE(m.Leer(texto, error));
    EXPECT_NE(std::string::npos, error.find("larger than")) << error;

    std::string muchas = "vuelta-records 1\n";
    for (int i = 0; i <= Marcas::MARCAS_MAXIMAS; ++i)
        muchas += "lap t" + std::to_string(i) + " 0123456789abcdef 10 2026-12-16\n";
    EXPECT_FALSE(m.Leer(muchas, error));
    EXPECT_NE(std::string::npos, error.find("more than 10000 records")) << error;

    // Proposing and merging stop at the cap too, so what is written can be read back.
    for (int i = 0; i < Marcas::MARCAS_MAXIMAS; ++i)
        ASSERT_TRUE(m.Proponer({"t" + std::to_string(i), "0123456789abcdef"}, Marcas::VUELTA, 10,
                               "2026-12-16"));
    EXPECT_FALSE(m.Proponer(OCHO, Marcas::VUELTA, 10, "2026-12-16"));
    EXPECT_FALSE(m.Proponer({"t0", "0123456789abcdef"}, Marcas::CARRERA, 10, "2026-12-16"));
    EXPECT_TRUE(m.Proponer({"t0", "0123456789abcdef"}, Marcas::VUELTA, 9, "2026-12-16"));
    Marcas otras;
    ASSERT_TRUE(otras.Proponer(COSTA, Marcas::VUELTA, 1, "2026-12-16"));
    ASSERT_TRUE(otras.Proponer({"t1", "0123456789abcdef"}, Marcas::VUELTA, 8, "2026-12-16"));
    EXPECT_EQ(1u, m.Mezclar(otras)); // COSTA is left out, and counted
    EXPECT_EQ(8, m.Buscar({"t1", "0123456789abcdef"}, Marcas::VUELTA).tiempo);
    EXPECT_EQ(static_cast<std::size_t>(Marcas::MARCAS_MAXIMAS), m.Cuantas());
    Marcas leidas;
    EXPECT_TRUE(leidas.Leer(m.Escribir(), error)) << error;
}

namespace {

/// The longest text the game can write: MARCAS_MAXIMAS lap records with their replay's place
/// (the longest kind of line), each of its own track with a name of NOMBRE_MAXIMO bytes and
/// seven digits in its time and both clock values. One record short of it when lleno is false.
Marcas Llenas(bool lleno = true) {
    Marcas m;
    Marcas::Marca marca;
    marca.tiempo = 1000000;
    marca.fecha = "2026-12-16";
    marca.coche = 7;
    marca.desde = Marcas::TIEMPO_MAXIMO - marca.tiempo;
    marca.hasta = Marcas::TIEMPO_MAXIMO;
    for (int i = lleno ? 0 : 1; i < Marcas::MARCAS_MAXIMAS; ++i) {
        std::string nombre = std::to_string(i);
        nombre.resize(Marcas::NOMBRE_MAXIMO, 'x');
        m.Proponer({nombre, "0123456789abcdef"}, Marcas::VUELTA, marca);
    }
    return m;
}

} // namespace

// The reader accepts every text the writer can make: the read limit is the writer's most.
TEST(Marcas, TheLongestTextWrittenIsReadBack) {
    const std::string texto = Llenas().Escribir();
    EXPECT_EQ(Marcas::TAMANO_MAXIMO, texto.size());
    Marcas leidas;
    std::string error;
    EXPECT_TRUE(leidas.Leer(texto, error)) << error;
    EXPECT_EQ(static_cast<std::size_t>(Marcas::MARCAS_MAXIMAS), leidas.Cuantas());
    EXPECT_FALSE(leidas.Leer(texto + "#", error));
    EXPECT_NE(std::string::npos, error.find("larger than")) << error;
}

TEST(Marcas, MergingKeepsTheBetterOfEachRecord) {
    Marcas a, b;
    a.Proponer(OCHO, Marcas::VUELTA, 100, "2026-12-01");
    a.Proponer(OCHO, Marcas::CARRERA, 900, "2026-12-01");
    b.Proponer(OCHO, Marcas::VUELTA, 90, "2026-12-02");
    b.Proponer(OCHO, Marcas::CARRERA, 950, "2026-12-02");
    b.Proponer(COSTA, Marcas::VUELTA, 300, "2026-12-02");
    a.Mezclar(b);
    EXPECT_EQ(90, a.Buscar(OCHO, Marcas::VUELTA).tiempo);
    EXPECT_EQ(900, a.Buscar(OCHO, Marcas::CARRERA).tiempo);
    EXPECT_EQ(300, a.Buscar(COSTA, Marcas::VUELTA).tiempo);
    EXPECT_EQ(3u, a.Cuantas());
}

namespace {

/// A fresh data folder per test, and a stream that catches the warnings.
class ArchivoMarcasTest : public ::testing::Test {
  protected:
    void SetUp() override {
        raiz = fs::path(::testing::TempDir()) /
               ("marcas_" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(raiz);
        fs::create_directories(raiz);
        carpeta = raiz / "vuelta";
        avisos = std::tmpfile();
    }
    void TearDown() override {
        std::fclose(avisos);
        fs::remove_all(raiz);
    }
    std::string Avisos() const {
        std::rewind(avisos);
        std::string texto;
        int c;
        while ((c = std::fgetc(avisos)) != EOF)
            texto += static_cast<char>(c);
        return texto;
    }
    fs::path Ruta() const { return carpeta / "records"; }

    fs::path raiz, carpeta;
    std::FILE* avisos = nullptr;
};

} // namespace

TEST_F(ArchivoMarcasTest, ARecordIsInTheFileAsSoonAsItIsSet) {
    ArchivoMarcas archivo(carpeta.string(), avisos);
    archivo.Cargar();
    EXPECT_FALSE(fs::exists(Ruta())); // nothing written before a record
    EXPECT_TRUE(archivo.Anotar(OCHO, Marcas::VUELTA, 2345, "2026-12-16"));
    EXPECT_EQ("vuelta-records 1\nlap Ocho 0123456789abcdef 2345 2026-12-16\n", LeerTodo(Ruta()));
    EXPECT_FALSE(archivo.Anotar(OCHO, Marcas::VUELTA, 2400, "2026-12-16"));
    EXPECT_TRUE(archivo.Anotar(OCHO, Marcas::CARRERA, 7000, "2026-12-16"));

    // A later run of the game finds them.
    ArchivoMarcas despues(carpeta.string(), avisos);
    despues.Cargar();
    EXPECT_EQ(2345, despues.Actuales().Buscar(OCHO, Marcas::VUELTA).tiempo);
    EXPECT_EQ(7000, despues.Actuales().Buscar(OCHO, Marcas::CARRERA).tiempo);
    EXPECT_EQ("", Avisos());
    EXPECT_EQ(1, std::distance(fs::directory_iterator(carpeta), fs::directory_iterator()));
}

// The write of a new record fails half-way (the file-size limit stops it): the file keeps
// the records it had, whole.
TEST_F(ArchivoMarcasTest, AWriteFailingHalfWayLeavesTheOldFileWhole) {
    ArchivoMarcas archivo(carpeta.string(), avisos);
    archivo.Cargar();
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(archivo.Anotar({"pista" + std::to_string(i), "0123456789abcdef"},
                                   Marcas::VUELTA, 1000 + i, "2026-12-16"));
    const std::string antes = LeerTodo(Ruta());
    ASSERT_GT(antes.size(), 1024u);

    rlimit limite;
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &limite));
    const rlimit guardado = limite;
    const auto senal = std::signal(SIGXFSZ, SIG_IGN);
    limite.rlim_cur = 1024;
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &limite));
    const bool record = archivo.Anotar(OCHO, Marcas::VUELTA, 5, "2026-12-17");
    setrlimit(RLIMIT_FSIZE, &guardado);
    std::signal(SIGXFSZ, senal);

    EXPECT_TRUE(record); // the race still shows it
    EXPECT_EQ(antes, LeerTodo(Ruta()));
    EXPECT_EQ(1, std::distance(fs::directory_iterator(carpeta), fs::directory_iterator()));
    EXPECT_FALSE(archivo.Guardando());
    EXPECT_NE(std::string::npos, Avisos().find("records will not be saved")) << Avisos();
}

TEST_F(ArchivoMarcasTest, ABadFileIsKeptAsideAndTheGameStartsAfresh) {
    fs::create_directories(carpeta);
    const struct {
        const char* nombre;
        std::string contenido;
    } casos[] = {
        {"garbage", "\x7f"
                    "ELF garbage\n"},
        {"truncated record", "vuelta-records 1\nlap Ocho 0123"},
        {"too large", "vuelta-records 1\n" + std::string(Marcas::TAMANO_MAXIMO, '#')},
    };
    int apartados = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        std::ofstream(Ruta(), std::ios::binary) << c.contenido;
        ArchivoMarcas archivo(carpeta.string(), avisos);
        archivo.Cargar();
        EXPECT_EQ(0u, archivo.Actuales().Cuantas());
        EXPECT_FALSE(fs::exists(Ruta()));
        const fs::path aparte =
            carpeta / ("records.bad" + (apartados == 0 ? "" : std::to_string(apartados)));
        EXPECT_EQ(c.contenido, LeerTodo(aparte));
        ++apartados;
        EXPECT_TRUE(archivo.Anotar(OCHO, Marcas::VUELTA, 50, "2026-12-16"));
        EXPECT_TRUE(archivo.Guardando());
        fs::remove(Ruta());
    }
    // Every earlier file set aside is still there, untouched.
    EXPECT_EQ(casos[0].contenido, LeerTodo(carpeta / "records.bad"));
    EXPECT_NE(std::string::npos, Avisos().find("kept as")) << Avisos();
}

// Tests run as root, whom permission bits do not stop: the folder is put under a regular
// file instead, which nobody can create folders in.
TEST_F(ArchivoMarcasTest, AnUnusableFolderLeavesTheGameRunningWithOneWarning) {
    std::ofstream(raiz / "fichero") << "x";
    ArchivoMarcas archivo((raiz / "fichero" / "vuelta").string(), avisos);
    archivo.Cargar();
    EXPECT_FALSE(archivo.Guardando());
    EXPECT_TRUE(archivo.Anotar(OCHO, Marcas::VUELTA, 50, "2026-12-16"));
    EXPECT_EQ(50, archivo.Actuales().Buscar(OCHO, Marcas::VUELTA).tiempo);
    EXPECT_TRUE(archivo.Anotar(OCHO, Marcas::VUELTA, 40, "2026-12-16"));
    archivo.Cargar();
    const std::string a = Avisos();
    EXPECT_EQ(1, std::count(a.begin(), a.end(), '\n')) << a;
    EXPECT_NE(std::string::npos, a.find("records will not be saved")) << a;

    ArchivoMarcas sinCarpeta("", avisos); // neither XDG_DATA_HOME nor HOME usable
    sinCarpeta.Cargar();
    EXPECT_FALSE(sinCarpeta.Guardando());
}

// A records "file" that cannot be read nor moved aside (a folder or a FIFO in its place) is
// left alone: nothing is written over it, and a FIFO does not keep the game waiting.
TEST_F(ArchivoMarcasTest, AFileThatCannotBeSetAsideIsNeverOverwritten) {
    fs::create_directories(Ruta() / "dentro");
    ArchivoMarcas archivo(carpeta.string(), avisos);
    archivo.Cargar();
    EXPECT_TRUE(archivo.Anotar(OCHO, Marcas::VUELTA, 50, "2026-12-16"));
    EXPECT_FALSE(archivo.Guardando());
    EXPECT_TRUE(fs::is_directory(Ruta() / "dentro"));
    EXPECT_NE(std::string::npos, Avisos().find("nor set aside")) << Avisos();

    fs::remove_all(Ruta());
    Fifo fifo(Ruta().string());
    ASSERT_TRUE(fifo.creado);
    ArchivoMarcas otro(carpeta.string(), avisos);
    EXPECT_TRUE(fifo.TerminaAntes([&] {
        otro.Cargar();
        otro.Anotar(OCHO, Marcas::VUELTA, 50, "2026-12-16");
    })) << "the records file was waited on";
    EXPECT_FALSE(otro.Guardando());
    EXPECT_TRUE(fs::is_fifo(Ruta()));
    EXPECT_EQ(1, std::distance(fs::directory_iterator(carpeta), fs::directory_iterator()));
    EXPECT_NE(std::string::npos, Avisos().find("is not a regular file")) << Avisos();
}

// The user's protection stands: a read-only file is read but never replaced, with one line;
// the race still shows the record.
TEST_F(ArchivoMarcasTest, AReadOnlyFileIsReadAndKept) {
    fs::create_directories(carpeta);
    const std::string texto = "vuelta-records 1\nlap Ocho 0123456789abcdef 100 2026-12-01\n";
    std::ofstream(Ruta()) << texto;
    const auto lectura = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(Ruta(), lectura);
    ArchivoMarcas archivo(carpeta.string(), avisos);
    archivo.Cargar();
    EXPECT_EQ(100, archivo.Actuales().Buscar(OCHO, Marcas::VUELTA).tiempo);
    EXPECT_TRUE(archivo.Anotar(OCHO, Marcas::VUELTA, 90, "2026-12-16"));
    EXPECT_TRUE(archivo.Anotar(OCHO, Marcas::CARRERA, 900, "2026-12-16"));
    EXPECT_FALSE(archivo.Guardando());
    EXPECT_EQ(texto, LeerTodo(Ruta()));
    EXPECT_EQ(lectura, fs::status(Ruta()).permissions());
    EXPECT_EQ(1, std::distance(fs::directory_iterator(carpeta), fs::directory_iterator()));
    const std::string a = Avisos();
    EXPECT_EQ(1, std::count(a.begin(), a.end(), '\n')) << a;
    EXPECT_NE(std::string::npos, a.find("read-only")) << a;
}

// A symbolic link in place of the file is replaced by a file of the game's own (the file it
// pointed to is never written through), and the game says so.
TEST_F(ArchivoMarcasTest, ASymbolicLinkIsReplacedWithOneLine) {
    fs::create_directories(carpeta);
    const std::string texto = "vuelta-records 1\nlap Ocho 0123456789abcdef 100 2026-12-01\n";
    std::ofstream(raiz / "otro") << texto;
    fs::create_symlink(raiz / "otro", Ruta());
    ArchivoMarcas archivo(carpeta.string(), avisos);
    archivo.Cargar();
    EXPECT_TRUE(archivo.Anotar(OCHO, Marcas::VUELTA, 90, "2026-12-16"));
    EXPECT_TRUE(archivo.Anotar(OCHO, Marcas::CARRERA, 900, "2026-12-16"));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Ruta())));
    EXPECT_EQ(texto, LeerTodo(raiz / "otro"));
    EXPECT_EQ("vuelta-records 1\nlap Ocho 0123456789abcdef 90 2026-12-16\n"
              "race Ocho 0123456789abcdef 900 2026-12-16\n",
              LeerTodo(Ruta()));
    const std::string a = Avisos();
    EXPECT_EQ(1, std::count(a.begin(), a.end(), '\n')) << a;
    EXPECT_NE(std::string::npos, a.find("was a symbolic link")) << a;
}

// A file holding the most records still loads after one more: the record that does not fit
// is told on the error stream, never written, and a better time of a record held still is.
TEST_F(ArchivoMarcasTest, AFullFileStillLoadsAfterOneMoreRecord) {
    fs::create_directories(carpeta);
    std::ofstream(Ruta()) << Llenas().Escribir();
    ArchivoMarcas archivo(carpeta.string(), avisos);
    archivo.Cargar();
    ASSERT_EQ(static_cast<std::size_t>(Marcas::MARCAS_MAXIMAS), archivo.Actuales().Cuantas());
    EXPECT_FALSE(archivo.Anotar(OCHO, Marcas::VUELTA, 50, "2026-12-16"));
    EXPECT_FALSE(archivo.Anotar(OCHO, Marcas::VUELTA, 40, "2026-12-16")); // told once
    const Marcas::Clave primera = archivo.Actuales().Entradas().begin()->first;
    EXPECT_TRUE(archivo.Anotar(primera, Marcas::VUELTA, 50, "2026-12-16"));
    EXPECT_TRUE(archivo.Guardando());

    ArchivoMarcas despues(carpeta.string(), avisos);
    despues.Cargar();
    EXPECT_EQ(static_cast<std::size_t>(Marcas::MARCAS_MAXIMAS), despues.Actuales().Cuantas());
    EXPECT_EQ(50, despues.Actuales().Buscar(primera, Marcas::VUELTA).tiempo);
    EXPECT_FALSE(despues.Actuales().Buscar(OCHO, Marcas::VUELTA).Existe());
    EXPECT_EQ(1, std::distance(fs::directory_iterator(carpeta), fs::directory_iterator()));
    const std::string a = Avisos();
    EXPECT_EQ(1, std::count(a.begin(), a.end(), '\n')) << a;
    EXPECT_NE(std::string::npos, a.find("lap record of \"Ocho\" is not saved")) << a;
    EXPECT_NE(std::string::npos, a.find("holds 10000 records")) << a;
}

// Another copy of the game fills the file while this one holds a new record: the file's
// records are all kept, and the one left out is told.
TEST_F(ArchivoMarcasTest, ARecordLeftOutWhenAnotherCopyFilledTheFileIsTold) {
    fs::create_directories(carpeta);
    std::ofstream(Ruta()) << Llenas(false).Escribir();
    ArchivoMarcas archivo(carpeta.string(), avisos);
    archivo.Cargar();
    std::ofstream(Ruta()) << Llenas().Escribir(); // the other copy's last record
    EXPECT_FALSE(archivo.Anotar(OCHO, Marcas::VUELTA, 50, "2026-12-16"));
    Marcas final;
    std::string error;
    ASSERT_TRUE(final.Leer(LeerTodo(Ruta()), error)) << error;
    EXPECT_EQ(Llenas().Escribir(), final.Escribir());
    EXPECT_NE(std::string::npos, Avisos().find("1 new record(s) not saved")) << Avisos();
}

// A name longer than any the records can hold: the race goes on, and the loss is told once.
TEST_F(ArchivoMarcasTest, ATrackNameTooLongIsToldOnce) {
    ArchivoMarcas archivo(carpeta.string(), avisos);
    archivo.Cargar();
    const Marcas::Clave larga{std::string(Marcas::NOMBRE_MAXIMO + 1, 'n'), "0123456789abcdef"};
    EXPECT_FALSE(archivo.Anotar(larga, Marcas::VUELTA, 50, "2026-12-16"));
    EXPECT_FALSE(archivo.Anotar(larga, Marcas::CARRERA, 500, "2026-12-16"));
    EXPECT_FALSE(fs::exists(Ruta()));
    const std::string a = Avisos();
    EXPECT_EQ(1, std::count(a.begin(), a.end(), '\n')) << a;
    EXPECT_NE(std::string::npos, a.find("longer than 64 bytes")) << a;

    const Marcas::Clave justa{std::string(Marcas::NOMBRE_MAXIMO, 'n'), "0123456789abcdef"};
    EXPECT_TRUE(archivo.Anotar(justa, Marcas::VUELTA, 50, "2026-12-16"));
}

// Two copies of the game, each with the records it read at its start: every write keeps the
// better of each record, whoever set it.
TEST_F(ArchivoMarcasTest, TwoWritersMergeInsteadOfClobbering) {
    ArchivoMarcas a(carpeta.string(), avisos);
    ArchivoMarcas b(carpeta.string(), avisos);
    a.Cargar();
    b.Cargar();
    EXPECT_TRUE(a.Anotar(OCHO, Marcas::VUELTA, 100, "2026-12-16"));
    EXPECT_TRUE(b.Anotar(COSTA, Marcas::VUELTA, 300, "2026-12-16"));
    EXPECT_TRUE(b.Anotar(OCHO, Marcas::CARRERA, 900, "2026-12-16"));
    // b started before a's lap of 100 and took it in from the file at its first write.
    EXPECT_FALSE(b.Anotar(OCHO, Marcas::VUELTA, 120, "2026-12-16"));
    EXPECT_TRUE(a.Anotar(COSTA, Marcas::CARRERA, 1000, "2026-12-16"));

    Marcas final;
    std::string error;
    ASSERT_TRUE(final.Leer(LeerTodo(Ruta()), error)) << error;
    EXPECT_EQ(100, final.Buscar(OCHO, Marcas::VUELTA).tiempo);
    EXPECT_EQ(900, final.Buscar(OCHO, Marcas::CARRERA).tiempo);
    EXPECT_EQ(300, final.Buscar(COSTA, Marcas::VUELTA).tiempo);
    EXPECT_EQ(1000, final.Buscar(COSTA, Marcas::CARRERA).tiempo);
    EXPECT_EQ("", Avisos());
}
