// The ghost of a time trial: a recorded car run again headless (its pose at every step, the
// times it passed each gate), the split times against it, and that neither it nor its
// drawing changes the race it is shown in.
#include <allegro.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "play/FantasmaEnCarrera.h"
#include "race/PantallaCarrera.h"
#include "replay/Fantasma.h"
#include "replay/ParcialesFantasma.h"
#include "replay/Repeticion.h"
#include "replay/Reproduccion.h"
#include "tests/support/AllegroFixture.h"
#include "tests/support/CarreraGuionada.h"
#include "tests/support/TextoPista.h"

namespace {

const std::string DORADA = VUELTA_SOURCE_DIR "/tests/replays/test_1j.vrp";
const std::string PISTA = VUELTA_SOURCE_DIR "/tracks/test.trk";

Repeticion LeerDorada() {
    Repeticion r;
    std::string error;
    EXPECT_TRUE(Repeticion::LeerFichero(DORADA, r, error)) << error;
    return r;
}

/// A car whose progress is `puertas` gates on a track of n markers.
void PonerProgreso(Coche& c, int puertas, int n) {
    c.vueltas = puertas / (n + 1);
    const int resto = puertas % (n + 1);
    c.siguienteBaliza = resto == n ? -1 : resto;
}

class FantasmaTest : public AllegroTest {};

} // namespace

TEST_F(FantasmaTest, ItsPosesAreTheRecordedCarsAtEveryStep) {
    const Repeticion r = LeerDorada();
    Fantasma fantasma;
    std::string error;
    ASSERT_TRUE(fantasma.Preparar(r, DORADA, 0, 1, -1, error)) << error;

    Reproduccion reproduccion;
    Carrera carrera;
    reproduccion.Preparar(r, DORADA, carrera, 640, 480);
    const int n = static_cast<int>(carrera.circuito.balizas.size());
    EXPECT_EQ(n, fantasma.Balizas());
    const Coche& c = carrera.cochesCarrera[0];
    int puertas = 0;
    int pasos = 0;
    while (!c.terminado) {
        carrera.Paso();
        const int u = carrera.reloj - 1;
        Fantasma::Pose pose;
        ASSERT_TRUE(fantasma.PoseEn(u, pose)) << "step " << carrera.reloj;
        ASSERT_EQ(static_cast<float>(c.x), pose.x) << "step " << carrera.reloj;
        ASSERT_EQ(static_cast<float>(c.y), pose.y);
        ASSERT_EQ(static_cast<float>(c.orientacion), pose.orientacion);
        for (; puertas < Fantasma::Progreso(c, n); ++puertas)
            ASSERT_EQ(u, fantasma.TiempoPuerta(puertas)) << "gate " << puertas;
        ++pasos;
    }
    // Kept up to its finish: every gate of every lap, the last the line at its race time.
    EXPECT_EQ(pasos - 1, fantasma.Duracion());
    EXPECT_EQ(carrera.circuito.numeroVueltas * (n + 1), fantasma.Puertas());
    int puesto = 0, tiempo = 0;
    ASSERT_TRUE(carrera.Llegada(&c, puesto, tiempo));
    EXPECT_EQ(tiempo, fantasma.TiempoPuerta(fantasma.Puertas() - 1));
    Fantasma::Pose pose;
    EXPECT_FALSE(fantasma.PoseEn(-1, pose));
    EXPECT_FALSE(fantasma.PoseEn(fantasma.Duracion() + 1, pose));
    EXPECT_EQ(-1, fantasma.TiempoPuerta(fantasma.Puertas()));
}

