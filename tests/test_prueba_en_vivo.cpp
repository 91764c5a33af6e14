// The editor's live test gives the figures and the verdict that trackcheck --check gives for
// the same file, however small the slices it runs in.
#include "base/FicheroCircuito.h"
#include "base/FormatearTiempo.h"
#include "editor/PruebaEnVivo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string Tiempo(double ticks) {
    char b[32];
    FormatearTiempo(b, sizeof b, static_cast<int>(std::lround(ticks)));
    return b;
}

/// What trackcheck --check prints for the file, standard error after standard output.
std::string Trackcheck(const std::string& pista) {
    const std::string orden = std::string(VUELTA_TRACKCHECK) + " --check '" + pista + "' 2>&1";
    std::FILE* tubo = popen(orden.c_str(), "r");
    std::string salida;
    char b[4096];
    size_t n;
    while (tubo != nullptr && (n = std::fread(b, 1, sizeof b, tubo)) > 0)
        salida.append(b, n);
    if (tubo != nullptr)
        pclose(tubo);
    return salida;
}

/// The live test run to its end in slices of a few ticks each.
void CorrerEnTrozos(PruebaEnVivo& prueba) {
    int vueltas = 0;
    while (prueba.Resultado() == PruebaEnVivo::Estado::PROBANDO && vueltas++ < 100000)
        prueba.Trabajar(0); // one slice of TICKS_POR_TANDA ticks a call
}

} // namespace

TEST(PruebaEnVivo, GivesTrackchecksFiguresAndVerdictForEveryTrack) {
    std::vector<std::string> pistas;
    for (const auto& f : fs::directory_iterator(std::string(VUELTA_SOURCE_DIR) + "/tracks"))
        pistas.push_back(f.path().string());
    pistas.push_back(std::string(VUELTA_FIXTURES) + "/tracks/baliza_lejana.trk"); // fails --check
    for (const std::string& pista : pistas) {
        SCOPED_TRACE(pista);
        std::string texto, error;
        ASSERT_TRUE(FicheroCircuito::Leer(pista, texto, error)) << error;
        PruebaEnVivo prueba;
        prueba.Empezar(texto);
        CorrerEnTrozos(prueba);
        const PruebaCircuito::Cifras& k = prueba.Figuras();
        const std::string salida = Trackcheck(pista);
        char linea[256];
        std::snprintf(linea, sizeof linea, "lap times: best %s, median %s,",
                      Tiempo(k.tiempos.mejor).c_str(), Tiempo(k.tiempos.mediana).c_str());
        EXPECT_NE(std::string::npos, salida.find(linea)) << linea << "\n" << salida;
        std::snprintf(linea, sizeof linea, "longest wait for a marker: %s ",
                      Tiempo(k.peorEspera).c_str());
        EXPECT_NE(std::string::npos, salida.find(linea)) << linea << "\n" << salida;
        std::snprintf(linea, sizeof linea, "in all, %.2f a lap for the median car",
                      k.buclesMediana);
        EXPECT_NE(std::string::npos, salida.find(linea)) << linea << "\n" << salida;
        const bool lista = prueba.Resultado() == PruebaEnVivo::Estado::LISTA;
        EXPECT_EQ(lista, salida.find("check: ok") != std::string::npos) << salida;
        if (!lista) {
            EXPECT_EQ(PruebaEnVivo::Estado::AVISO, prueba.Resultado());
            EXPECT_NE(std::string::npos, salida.find("check: FAILED:" + k.Fallos())) << salida;
        }
    }
}

TEST(PruebaEnVivo, ARefusedTrackGivesTheLoadersReasonAndNoRace) {
    const std::string pista = (fs::temp_directory_path() / "vuelta_rechazada.trk").string();
    const struct {
        std::string texto;
        const char* motivo;
    } casos[] = {
        {"X\n3\n0 0 0 400\n", "it holds no marker record (x y angle)"},
        {"X\n0\n0 0 0 400\n1 1 1\n", "the lap count is 0: it must be 1 to 1000"},
        {"X\n3\n5 5 5 5\n1 1 1\n",
         "the ends of the start line coincide (they must be at least 1 unit apart)"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.motivo);
        std::FILE* f = std::fopen(pista.c_str(), "wb");
        ASSERT_NE(nullptr, f);
        std::fputs(caso.texto.c_str(), f);
        std::fclose(f);
        PruebaEnVivo prueba;
        prueba.Empezar(caso.texto);
        EXPECT_EQ(PruebaEnVivo::Estado::RECHAZADA, prueba.Resultado());
        EXPECT_EQ(caso.motivo, prueba.Motivo());
        EXPECT_EQ(nullptr, prueba.Prueba());
        EXPECT_FALSE(prueba.Trabajar(1000));
        EXPECT_EQ(FicheroCircuito::Nombre(pista) + ": " + caso.motivo + "\n", Trackcheck(pista));
    }
    std::remove(pista.c_str());
}

TEST(PruebaEnVivo, StartingAgainThrowsAwayTheRaceInProgress) {
    std::string anillo, ocho, error;
    ASSERT_TRUE(FicheroCircuito::Leer(std::string(VUELTA_SOURCE_DIR) + "/tracks/anillo.trk", anillo,
                                      error));
    ASSERT_TRUE(
        FicheroCircuito::Leer(std::string(VUELTA_SOURCE_DIR) + "/tracks/ocho.trk", ocho, error));
    PruebaEnVivo solo;
    solo.Empezar(ocho);
    solo.Terminar();
    PruebaEnVivo interrumpida;
    interrumpida.Empezar(anillo);
    for (int i = 0; i < 7; ++i)
        interrumpida.Trabajar(0);
    interrumpida.Empezar(ocho);
    EXPECT_EQ(0, interrumpida.Ticks());
    CorrerEnTrozos(interrumpida);
    EXPECT_EQ(solo.Figuras().Fallos(), interrumpida.Figuras().Fallos());
    EXPECT_EQ(solo.Figuras().tiempos.mejor, interrumpida.Figuras().tiempos.mejor);
    EXPECT_EQ(solo.Figuras().peorEspera, interrumpida.Figuras().peorEspera);
    for (int i = 0; i < PruebaCircuito::COCHES; ++i)
        EXPECT_EQ(solo.Prueba()->Rastro(i).size(), interrumpida.Prueba()->Rastro(i).size());
}
