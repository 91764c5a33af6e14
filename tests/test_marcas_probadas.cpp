// Records that prove themselves: a record is written only with the replay that gives its
// time to the step, beside the records; a record whose replay is missing, altered, of another
// track or of another time is refused; and trackcheck --verify-records says so by its exit
// status.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "play/GuardaMarcas.h"
#include "replay/Repeticion.h"
#include "replay/VerificacionMarca.h"
#include "tests/support/AllegroFixture.h"
#include "tests/support/CarreraGuionada.h"
#include "tests/support/TextoPista.h"
#include "world/ArchivoMarcas.h"

namespace fs = std::filesystem;

namespace {

const std::string PISTA = VUELTA_SOURCE_DIR "/tracks/test.trk";

std::string LeerTodo(const fs::path& ruta) {
    std::ifstream f(ruta, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

void Escribir(const fs::path& ruta, const std::string& texto) {
    std::ofstream(ruta, std::ios::binary | std::ios::trunc) << texto;
}

/// A data folder holding the records of one scripted time trial on the test track, set as
/// the game sets them: each verified and written as the race goes.
class MarcasProbadas : public AllegroTest {
  protected:
    void SetUp() override {
        carpeta = fs::path(::testing::TempDir()) /
                  ("probadas_" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(carpeta);
        avisos = std::tmpfile();
    }
    void TearDown() override {
        std::fclose(avisos);
        fs::remove_all(carpeta);
    }

    /// Races the scripted time trial; returns how many records were written.
    int Correr() {
        const std::string texto = TextoPista(PISTA);
        CarreraGuionada g(texto, true);
        ArchivoMarcas archivo(carpeta.string(), avisos);
        archivo.Cargar();
        clave = Marcas::ClaveDe("vuelta", Marcas::HuellaContenido(texto));
        GuardaMarcas guarda(g.carrera, g.grabacion, &archivo, clave, "tracks/test.trk", texto,
                            avisos);
        int escritas = 0;
        while (!g.carrera.cochesCarrera[0].terminado && g.carrera.reloj < 60000) {
            g.carrera.Paso();
            escritas += guarda.Atender();
        }
        vueltas = g.carrera.tiemposVuelta[0];
        return escritas;
    }
    Marcas Leidas() {
        Marcas m;
        std::string error;
        EXPECT_TRUE(m.Leer(LeerTodo(carpeta / ArchivoMarcas::NOMBRE), error)) << error;
        return m;
    }
    bool Verificada(Marcas::Tipo tipo, std::string& motivo) {
        const ArchivoMarcas archivo(carpeta.string(), nullptr);
        return VerificacionMarca::ComprobarGuardada(archivo, clave, tipo,
                                                    Leidas().Buscar(clave, tipo), motivo);
    }
    fs::path Prueba(Marcas::Tipo tipo) {
        return carpeta / ArchivoMarcas::CARPETA_PRUEBAS /
               Marcas::FicheroPrueba(clave, tipo, Leidas().Buscar(clave, tipo));
    }
    /// trackcheck --verify-records with these arguments: its exit status.
    static int Verificar(const std::string& argumentos) {
        const std::string orden =
            std::string(VUELTA_TRACKCHECK) + " --verify-records " + argumentos + " >/dev/null";
        const int estado = std::system(orden.c_str());
        return WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
    }

    fs::path carpeta;
    std::FILE* avisos = nullptr;
    Marcas::Clave clave;
    std::vector<int> vueltas;
};

} // namespace

TEST_F(MarcasProbadas, EachRecordIsWrittenWithTheReplayThatProvesIt) {
    ASSERT_GE(Correr(), 2);
    ASSERT_EQ(3u, vueltas.size());
    const Marcas m = Leidas();
    const Marcas::Marca vuelta = m.Buscar(clave, Marcas::VUELTA);
    const Marcas::Marca carrera = m.Buscar(clave, Marcas::CARRERA);
    // The best lap of the race, between the clock values its lap began and ended at.
    int mejor = 0, fin = 0, finMejor = 0;
    for (int t : vueltas) {
        fin += t;
        if (mejor == 0 || t < mejor) {
            mejor = t;
            finMejor = fin;
        }
    }
    EXPECT_EQ(mejor, vuelta.tiempo);
    EXPECT_EQ(0, vuelta.coche);
    EXPECT_EQ(finMejor - mejor, vuelta.desde);
    EXPECT_EQ(finMejor, vuelta.hasta);
    EXPECT_EQ(fin, carrera.tiempo);
    EXPECT_EQ(0, carrera.desde);
    EXPECT_EQ(fin, carrera.hasta);
    // Only the replays of the records held are kept: those of laps beaten since are gone.
    int pruebas = 0;
    for (const auto& f : fs::directory_iterator(carpeta / ArchivoMarcas::CARPETA_PRUEBAS)) {
        EXPECT_TRUE(f.path() == Prueba(Marcas::VUELTA) || f.path() == Prueba(Marcas::CARRERA))
            << f.path();
        ++pruebas;
    }
    EXPECT_EQ(2, pruebas);
    std::string motivo;
    EXPECT_TRUE(Verificada(Marcas::VUELTA, motivo)) << motivo;
    EXPECT_TRUE(Verificada(Marcas::CARRERA, motivo)) << motivo;
    Repeticion r;
    ASSERT_TRUE(Repeticion::LeerFichero(Prueba(Marcas::VUELTA).string(), r, motivo)) << motivo;
    EXPECT_TRUE(r.contraReloj) << "a time trial's replay says so";
    EXPECT_EQ(3, r.VersionNecesaria());
    EXPECT_EQ(0, Verificar(carpeta.string()));
}

TEST_F(MarcasProbadas, ARecordItsReplayDoesNotProveIsRefused) {
    ASSERT_GE(Correr(), 2);
    const std::string registros = LeerTodo(carpeta / ArchivoMarcas::NOMBRE);
    const Marcas::Marca buena = Leidas().Buscar(clave, Marcas::VUELTA);
    const fs::path prueba = Prueba(Marcas::VUELTA);
    const std::string bytes = LeerTodo(prueba);
    Repeticion r;
    std::string error;
    ASSERT_TRUE(Repeticion::Leer(bytes, r, error)) << error;
    const std::string linea = "lap vuelta " + clave.huella + " " + std::to_string(buena.tiempo) +
                              " " + buena.fecha + " 1 " + std::to_string(buena.desde) + " " +
                              std::to_string(buena.hasta);
    ASSERT_NE(std::string::npos, registros.find(linea)) << registros;
    /// The records file with the lap record's line replaced.
    auto conLinea = [&](const std::string& otra) {
        std::string t = registros;
        return t.replace(t.find(linea), linea.size(), otra);
    };
    /// A faster time with steps that match it, its replay renamed to match too.
    Marcas::Marca rapida = buena;
    rapida.tiempo -= 100;
    rapida.desde += 100;
    const std::string lineaRapida =
        "lap vuelta " + clave.huella + " " + std::to_string(rapida.tiempo) + " " + buena.fecha +
        " 1 " + std::to_string(rapida.desde) + " " + std::to_string(rapida.hasta);
    Repeticion alterada = r;
    alterada.huellas[2] ^= 1;
    Repeticion otraPista = r;
    otraPista.textoCircuito += "\n";

    const struct {
        const char* nombre;
        std::string registros;
        std::string replay; ///< the bytes of the replay under the name the record gives
        const char* motivo;
    } casos[] = {
        {"a record from before records kept replays",
         conLinea("lap vuelta " + clave.huella + " " + std::to_string(buena.tiempo) + " " +
                  buena.fecha),
         bytes, "no replay"},
        {"its replay is missing", conLinea(lineaRapida), "", "does not exist"},
        {"a faster time than its replay gives", conLinea(lineaRapida), bytes, "has no lap of"},
        {"another car",
         conLinea(linea.substr(0, linea.find(" 1 ")) + " 2 " + std::to_string(buena.desde) + " " +
                  std::to_string(buena.hasta)),
         bytes, "is not one a player drove"},
        {"its replay altered", registros, alterada.Escribir(), "differs from the recording"},
        {"a replay of another track", registros, otraPista.Escribir(), "another track"},
        {"its replay not a replay", registros, "VRPL", "cut short"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        Escribir(carpeta / ArchivoMarcas::NOMBRE, caso.registros);
        fs::remove(prueba);
        fs::remove(carpeta / ArchivoMarcas::CARPETA_PRUEBAS /
                   Marcas::FicheroPrueba(clave, Marcas::VUELTA, rapida));
        if (!caso.replay.empty())
            Escribir(Prueba(Marcas::VUELTA), caso.replay);
        std::string motivo;
        EXPECT_FALSE(Verificada(Marcas::VUELTA, motivo));
        EXPECT_NE(std::string::npos, motivo.find(caso.motivo)) << motivo;
        EXPECT_TRUE(Verificada(Marcas::CARRERA, motivo)) << "the other record stands: " << motivo;
        EXPECT_EQ(1, Verificar(carpeta.string()));
    }
    // Put back as it was, everything verifies again.
    Escribir(carpeta / ArchivoMarcas::NOMBRE, registros);
    Escribir(prueba, bytes);
    EXPECT_EQ(0, Verificar(carpeta.string()));
}

TEST_F(MarcasProbadas, VerifyRecordsExitStatus) {
    fs::create_directories(carpeta);
    EXPECT_EQ(0, Verificar(carpeta.string())) << "no records file: nothing to refuse";
    Escribir(carpeta / ArchivoMarcas::NOMBRE, "vuelta-records 1\n");
    EXPECT_EQ(0, Verificar(carpeta.string()));
    Escribir(carpeta / ArchivoMarcas::NOMBRE,
             "vuelta-records 2\nlap vuelta 0123456789abcdef 100 2026-12-16 1 0 99\n");
    EXPECT_EQ(1, Verificar(carpeta.string())) << "a records file that cannot be read";
    EXPECT_EQ(2, Verificar(carpeta.string() + " otra"));
    EXPECT_EQ(2, Verificar("--bogus"));
}

TEST_F(MarcasProbadas, AClaimThatIsNotTheRacesIsNotWritten) {
    const std::string texto = TextoPista(PISTA);
    CarreraGuionada g(texto, false);
    ASSERT_TRUE(g.CorrerHastaLlegar());
    const Repeticion r = g.grabacion.Resultado("tracks/test.trk", texto);
    clave = Marcas::ClaveDe("vuelta", Marcas::HuellaContenido(texto));
    int puesto = 0, tiempo = 0;
    ASSERT_TRUE(g.carrera.Llegada(&g.carrera.cochesCarrera[0], puesto, tiempo));
    Marcas::Marca m;
    m.fecha = "2026-12-16";
    m.coche = 0;
    m.hasta = tiempo;
    m.tiempo = tiempo;
    std::string motivo;
    EXPECT_TRUE(VerificacionMarca::Comprobar(r, "r", clave, Marcas::CARRERA, m, motivo)) << motivo;
    EXPECT_FALSE(r.contraReloj);
    // One step off either way, or a car the computer drove, is refused.
    for (int delta : {-1, 1}) {
        Marcas::Marca otra = m;
        otra.hasta += delta;
        otra.tiempo += delta;
        EXPECT_FALSE(VerificacionMarca::Comprobar(r, "r", clave, Marcas::CARRERA, otra, motivo));
    }
    Marcas::Marca ajena = m;
    ajena.coche = 3;
    EXPECT_FALSE(VerificacionMarca::Comprobar(r, "r", clave, Marcas::CARRERA, ajena, motivo));
    EXPECT_NE(std::string::npos, motivo.find("car 4 is not one a player drove")) << motivo;
}