TEST_F(FantasmaTest, ACarThatCannotBeAGhostIsRefusedAndLeavesItEmpty) {
    const Repeticion buena = LeerDorada();
    Repeticion alterada = buena;
    alterada.huellas[3] ^= 1; // the race no longer runs as recorded
    const struct {
        const char* nombre;
        const Repeticion* r;
        int coche, desde, hasta;
        const char* motivo;
    } casos[] = {
        {"a computer's car", &buena, 1, 1, -1, "is not one a player drove"},
        {"no such car", &buena, 9, 1, -1, "is not one a player drove"},
        {"steps past the end", &buena, 0, 1, static_cast<int>(buena.pasos) + 1, "are not in"},
        {"steps backwards", &buena, 0, 500, 400, "are not in"},
        {"a replay that differs", &alterada, 0, 1, -1, "differs from the recording at step 400"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        Fantasma f;
        std::string error;
        ASSERT_TRUE(f.Preparar(buena, DORADA, 0, 1, 100, error)) << error;
        EXPECT_FALSE(f.Preparar(*caso.r, DORADA, caso.coche, caso.desde, caso.hasta, error));
        EXPECT_NE(std::string::npos, error.find(caso.motivo)) << error;
        EXPECT_TRUE(f.Vacio());
        EXPECT_EQ(0, f.Puertas());
    }
}

TEST_F(FantasmaTest, SplitTimesOfAWholeRaceGhost) {
    const Repeticion r = LeerDorada();
    Fantasma fantasma;
    std::string error;
    ASSERT_TRUE(fantasma.Preparar(r, DORADA, 0, 1, -1, error)) << error;
    const int n = fantasma.Balizas();
    ASSERT_GE(n, 2);
    ParcialesFantasma parciales(fantasma, false);
    Coche coche;
    // The player passes each gate `delta` ticks after the ghost did; the split at a marker is
    // the gap so far, at the line the difference of the lap alone.
    const struct {
        int puerta, delta, esperada;
        bool vuelta;
    } guion[] = {
        {0, 30, 30, false},           {1, 10, 10, false},
        {n - 1, -5, -5, false},       {n, 12, 12, true},
        {n + 1, 20, 20, false},       {2 * n + 1, 2, 2 - 12, true},
        {2 * n + 2, -40, -40, false},
    };
    for (const auto& g : guion) {
        SCOPED_TRACE(g.puerta);
        const int reloj = fantasma.TiempoPuerta(g.puerta) + g.delta + 1;
        PonerProgreso(coche, g.puerta + 1, n);
        parciales.Observar(reloj, coche);
        ParcialesFantasma::Parcial p;
        ASSERT_TRUE(parciales.ParcialVisible(reloj, p));
        EXPECT_EQ(g.esperada, p.diferencia);
        EXPECT_EQ(g.vuelta, p.vuelta);
        EXPECT_EQ(reloj, p.reloj);
        // Shown for two seconds, then gone; the ghost's time follows the race clock.
        EXPECT_TRUE(parciales.ParcialVisible(reloj + ParcialesFantasma::TICKS_VISIBLE - 1, p));
        EXPECT_FALSE(parciales.ParcialVisible(reloj + ParcialesFantasma::TICKS_VISIBLE, p));
        EXPECT_EQ(reloj - 1, parciales.TiempoFantasma(reloj));
    }
    // A gate the ghost never passed gives no split: the last one stays.
    const int ultima = fantasma.Puertas() - 1;
    PonerProgreso(coche, ultima + 1, n);
    parciales.Observar(fantasma.TiempoPuerta(ultima) + 8, coche);
    const ParcialesFantasma::Parcial antes = parciales.Ultimo();
    EXPECT_TRUE(antes.vuelta);
    PonerProgreso(coche, ultima + 2, n);
    parciales.Observar(antes.reloj + 50, coche);
    EXPECT_EQ(antes.reloj, parciales.Ultimo().reloj);
    EXPECT_EQ(antes.diferencia, parciales.Ultimo().diferencia);
}

TEST_F(FantasmaTest, SplitTimesOfALapGhostStartAgainEveryLap) {
    const Repeticion r = LeerDorada();
    // The ghost is the golden race's second lap, as a lap record keeps it.
    Reproduccion reproduccion;
    Carrera carrera;
    reproduccion.Preparar(r, DORADA, carrera, 640, 480);
    ASSERT_TRUE(reproduccion.Correr());
    const std::vector<int>& vueltas = carrera.tiemposVuelta[0];
    ASSERT_GE(vueltas.size(), 2u);
    const int desde = vueltas[0], hasta = vueltas[0] + vueltas[1];
    Fantasma fantasma;
    std::string error;
    ASSERT_TRUE(fantasma.Preparar(r, DORADA, 0, desde + 1, hasta + 1, error)) << error;
    const int n = fantasma.Balizas();
    ASSERT_EQ(n + 1, fantasma.Puertas()) << "one lap: every marker and the line";
    EXPECT_EQ(vueltas[1], fantasma.TiempoPuerta(n)) << "the line at the lap's time";

    ParcialesFantasma parciales(fantasma, true);
    Coche coche;
    int inicio = 0; // the clock the player's lap began at
    // Two laps, each passing every gate `delta` ticks later than the ghost in its lap.
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
        const int delta = vuelta == 0 ? 25 : -15;
        for (int j = 0; j <= n; ++j) {
            SCOPED_TRACE(std::to_string(vuelta) + "/" + std::to_string(j));
            const int reloj = inicio + fantasma.TiempoPuerta(j) + delta + 1;
            EXPECT_EQ(reloj - 1 - inicio, parciales.TiempoFantasma(reloj));
            PonerProgreso(coche, vuelta * (n + 1) + j + 1, n);
            parciales.Observar(reloj, coche);
            EXPECT_EQ(delta, parciales.Ultimo().diferencia);
            EXPECT_EQ(j == n, parciales.Ultimo().vuelta);
            if (j == n)
                inicio = reloj - 1; // the lap's end is the next one's start
        }
        EXPECT_EQ(0, parciales.TiempoFantasma(inicio + 1)) << "the ghost starts its lap again";
    }
}

