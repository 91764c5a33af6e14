// The golden replays of tests/replays/, recorded by scripted drivers (trackcheck --record),
// run again in this build: every stored state hash must match, and changing one recorded
// input must be caught, never passed over.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "race/Carrera.h"
#include "replay/Repeticion.h"
#include "replay/Reproduccion.h"

namespace {

const std::string CARPETA = std::string(VUELTA_SOURCE_DIR) + "/tests/replays";

std::vector<std::string> Doradas() {
    std::vector<std::string> rutas;
    if (DIR* d = opendir(CARPETA.c_str())) {
        while (const dirent* e = readdir(d)) {
            const std::string n = e->d_name;
            if (n.size() > 4 && n.compare(n.size() - 4, 4, ".vrp") == 0)
                rutas.push_back(CARPETA + "/" + n);
        }
        closedir(d);
    }
    std::sort(rutas.begin(), rutas.end());
    return rutas;
}

Repeticion Cargar(const std::string& ruta) {
    Repeticion r;
    std::string error;
    EXPECT_TRUE(Repeticion::LeerFichero(ruta, r, error)) << error;
    return r;
}

/// Runs the replay; the step of the first differing hash, or -1 when all match.
std::int64_t Divergencia(const Repeticion& r, const std::string& ruta) {
    Reproduccion reproduccion;
    Carrera carrera;
    reproduccion.Preparar(r, ruta, carrera, 640, 480);
    reproduccion.Correr();
    EXPECT_TRUE(reproduccion.Terminada() || reproduccion.Diverge());
    return reproduccion.PasoDivergente();
}

/// The stream with the input bits of one step flipped.
FlujoEntradas Cambiado(const FlujoEntradas& flujo, std::uint64_t paso, std::uint8_t bits) {
    FlujoEntradas cambiado;
    FlujoEntradas::Lector lector(flujo);
    std::uint8_t e;
    for (std::uint64_t i = 0; lector.Siguiente(e); ++i)
        cambiado.Anadir(i == paso ? static_cast<std::uint8_t>(e ^ bits) : e);
    return cambiado;
}

} // namespace

TEST(RepeticionDorada, ThereAreGoldenReplaysForOneToFourPlayersOnSeveralTracks) {
    std::vector<int> jugadores;
    std::vector<std::string> pistas;
    for (const std::string& ruta : Doradas()) {
        const Repeticion r = Cargar(ruta);
        jugadores.push_back(r.jugadores);
        pistas.push_back(r.textoCircuito);
    }
    for (int n = 1; n <= 4; ++n)
        EXPECT_NE(jugadores.end(), std::find(jugadores.begin(), jugadores.end(), n)) << n;
    std::sort(pistas.begin(), pistas.end());
    EXPECT_GE(std::unique(pistas.begin(), pistas.end()) - pistas.begin(), 2);
}

TEST(RepeticionDorada, EveryGoldenReplayRunsExactlyAsRecorded) {
    for (const std::string& ruta : Doradas()) {
        SCOPED_TRACE(ruta);
        const Repeticion r = Cargar(ruta);
        EXPECT_EQ(-1, Divergencia(r, ruta));
    }
}

TEST(RepeticionDorada, OneChangedInputIsCaughtAtItsStepOrLater) {
    // Steps spread over each player's race, while the car still reads its driver.
    const double fracciones[] = {0.0, 0.013, 0.37, 0.8, 0.999};
    const std::uint8_t bits[] = {1, 2, 4, 8, 5};
    for (const std::string& ruta : Doradas()) {
        const Repeticion original = Cargar(ruta);
        for (int j = 0; j < original.jugadores; ++j) {
            // The car reads inputs up to the step of its finish, or to the end.
            std::int64_t leidos = original.pasos;
            for (const Repeticion::Llegada& l : original.llegadas)
                if (l.coche == j)
                    leidos = l.tiempo + 1;
            for (int k = 0; k < 5; ++k) {
                const auto paso = static_cast<std::uint64_t>(fracciones[k] * (leidos - 1));
                SCOPED_TRACE(testing::Message() << ruta << ", player " << j + 1 << ", step " << paso
                                                << ", bits " << int(bits[k]));
                Repeticion r = original;
                r.entradas[j] = Cambiado(original.entradas[j], paso, bits[k]);
                const std::int64_t d = Divergencia(r, ruta);
                EXPECT_GT(d, static_cast<std::int64_t>(paso)); // the hash after that step
            }
        }
    }
}