TEST(ParcialesFantasma, ATimeDifferenceReadsAsSignedSecondsAndHundredths) {
    const struct {
        int ticks;
        const char* texto;
    } casos[] = {{0, "+0.00"}, {5, "+0.05"}, {123, "+1.23"}, {-45, "-0.45"}, {-6000, "-60.00"}};
    for (const auto& c : casos) {
        char texto[16];
        ParcialesFantasma::Formatear(texto, sizeof texto, c.ticks);
        EXPECT_STREQ(c.texto, texto) << c.ticks;
    }
}

TEST_F(FantasmaTest, AGhostChangesNeitherTheRaceNorItsReplay) {
    const std::string texto = TextoPista(PISTA);
    const Repeticion r = LeerDorada();
    auto correr = [&](bool conFantasma, std::vector<std::uint64_t>& huellas) {
        CarreraGuionada g(texto, true);
        std::unique_ptr<FantasmaEnCarrera> fantasma;
        if (conFantasma) {
            Fantasma f;
            std::string error;
            EXPECT_TRUE(f.Preparar(r, DORADA, 0, 1, -1, error)) << error;
            fantasma = std::make_unique<FantasmaEnCarrera>(std::move(f), false, font);
            fantasma->Conectar(g.carrera);
        }
        // Frames drawn with the ghost, as the game draws them, now and then during the race.
        BITMAP* cuadro = create_bitmap(640, 480);
        PantallaCarrera pantalla(Fuentes{font, font, font});
        pantalla.PonerSuperposicion(fantasma.get());
        int dibujados = 0;
        while (!g.carrera.cochesCarrera[0].terminado && g.carrera.reloj < 60000) {
            g.carrera.Paso();
            huellas.push_back(g.carrera.HashEstado());
            if (g.carrera.reloj % 250 == 0) {
                pantalla.Dibujar(cuadro, g.carrera);
                pantalla.LiberarVistas();
                ++dibujados;
            }
        }
        destroy_bitmap(cuadro);
        EXPECT_GT(dibujados, 10);
        if (fantasma) {
            EXPECT_GE(fantasma->Parciales().Ultimo().reloj, 0) << "split times were taken";
        }
        return g.grabacion.Resultado("tracks/test.trk", texto).Escribir();
    };
    std::vector<std::uint64_t> sin, con;
    const std::string repeticionSin = correr(false, sin);
    const std::string repeticionCon = correr(true, con);
    ASSERT_FALSE(sin.empty());
    EXPECT_EQ(sin, con);
    EXPECT_EQ(repeticionSin, repeticionCon);
}

TEST_F(FantasmaTest, TheGhostIsDrawnTranslucentInItsPlayersViewportOnly) {
    const Repeticion r = LeerDorada();
    Fantasma f;
    std::string error;
    ASSERT_TRUE(f.Preparar(r, DORADA, 0, 1, -1, error)) << error;
    CarreraGuionada g(TextoPista(PISTA), true);
    FantasmaEnCarrera fantasma(std::move(f), false, font);
    fantasma.Conectar(g.carrera);
    // Let the player fall behind: its car stands still while the ghost drives away.
    g.carrera.cochesCarrera[0].PonerControl(nullptr);
    for (int i = 0; i < 300; ++i)
        g.carrera.Paso();
    Fantasma::Pose pose;
    ASSERT_TRUE(fantasma.PoseVisible(g.carrera, pose));
    const Camara& camara = g.carrera.camaras[0];
    const int x = static_cast<int>(pose.x - camara.x), y = static_cast<int>(pose.y - camara.y);
    ASSERT_TRUE(x > 10 && x < 630 && y > 10 && y < 470) << "the ghost is in sight";

    BITMAP* vista = create_bitmap(640, 480);
    const int fondo = makecol(0, 0, 0);
    clear_to_color(vista, fondo);
    fantasma.Dibujar(vista, g.carrera, 1); // another player's viewport: nothing
    EXPECT_EQ(fondo, getpixel(vista, x, y));
    fantasma.Dibujar(vista, g.carrera, 0);
    const int pixel = getpixel(vista, x, y);
    EXPECT_NE(fondo, pixel);
    // Blended with what lies under it: neither the background nor the ghost's full colour.
    EXPECT_LT(getr(pixel), 170);
    EXPECT_GT(getr(pixel), 0);
    destroy_bitmap(vista);

    // On the minimap, a dot of its own at its place, for its player only.
    BITMAP* minimapa =
        create_bitmap(PantallaCarrera::LADO_MINIMAPA, PantallaCarrera::LADO_MINIMAPA);
    clear_to_color(minimapa, fondo);
    int mx, my;
    PantallaCarrera::PuntoMinimapa(camara, pose.x, pose.y, mx, my);
    fantasma.DibujarMinimapa(minimapa, g.carrera, 1);
    EXPECT_EQ(fondo, getpixel(minimapa, mx, my));
    fantasma.DibujarMinimapa(minimapa, g.carrera, 0);
    EXPECT_EQ(makecol(170, 200, 255), getpixel(minimapa, mx, my));
    destroy_bitmap(minimapa);
}
